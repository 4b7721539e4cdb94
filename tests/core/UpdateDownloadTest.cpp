/*
 * Exercises UpdateDownloader against a local HTTP server: fetching and parsing the update list,
 * downloading files with SHA-256 checks, refusing plain HTTP to other hosts, cancelling
 * mid-transfer, and preparing the download folder. SetUp connects the downloader's outcome signals
 * to fixture fields. Each test starts an operation, turns the event loop with waitUntil until
 * ended is true, and then inspects files, finished, failure and the folder. The lambdas only ever
 * set these fields, so a second run in the same test must reset ended (and failure, if it was set)
 * first.
 */
#include "LocalHttpServer.h"
#include "update/UpdateDownloader.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Hex-encoded SHA-256, the form UpdateFile.Sha256 holds, so expected hashes compare directly with
// listed ones.
QByteArray sha(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A downloader with every outcome recorded.
class UpdateDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Creates the Update folder under the temporary home, or empties it, and returns its path
        // with a trailing slash, so tests append file names directly.
        folder = UpdateDownloader::prepareFolder(home.path());
        // listFetched and every terminal signal set ended, so a single waitUntil predicate covers
        // success, failure and cancellation alike.
        QObject::connect(&downloader, &UpdateDownloader::listFetched, [this](const QList<UpdateFile> &f) { files = f; ended = true; });
        QObject::connect(&downloader, &UpdateDownloader::fileFinished, [this](const QString &name) { finished << name; });
        QObject::connect(&downloader, &UpdateDownloader::downloadsFinished, [this] { ended = true; });
        QObject::connect(&downloader, &UpdateDownloader::failed, [this](const QString &m) { failure = m; ended = true; });
        // Sets both flags so a test can tell a cancellation from a normal finish.
        QObject::connect(&downloader, &UpdateDownloader::cancelled, [this] { cancelled = ended = true; });
    }

    // Serves body at /files/name and returns a list entry pointing at it; a non-empty listedHash
    // replaces the true hash, so that file's check must fail.
    UpdateFile served(const QString &name, const QByteArray &body, const QByteArray &listedHash = {})
    {
        server.serve(QStringLiteral("/files/") + name, body);
        UpdateFile file;
        file.FileName = name;
        file.DownAddress = server.url(QStringLiteral("/files/") + name).toString();
        file.Sha256 = listedHash.isEmpty() ? sha(body) : listedHash;
        return file;
    }
    // QDir::Files without QDir::Hidden lists only regular, non-dot files, so subfolders are not
    // counted.
    QStringList folderFiles() const { return QDir(folder).entryList(QDir::Files); }

    QTemporaryDir home;
    QString folder;
    LocalHttpServer server;
    UpdateDownloader downloader;
    QList<UpdateFile> files;
    QStringList finished;
    QString failure;
    bool ended = false;
    bool cancelled = false;
};

} // namespace

TEST_F(UpdateDownloadTest, FetchesTheListWithTheMachineQuery)
{
    // A one-entry list; a second query item is added to the URL below to check that the query
    // reaches the server unchanged.
    server.serve(QStringLiteral("/list"), "<L><FileInfo><FileName>tessary</FileName><UpdateDate>2026-03-01 08:30:00</UpdateDate>"
                                          "<DownAddress>https://u.example/t</DownAddress><Sha256>" + QByteArray(64, 'b')
                                              + "</Sha256></FileInfo></L>");
    QUrl url = server.url(QStringLiteral("/list"));
    url.setQuery(QStringLiteral("MachineCode=abc&ProductID=16"));
    downloader.fetchList(url);
    // The reply arrives asynchronously through listFetched or failed, so the event loop must run
    // until one of them sets ended.
    ASSERT_TRUE(waitUntil([this] { return ended; }));
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].FileName, QStringLiteral("tessary"));
    // lastRequest is parsed as a query string, so this checks the server received ProductID with
    // its value.
    EXPECT_EQ(QUrlQuery(server.lastRequest()).queryItemValue(QStringLiteral("ProductID")), QStringLiteral("16"));

    // Reset so the next wait does not pass at once on the earlier result.
    ended = false;
    // Nothing is served at this path, and the test expects failed rather than an empty list.
    downloader.fetchList(server.url(QStringLiteral("/nothing-here")));
    ASSERT_TRUE(waitUntil([this] { return ended; }));
    EXPECT_FALSE(failure.isEmpty());
}

