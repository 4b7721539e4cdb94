/*
 * Runs the built updater executable as a child process against a temporary program folder and
 * download folder, then checks which files it copies, what it logs and whether it restarts the
 * program. offer writes a file into the download folder and appends its hash line to the in-memory
 * manifest. start writes that manifest to disk just before launching, so every offer must precede
 * start. The updater receives the options followed by three positional arguments: download folder,
 * program folder and the program to restart.
 */
#include "LocalHttpServer.h"
#include "update/UpdateManifest.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A program folder with installed files, a download folder with new ones and its manifest, run
// through the built tessary-update.
class UpdaterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkpath also creates the data parent folder.
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("prog")));
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("data/Update")));
        // Both paths end in a slash so file names are appended directly.
        program = root.filePath(QStringLiteral("prog/"));
        download = root.filePath(QStringLiteral("data/Update/"));
        // The "program" only leaves a mark that it was started again.
        write(program + QStringLiteral("tessary"), "#!/bin/sh\necho again > '" + QFile::encodeName(program) + "restarted'\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Permissions are applied after the content is written, so a file made owner-read-only can
    // still be given bytes first.
    static void write(const QString &path, const QByteArray &bytes, QFile::Permissions permissions = {})
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        if (permissions) {
            ASSERT_TRUE(file.setPermissions(permissions));
        }
    }
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        // A missing file reads as the text <missing>, so a comparison shows it instead of matching
        // empty content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Downloads name with bytes and lists it in the manifest text.
    void offer(const QString &name, const QByteArray &bytes)
    {
        write(download + name, bytes);
        // Manifest line: hex hash, two spaces, name, newline. The hash is taken from the bytes
        // just written, so later edits to the file break the match.
        manifest += UpdateManifest::fileSha256(download + name) + "  " + name.toUtf8() + '\n';
    }
    void start(QProcess &process, const QStringList &options)
    {
        // The manifest reaches disk only here, so offers made after start are never seen.
        write(download + UpdateManifest::fileName(), manifest);
        // The updater's path comes from a build-time macro; the positional arguments follow the
        // options.
        process.start(QStringLiteral(TESSARY_UPDATER),
                      options + QStringList{download, program, program + QStringLiteral("tessary")});
        ASSERT_TRUE(process.waitForStarted());
    }
    int run(const QStringList &options)
    {
        QProcess process;
        start(process, options);
        // Waits at most 20000 ms for the updater to exit.
        EXPECT_TRUE(process.waitForFinished(20000));
        return process.exitCode();
    }
    QString log() const { return QString::fromUtf8(read(program + QStringLiteral("update.log"))); }

    QTemporaryDir root;
    QString program;
    QString download;
    QByteArray manifest;
};

} // namespace

