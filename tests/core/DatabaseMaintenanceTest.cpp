/*
 * Exercises backup, restore and compaction on the SQLite file engine. Each test gets a temporary
 * data folder holding the live database file, created with the schema and two storages. The count
 * of StorageInfo rows then acts as a marker that tells which copy of the database a connection
 * sees. The tests check that a backup holds only committed rows and that an existing backup is
 * replaced only when asked. They also check that rights are enforced inside the maintenance calls
 * and that every refused restore leaves the live database and the folder as they were. Finally, a
 * restore keeps the old file under a free name, and compaction waits for other connections.
 */
#include "TestDatabase.h"
#include "access/Rights.h"
#include "access/Session.h"
#include "data/Schema.h"
#include "maintenance/DatabaseBackup.h"
#include "maintenance/DatabaseCompaction.h"
#include "maintenance/DatabaseRestore.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

Session administrator()
{
    Session s;
    s.LoggedIn = true;
    s.UserID = 1;
    return s;
}

// Returns an empty array when the file cannot be opened, so a missing file never equals a 32-byte
// SHA-256 digest.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The SQLite database file of a data folder, with storages as markers of its state.
class SqliteMaintenanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The whole suite works on the SQLite file, so it is skipped when the tests run against
        // PostgreSQL.
        if (TestDatabase::isPostgres())
            GTEST_SKIP() << "SQLite file maintenance";
        ASSERT_TRUE(dir.isValid());
        db = std::make_unique<Database>(DbConfig::sqlite(livePath()));
        db->open();
        Schema::create(*db);
        addStorages(2);
    }
    QString livePath() const { return dir.filePath(QStringLiteral("Tessary.db")); }
    QString backupPath() const { return dir.filePath(QStringLiteral("Backup/Tessary20261213.db")); }
    // Inserts n storages through the given connection, or the fixture's own when on is null; names
    // are numbered from 0 within each call, so names may repeat across calls.
    void addStorages(int n, Database *on = nullptr)
    {
        for (int i = 0; i < n; ++i)
            (on ? *on : *db).exec(QStringLiteral("INSERT INTO StorageInfo (StorageName) VALUES (?)"), {QStringLiteral("库%1").arg(i)});
    }
    static int storages(Database &d) { return d.scalar(QStringLiteral("SELECT COUNT(*) FROM StorageInfo")).toInt(); }
    // Hidden files are listed too, so a journal or temporary file left beside the database shows
    // up in comparisons.
    QStringList folderFiles() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    Session admin = administrator();
};

}