TEST_F(UpdateDownloadTest, SavesCheckedFilesAndStopsAtTheFirstBadHash)
{
    // The middle file is listed with the hash of other bytes, so it fails verification; later.bin
    // comes after it and must not be fetched at all.
    const QList<UpdateFile> list = {served(QStringLiteral("good.bin"), "good bytes"),
                                    served(QStringLiteral("bad.bin"), "tampered bytes", sha("original bytes")),
                                    served(QStringLiteral("later.bin"), "later")};
    downloader.download(list, folder);
    ASSERT_TRUE(waitUntil([this] { return ended; }));
    // The failure message names the file that did not match.
    EXPECT_EQ(failure, QStringLiteral("文件 bad.bin 校验失败"));
    EXPECT_EQ(finished, QStringList{QStringLiteral("good.bin")});
    // The rejected file leaves nothing behind, and later.bin was never written, so only the first
    // file remains.
    EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("good.bin")});
    EXPECT_EQ(UpdateManifest::fileSha256(folder + QStringLiteral("good.bin")), sha("good bytes"));

    // A clean run leaves the manifest tessary-update reads.
    ended = false;
    failure.clear();
    // Same folder, only the two good files, so this run completes and writes the manifest.
    downloader.download({list[0], list[2]}, folder);
    ASSERT_TRUE(waitUntil([this] { return ended; }));
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    QStringList problems;
    // Entries follow the download order, so entry 1 is the second file downloaded.
    const QList<UpdateManifest::Entry> manifest = UpdateManifest::read(folder, &problems);
    EXPECT_TRUE(problems.isEmpty());
    ASSERT_EQ(manifest.size(), 2);
    EXPECT_EQ(manifest[1].fileName, QStringLiteral("later.bin"));
    EXPECT_EQ(manifest[1].sha256, sha("later"));
}

TEST_F(UpdateDownloadTest, PlainHttpToAnotherHostIsRefusedBeforeAnyTransfer)
{
    UpdateFile file = served(QStringLiteral("x.bin"), "x");
    // The entry is redirected to a plain-HTTP remote host; the address rules allow plain HTTP only
    // to this machine.
    file.DownAddress = QStringLiteral("http://updates.example.com/x.bin");
    downloader.download({file}, folder);
    ASSERT_TRUE(waitUntil([this] { return ended; }));
    EXPECT_TRUE(failure.contains(QStringLiteral("HTTPS"))) << failure.toStdString();
    // Refused before any request, so no file appears.
    EXPECT_TRUE(folderFiles().isEmpty());
}

TEST_F(UpdateDownloadTest, CancelAbortsTheTransferAndLeavesNoPartialFile)
{
    // The test relies on stall sending the first 4096 bytes while announcing a total of 1 << 20 =
    // 1048576 and then holding the transfer open.
    server.stall(QStringLiteral("/files/big.bin"), QByteArray(4096, 'x'), 1 << 20);
    UpdateFile file;
    file.FileName = QStringLiteral("big.bin");
    file.DownAddress = server.url(QStringLiteral("/files/big.bin")).toString();
    // Any hash will do here because the transfer is cancelled before it completes.
    file.Sha256 = QByteArray(64, '0');
    qint64 received = 0, announced = 0;
    QObject::connect(&downloader, &UpdateDownloader::progress, [&](const QString &, qint64 r, qint64 t) {
        received = r;
        announced = t;
    });
    downloader.download({file}, folder);
    // Waits until progress reports the first 4096 bytes, which shows that the transfer is under
    // way.
    ASSERT_TRUE(waitUntil([&] { return received >= 4096; })) << failure.toStdString();
    EXPECT_EQ(announced, 1 << 20);
    // The partial file is written into the folder while the data arrives.
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("big.bin")));
    // The checks below run with no further event-loop turns, so cancel must emit cancelled, clear
    // busy and delete the partial file before it returns.
    downloader.cancel();
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(downloader.busy());
    EXPECT_TRUE(folderFiles().isEmpty());
}

TEST(UpdateFolderTest, PreparingEmptiesFilesButKeepsSubFolders)
{
    QTemporaryDir home;
    const QString folder = UpdateDownloader::prepareFolder(home.path());
    // The folder is always home plus /Update/, with the trailing slash.
    EXPECT_EQ(folder, home.path() + QStringLiteral("/Update/"));
    QDir(folder).mkdir(QStringLiteral("keep"));
    // A regular file, a dot-file and a file inside a subfolder, so that all three rules are
    // covered.
    for (const QString &name : {QStringLiteral("old.bin"), QStringLiteral(".hidden"), QStringLiteral("keep/inner")}) {
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    UpdateDownloader::prepareFolder(home.path());
    // QDir::Hidden is added so that dot-files count; none may survive preparing the folder again.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("keep/inner")));
}