TEST_F(UpdaterTest, CopiesListedFilesLogsTheOneItCannotReplaceAndRestarts)
{
    write(program + QStringLiteral("tessary-admin"), "old admin", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Owner read-only, so the updater cannot replace it and has to log it.
    write(program + QStringLiteral("locked.db"), "old locked", QFile::ReadOwner);
    offer(QStringLiteral("tessary-admin"), "new admin");
    offer(QStringLiteral("locked.db"), "new locked");
    offer(QStringLiteral("fresh.txt"), "fresh");
    offer(QStringLiteral("fresh-tool"), "#!/bin/sh\nexit 0\n");
    offer(QStringLiteral("changed.txt"), "as listed");
    // Overwritten after its hash went into the manifest, so its bytes no longer match the listed
    // hash.
    write(download + QStringLiteral("changed.txt"), "changed after the download");
    // In the download folder but absent from the manifest.
    write(download + QStringLiteral("unlisted.txt"), "not in the manifest");
    write(root.filePath(QStringLiteral("data/outside.txt")), "outside");
    // A listed entry that escapes the download folder through .. even though its hash is correct.
    manifest += UpdateManifest::fileSha256(root.filePath(QStringLiteral("data/outside.txt"))) + "  ../outside.txt\n";

    // Exit code 1 because some entries failed; the 300 ms retry setting keeps the wait on the
    // locked file short.
    EXPECT_EQ(run({QStringLiteral("--retry-ms"), QStringLiteral("300")}), 1);

    EXPECT_EQ(read(program + QStringLiteral("tessary-admin")), "new admin");
    // The replaced program keeps its owner-execute bit.
    EXPECT_TRUE(QFile::permissions(program + QStringLiteral("tessary-admin")) & QFile::ExeOwner);
    EXPECT_EQ(read(program + QStringLiteral("fresh.txt")), "fresh");
    // A new script can be run; a new data file does not become a program.
    EXPECT_TRUE(QFile::permissions(program + QStringLiteral("fresh-tool")) & QFile::ExeOwner);
    EXPECT_FALSE(QFile::permissions(program + QStringLiteral("fresh.txt")) & QFile::ExeOwner);
    EXPECT_EQ(read(program + QStringLiteral("locked.db")), "old locked");
    EXPECT_FALSE(QFile::exists(program + QStringLiteral("changed.txt")));
    EXPECT_FALSE(QFile::exists(program + QStringLiteral("unlisted.txt")));
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("outside.txt"))));
    // The manifest itself is not copied into the program folder.
    EXPECT_FALSE(QFile::exists(program + UpdateManifest::fileName()));
    const QString text = log();
    EXPECT_TRUE(text.contains(QStringLiteral("locked.db"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("changed.txt")));
    EXPECT_TRUE(text.contains(QStringLiteral("../outside.txt")));
    // Only failures are logged; a successful copy leaves no line.
    EXPECT_FALSE(text.contains(QStringLiteral("fresh.txt")));
    // Nothing half-written stays behind.
    EXPECT_EQ(QDir(program).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".update-")), QStringList());
    // The restart shows up as the marker file that the script writes.
    EXPECT_TRUE(waitUntil([this] { return QFile::exists(program + QStringLiteral("restarted")); }));
}

TEST_F(UpdaterTest, FileThatBecomesWritableDuringTheRetriesIsCopied)
{
    // Owner read-only, so the first attempts to replace it fail.
    write(program + QStringLiteral("busy.db"), "old", QFile::ReadOwner);
    offer(QStringLiteral("busy.db"), "new");
    QProcess process;
    // A 20000 ms retry window and no restart, so the test only waits for the copy.
    start(process, {QStringLiteral("--retry-ms"), QStringLiteral("20000"), QStringLiteral("--no-restart")});
    // After 300 ms the file becomes writable, well inside the retry window, so a later attempt
    // succeeds.
    QTimer::singleShot(300, [this] { QFile::setPermissions(program + QStringLiteral("busy.db"), QFile::ReadOwner | QFile::WriteOwner); });
    ASSERT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(read(program + QStringLiteral("busy.db")), "new");
    // With no failures, no log file is created.
    EXPECT_FALSE(QFile::exists(program + QStringLiteral("update.log")));
}

TEST_F(UpdaterTest, ProgramThatDoesNotEndIsLeftUntouched)
{
    offer(QStringLiteral("fresh.txt"), "fresh");
    // The test process's own pid, which stays alive, so the updater's wait for it runs out.
    const QString self = QString::number(QCoreApplication::applicationPid());
    // After 200 ms of waiting the updater gives up with exit code 1, and it neither copies nor
    // restarts.
    EXPECT_EQ(run({QStringLiteral("--pid"), self, QStringLiteral("--wait-ms"), QStringLiteral("200")}), 1);
    EXPECT_FALSE(QFile::exists(program + QStringLiteral("fresh.txt")));
    EXPECT_FALSE(QFile::exists(program + QStringLiteral("restarted")));
    // The log names the pid it waited for.
    EXPECT_TRUE(log().contains(self));
}
