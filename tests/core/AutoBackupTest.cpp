/*
 * Checks the automatic backup of an SQLite database file. AutoBackup::run copies the configured
 * file into a folder under a name built from the day. It reports a status instead of a copy when
 * the folder cannot be used, the database is on a server, or the file is missing. For each test
 * the fixture prepares a file with the schema and one storage row in a temporary folder, and it
 * skips under PostgreSQL.
 */
#include "TestDatabase.h"
#include "data/Schema.h"
#include "maintenance/AutoBackup.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// A database file with the schema and one storage row, in a folder of its own.
class AutoBackupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (TestDatabase::isPostgres())
            GTEST_SKIP() << "the automatic backup copies the SQLite file";
        ASSERT_TRUE(dir.isValid());
        config = DbConfig::sqlite(dir.filePath(QStringLiteral("Tessary.db")));
        Database db(config);
        db.open();
        Schema::create(db);
        db.exec(QStringLiteral("INSERT INTO StorageInfo (StorageName) VALUES (?)"), {QStringLiteral("总库")});
    }
    // The backup folder inside the temporary directory, with a trailing slash so file names can be
    // appended directly.
    QString folder() const { return dir.filePath(QStringLiteral("Backup")) + QLatin1Char('/'); }

    QTemporaryDir dir;
    DbConfig config;
    const QDate day{2026, 12, 11};
};
}

TEST_F(AutoBackupTest, SameDayBackupsTakeTheNextFreeNameAndNeverOverwrite)
{
    const AutoBackup::Result first = AutoBackup::run(config, folder(), day);
    ASSERT_EQ(first.status, AutoBackup::Status::Done);
    EXPECT_EQ(first.path, folder() + QStringLiteral("Tessary20261211.db"));

    // A file someone else put there under the next name is left alone.
    QFile foreign(folder() + QStringLiteral("Tessary202612111.db"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("not ours");
    foreign.close();

    const AutoBackup::Result second = AutoBackup::run(config, folder(), day);
    ASSERT_EQ(second.status, AutoBackup::Status::Done);
    // The first free name is taken: the plain name and suffix 1 are occupied, so suffix 2 is used,
    // and the next free one after that is 3.
    EXPECT_EQ(second.path, folder() + QStringLiteral("Tessary202612112.db"));
    ASSERT_TRUE(foreign.open(QIODevice::ReadOnly));
    EXPECT_EQ(foreign.readAll(), QByteArray("not ours"));
    EXPECT_EQ(AutoBackup::freeBackupName(folder(), day), folder() + QStringLiteral("Tessary202612113.db"));
    // No temporary file stays behind.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(AutoBackupTest, CopyIsACompleteDatabase)
{
    const AutoBackup::Result result = AutoBackup::run(config, folder(), day);
    ASSERT_EQ(result.status, AutoBackup::Status::Done);
    Database copy(DbConfig::sqlite(result.path));
    copy.open();
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT StorageName FROM StorageInfo")).toString(), QStringLiteral("总库"));
    // The copy opens as a database on its own, holds the storage row and passes SQLite's integrity
    // check.
    EXPECT_EQ(copy.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST_F(AutoBackupTest, FolderIsCreatedOrReportedUnusable)
{
    const QString nested = dir.filePath(QStringLiteral("a/b/c"));    // no trailing slash
    EXPECT_EQ(AutoBackup::run(config, nested, day).status, AutoBackup::Status::Done);
    EXPECT_TRUE(QFile::exists(nested + QStringLiteral("/Tessary20261211.db")));

    QFile blocker(dir.filePath(QStringLiteral("plainfile")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A path under a regular file cannot become a folder, and a blank path is refused as well.
    EXPECT_EQ(AutoBackup::run(config, blocker.fileName() + QStringLiteral("/sub"), day).status, AutoBackup::Status::FolderUnusable);
    EXPECT_EQ(AutoBackup::run(config, QStringLiteral("  "), day).status, AutoBackup::Status::FolderUnusable);
    EXPECT_EQ(AutoBackup::folderMessage(), QStringLiteral("文件自动备份目录有误,请在选项窗口修改!"));
}

TEST(AutoBackupServerTest, ServerDatabaseAndMissingFileCopyNothing)
{
    QTemporaryDir dir;
    DbConfig server;
    server.engine = DbConfig::Engine::Postgres;
    EXPECT_EQ(AutoBackup::run(server, dir.path(), QDate(2026, 1, 1)).status, AutoBackup::Status::ServerDatabase);
    EXPECT_EQ(AutoBackup::run(DbConfig::sqlite(dir.filePath(QStringLiteral("none.db"))), dir.path(), QDate(2026, 1, 1)).status,
              AutoBackup::Status::NoDatabase);
    // Neither refusal creates anything in the target folder.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}