TEST_F(SqliteMaintenanceTest, BackupWhileAnotherConnectionWritesHoldsWhatWasCommitted)
{
    // A second connection on the same file commits one row, then holds five more in an open
    // transaction while the backup is taken through the fixture's connection.
    Database writer(db->config());
    writer.open();
    addStorages(1, &writer);                       // committed before the copy
    writer.beginTransaction();
    addStorages(5, &writer);                       // still open while the copy is taken

    DatabaseBackup::run(*db, admin, backupPath(), false);
    writer.commitTransaction();
    // Only the backup itself may be left in the Backup folder, with no temporary or journal file
    // beside it.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Backup"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Tessary20261213.db")});

    Database copy(DbConfig::sqlite(backupPath()));
    copy.open();
    // Two storages from SetUp plus the one committed row make 3; the five uncommitted rows must be
    // absent.
    EXPECT_EQ(storages(copy), 3);
    EXPECT_EQ(copy.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // After the writer commits, the live file holds 2 + 1 + 5 = 8.
    EXPECT_EQ(storages(*db), 8);
}

TEST_F(SqliteMaintenanceTest, ExistingBackupIsReplacedOnlyWhenAllowed)
{
    QDir().mkpath(dir.filePath(QStringLiteral("Backup")));
    QFile old(backupPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older backup");
    old.close();

    // Without permission to overwrite, the backup refuses and the old file keeps its exact bytes,
    // checked by hash.
    EXPECT_THROW(DatabaseBackup::run(*db, admin, backupPath(), false), RuleError);
    EXPECT_EQ(fileHash(backupPath()), QCryptographicHash::hash("older backup", QCryptographicHash::Sha256));

    DatabaseBackup::run(*db, admin, backupPath(), true);
    Database copy(DbConfig::sqlite(backupPath()));
    copy.open();
    // With overwrite allowed the file becomes a real database holding the two storages from SetUp.
    EXPECT_EQ(storages(copy), 2);
}

TEST_F(SqliteMaintenanceTest, RightsAreCheckedByTheCore)
{
    // A clerk session whose rights are set explicitly; holding only the restore right, it may not
    // back up, and no backup file is created.
    Session clerk;
    clerk.LoggedIn = true;
    clerk.UserID = 7;
    clerk.UserType = 1;
    clerk.Rights = {RightId::Restore};
    EXPECT_THROW(DatabaseBackup::run(*db, clerk, backupPath(), false), RuleError);
    EXPECT_FALSE(QFile::exists(backupPath()));
    // With only the backup right the backup succeeds, but restore still needs its own right.
    clerk.Rights = {RightId::Backup};
    DatabaseBackup::run(*db, clerk, backupPath(), false);
    EXPECT_THROW(DatabaseRestore::run(*db, clerk, backupPath()), RuleError);
    // A default Session is not logged in, so compaction is refused.
    EXPECT_THROW(DatabaseCompaction::run(*db, Session{}), RuleError);
    // None of the refused calls changed the live database.
    EXPECT_EQ(storages(*db), 2);
}

TEST_F(SqliteMaintenanceTest, RestoreRefusalsChangeNothing)
{
    // The backup holds two storages and the live file gets a third, so any accidental restore
    // would show up as a count of 2.
    DatabaseBackup::run(*db, admin, backupPath(), false);
    addStorages(1);
    const QString folder = dir.filePath(QStringLiteral("x")) + QLatin1Char('/');
    QDir().mkpath(folder);
    // Writes bytes to a file in the side folder and returns its path; the file is closed when f
    // leaves scope.
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(folder + name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return folder + name;
    };
    const QString text = write(QStringLiteral("text.db"), "SQLite? no, a note");
    const QString foreign = folder + QStringLiteral("foreign.db");
    {
        Database other(DbConfig::sqlite(foreign));
        other.open();
        other.execRaw(QStringLiteral("CREATE TABLE Invoices (No INTEGER)"));
    }
    // A copy of the real backup whose schema version is one above the program's.
    const QString newer = folder + QStringLiteral("newer.db");
    QFile::copy(backupPath(), newer);
    {
        Database other(DbConfig::sqlite(newer));
        other.open();
        other.exec(QStringLiteral("UPDATE SchemaVersion SET Version = ?"), {Schema::CurrentVersion + 1});
    }
    // A run of garbage in the middle of a backup that has many pages.
    const QString damaged = folder + QStringLiteral("damaged.db");
    {
        // 400 rows of 200 three-byte UTF-8 characters add about 240,000 bytes, roughly 59 pages of
        // 4096 bytes, so the garbage written below lands well inside the file.
        Database big(db->config());
        big.open();
        Transaction tx(big);
        for (int i = 0; i < 400; ++i)
            big.exec(QStringLiteral("INSERT INTO CommonPhrase (Content) VALUES (?)"), {QString(200, QChar(u'码'))});
        tx.commit();
        big.exec(QStringLiteral("VACUUM INTO ?"), {damaged});
        // The filler rows are deleted again from the live database; only the VACUUM INTO copy
        // keeps them.
        big.exec(QStringLiteral("DELETE FROM CommonPhrase"));
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The offset is half the size rounded down to a 4096-byte boundary; for example, a
        // 245760-byte file gives 122880, and 12288 bytes of 0x5a then overwrite three whole pages
        // from there.
        f.seek(f.size() / 2 / 4096 * 4096);
        f.write(QByteArray(4096 * 3, '\x5a'));
    }
    // Left closed here; only the last case opens it, to stand for another workstation.
    Database another(db->config());

    // A snapshot of the folder, so each refusal can be shown to leave no file behind.
    const QStringList filesBefore = folderFiles();
    struct Case { QString file; QString message; bool otherConnection = false; };
    const QList<Case> cases{
        {QString(), QStringLiteral("请选择备份文件!")},
        {folder + QStringLiteral("none.db"), QStringLiteral("您输入的备份文件不存在,请重新选择!")},
        {text, QStringLiteral("不是数据库备份文件")},
        {foreign, QStringLiteral("不是本程序的数据库备份")},
        {newer, QStringLiteral("更新版本")},
        {damaged, QStringLiteral("已损坏")},
        {livePath(), QStringLiteral("正在使用的数据库")},
        {backupPath(), QStringLiteral("其他工作站正在使用数据库"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // Only the case flagged otherConnection holds a second connection; close() after each case
        // ends it whether or not it was opened.
        if (c.otherConnection)
            another.open();
        try {
            DatabaseRestore::run(*db, admin, c.file);
            ADD_FAILURE() << "restored";
        } catch (const RuleError &e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
        another.close();
        // After every refusal the live connection stays open, still holds its three storages, and
        // the folder lists the same files.
        ASSERT_TRUE(db->isOpen());
        EXPECT_EQ(storages(*db), 3);
        EXPECT_EQ(folderFiles(), filesBefore);
    }
}

TEST_F(SqliteMaintenanceTest, RestoreKeepsTheCurrentDatabaseAndReconnects)
{
    // The backup holds two storages and the live file gets three more, so the live database has 5
    // and the backup 2.
    DatabaseBackup::run(*db, admin, backupPath(), false);
    addStorages(3);
    // Tessary0.db already exists, so the restore must choose another free name for the database it
    // keeps and leave this file untouched.
    QFile taken(dir.filePath(QStringLiteral("Tessary0.db")));   // a name already used stays as it is
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("keep me");
    taken.close();

    // The result reports where the previous live database was kept.
    const DatabaseRestore::Result result = DatabaseRestore::run(*db, admin, backupPath());
    ASSERT_TRUE(db->isOpen());
    EXPECT_EQ(storages(*db), 2);
    addStorages(1);                                             // and the restored database takes writes

    // The kept file is named Tessary plus one to three digits, differs from the taken name, and
    // still holds the five storages the live database had before restoring.
    EXPECT_TRUE(QFileInfo(result.keptPath).fileName().contains(QRegularExpression(QStringLiteral("^Tessary\\d{1,3}\\.db$"))));
    EXPECT_NE(result.keptPath, taken.fileName());
    EXPECT_EQ(fileHash(taken.fileName()), QCryptographicHash::hash("keep me", QCryptographicHash::Sha256));
    Database kept(DbConfig::sqlite(result.keptPath));
    kept.open();
    EXPECT_EQ(storages(kept), 5);
    // No partial .part file may remain in the folder after a successful restore.
    for (const QString &name : folderFiles())
        EXPECT_FALSE(name.endsWith(QLatin1String(".part"))) << name.toStdString();
}

TEST_F(SqliteMaintenanceTest, CompactionKeepsEveryRowAndWaitsForOtherConnections)
{
    {
        // 600 rows of 100 characters, of which every even id is then deleted, leave free pages for
        // compaction to reclaim.
        Transaction tx(*db);
        for (int i = 0; i < 600; ++i)
            db->exec(QStringLiteral("INSERT INTO CommonPhrase (Content) VALUES (?)"), {QString(100, QChar(u'a' + i % 26))});
        tx.commit();
    }
    db->exec(QStringLiteral("DELETE FROM CommonPhrase WHERE PhraseID % 2 = 0"));
    const int phrases = db->scalar(QStringLiteral("SELECT COUNT(*) FROM CommonPhrase")).toInt();

    {
        // With a second connection open, compaction refuses, and the fixture's connection must
        // remain usable afterwards.
        Database another(db->config());
        another.open();
        try {
            DatabaseCompaction::run(*db, admin);
            ADD_FAILURE() << "compacted while another connection was open";
        } catch (const RuleError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("其他工作站正在使用数据库"))) << e.message().toStdString();
        }
        ASSERT_TRUE(db->isOpen());
    }
    // A smaller page count afterwards shows space was given back, while the row counts and the
    // integrity check must hold.
    const qint64 pagesBefore = db->scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    DatabaseCompaction::run(*db, admin);
    ASSERT_TRUE(db->isOpen());
    EXPECT_LT(db->scalar(QStringLiteral("PRAGMA page_count")).toLongLong(), pagesBefore);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM CommonPhrase")).toInt(), phrases);
    EXPECT_EQ(storages(*db), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}
