/*
 * Tests how the program opens an existing database on either engine. DatabaseStartup::OpenExisting
 * and InitializeDatabase must refuse anything without the program's schema by throwing
 * NotTessaryDatabase, and must create nothing in it. Further tests cover the default partner
 * groups added by InitializeDatabase and SQLite files that are empty, plain text or another
 * program's database. They also cover the program's connection step reporting the reason, driver
 * names read from the ini file, and a SQLite file the user may not write. tableCount counts tables
 * in the current PostgreSQL schema or in sqlite_master, and proves that nothing was created.
 */
#include "TestDatabase.h"
#include "access/Session.h"
#include "app/AppContext.h"
#include "app/ConnectDatabase.h"
#include "data/DatabaseStartup.h"
#include "data/Schema.h"
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class DatabaseStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These tests also run on SQLite; only a PostgreSQL run without a configured server is
        // skipped.
        if (TestDatabase::isPostgres() && !TestDatabase::postgresAvailable())
            GTEST_SKIP() << "TESSARY_TEST_PG is not set";
    }
    static int tableCount(Database &db)
    {
        if (db.dialect().isPostgres())
            return db.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema()")).toInt();
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")).toInt();
    }
};

// Only a database that holds our schema is opened for work; an empty one or one of another
// program is refused on either engine, and nothing is created in it.
TEST_F(DatabaseStartupTest, OnlyATessaryDatabaseIsOpened)
{
    Session session;
    {
        // Both refusals on this database must leave it with zero tables.
        TestDatabase empty(false);
        EXPECT_THROW(DatabaseStartup::OpenExisting(empty.config()), NotTessaryDatabase);
        EXPECT_THROW(DatabaseStartup::InitializeDatabase(empty.db(), session), NotTessaryDatabase);
        EXPECT_EQ(tableCount(empty.db()), 0);

        // One foreign table makes it another program's database; after the refusal it must still
        // be the only table.
        empty.db().execRaw(QStringLiteral("CREATE TABLE Customers (Name VARCHAR(20))"));
        try {
            DatabaseStartup::OpenExisting(empty.config());
            ADD_FAILURE() << "a foreign database was opened";
        } catch (const NotTessaryDatabase &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("不是 Tessary 数据库"))) << e.message().toStdString();
        }
        EXPECT_EQ(tableCount(empty.db()), 1);
    }
    // A database that holds the schema opens and initialises without error.
    TestDatabase ours;
    std::unique_ptr<Database> db = DatabaseStartup::OpenExisting(ours.config());
    EXPECT_NO_THROW(DatabaseStartup::InitializeDatabase(*db, session));
}

// Opening gives each partner kind without a group its default group, once: partners can be added
// at once in a new database, and a group deleted later is not forced back.
TEST_F(DatabaseStartupTest, PartnerKindsWithoutGroupsGetTheirDefaultGroupOnce)
{
    Session session;
    TestDatabase ours;
    Database &db = ours.db();
    // Kind 2 already has a group, so initialising adds defaults only for kinds 1 and 3, both at
    // top level with parent 0.
    db.exec(QStringLiteral("INSERT INTO CustomerGroup (GroupID, GroupName, ParentGroupID, CustomerKind) VALUES (1, '老客户', 0, 2)"));
    DatabaseStartup::InitializeDatabase(db, session);
    const auto groups = [&db] {
        QStringList names;
        QSqlQuery q = db.exec(QStringLiteral("SELECT CustomerKind, GroupName, ParentGroupID FROM CustomerGroup ORDER BY CustomerKind, GroupID"));
        while (q.next())
            names << QStringLiteral("%1 %2 %3").arg(q.value(0).toInt()).arg(q.value(1).toString()).arg(q.value(2).toInt());
        return names;
    };
    EXPECT_EQ(groups(), (QStringList{"1 供应商 0", "2 老客户 0", "3 往来单位 0"}));
    // After kind 1's group is deleted, a second initialisation must not recreate it.
    db.exec(QStringLiteral("DELETE FROM CustomerGroup WHERE CustomerKind = 1"));
    DatabaseStartup::InitializeDatabase(db, session);
    EXPECT_EQ(groups(), (QStringList{"2 老客户 0", "3 往来单位 0"}));
}

// Returns an empty array for a file that cannot be opened, so a missing file never matches a real
// digest.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The files a lost or mistaken Tessary.db can be: each refused with its own reason, left as it was.
TEST_F(DatabaseStartupTest, SqliteFilesThatAreNotOursStayUntouched)
{
    if (TestDatabase::isPostgres())
        GTEST_SKIP() << "SQLite files only";
    QTemporaryDir dir;
    const QString foreign = dir.filePath(QStringLiteral("foreign.db"));
    {
        Database other(DbConfig::sqlite(foreign));
        other.open();
        other.execRaw(QStringLiteral("CREATE TABLE Invoices (No INTEGER, Total REAL)"));
        other.execRaw(QStringLiteral("INSERT INTO Invoices VALUES (1, 9.5)"));
    }
    const QString empty = dir.filePath(QStringLiteral("empty.db"));
    // The temporary QFile is opened for writing and closed at once, leaving a zero-byte file.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString text = dir.filePath(QStringLiteral("text.db"));
    {
        QFile f(text);
        f.open(QIODevice::WriteOnly);
        f.write("GoodsID,StorageID\n1,2\n");
    }
    // Each bad file is paired with the text its refusal message must contain.
    const struct { QString path; const char *reason; } cases[] = {
        {empty, "空的"},
        {text, "不是 SQLite 数据库文件"},
        {foreign, "不是 Tessary 数据库"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray before = fileHash(c.path);
        try {
            DatabaseStartup::OpenExisting(DbConfig::sqlite(c.path));
            ADD_FAILURE() << "opened";
        } catch (const NotTessaryDatabase &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
        }
        // The file's bytes are unchanged and no SQLite -wal file appears beside it, so opening did
        // not start writing to it.
        EXPECT_EQ(fileHash(c.path), before);
        EXPECT_FALSE(QFile::exists(c.path + QStringLiteral("-wal")));
    }
    // A missing path fails with a DbError, not a NotTessaryDatabase, and no file is created in its
    // place.
    EXPECT_THROW(DatabaseStartup::OpenExisting(DbConfig::sqlite(dir.filePath(QStringLiteral("missing.db")))), DbError);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.db"))));
}

// The program's connection names the reason, so a lost database is not taken for a network fault.
TEST_F(DatabaseStartupTest, TheProgramRefusesADatabaseThatIsNotOursWithTheReason)
{
    QTemporaryDir dir;
    std::unique_ptr<TestDatabase> empty;
    QFile ini(dir.filePath(QStringLiteral("Tessary.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // On PostgreSQL the ini points at an empty server database; on SQLite the ini stays empty and
    // a zero-byte Tessary.db sits in the folder.
    if (TestDatabase::isPostgres()) {
        empty = std::make_unique<TestDatabase>(false);
        const DbConfig &c = empty->config();
        ini.write(QStringLiteral("[Database]\nDriver=PSQL\nHost=%1\nPort=%2\nName=%3\nUser=%4\nSchema=%5\n")
                      .arg(c.host).arg(c.port).arg(c.name, c.user, c.schema).toUtf8());
    } else {
        QFile(dir.filePath(QStringLiteral("Tessary.db"))).open(QIODevice::WriteOnly);
    }
    ini.close();
    AppContext ctx;
    // Both paths given to AppPaths are the temporary directory, which holds the ini and the
    // database file written above.
    ctx.paths = AppPaths::forProgramDir(dir.path(), dir.path());
    try {
        ConnectDatabase(ctx);
        ADD_FAILURE() << "connected";
    } catch (const DbError &e) {
        // The message opens with the connection-failure heading and then names Tessary, so the
        // refusal reason reaches the user.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("数据库无法连接!\n"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Tessary"))) << e.message().toStdString();
    }
    EXPECT_FALSE(ctx.isConnected());
    // Either way nothing was created: the server database has no tables and the file is still zero
    // bytes.
    if (empty)
        EXPECT_EQ(tableCount(empty->db()), 0);
    else
        EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("Tessary.db"))).size(), 0);
}

TEST(DbConfigTest, UnknownDriverIsRefusedNamingTheAcceptedValues)
{
    QTemporaryDir dir;
    // Rewrites the ini with only a driver line (Truncate drops earlier content) and parses it.
    const auto withDriver = [&dir](const char *driver) {
        QFile ini(dir.filePath(QStringLiteral("Tessary.ini")));
        ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
        ini.write(QByteArray("[Database]\nDriver=") + driver + "\n");
        ini.close();
        return DbConfig::fromIni(dir.path());
    };
    // An empty driver means SQLite, and psql in lowercase is still accepted as PostgreSQL.
    EXPECT_FALSE(withDriver("SQLITE").isPostgres());
    EXPECT_FALSE(withDriver("").isPostgres());
    EXPECT_TRUE(withDriver("psql").isPostgres());
    // Near-misses are rejected with a message naming the bad value and listing the accepted ones.
    for (const char *typo : {"POSTGRE", "MYSQL", "SQLite3"}) {
        try {
            withDriver(typo);
            ADD_FAILURE() << typo << " accepted";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(typo))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("SQLITE, PSQL"))) << e.message().toStdString();
        }
    }
}

}

namespace {

// A database file nobody may write (the tests skip this as root, who writes anyway; the CLI
// checks run the same case as an unprivileged user).
TEST(ReadOnlyDatabaseTest, ReadsWorkAndWritesSayTheDatabaseIsReadOnly)
{
    if (TestDatabase::isPostgres())
        GTEST_SKIP() << "SQLite files only";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tessary.db"));
    {
        Database db(DbConfig::sqlite(path));
        db.open();
        Schema::create(db);
        db.exec(QStringLiteral("INSERT INTO GoodsInfo (GoodsName, IsValid) VALUES ('螺丝', 1)"));
    }
    // The file becomes read-only for everyone and the folder readable and enterable by the owner
    // only, so SQLite can neither write the file nor create a journal beside it.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // A user who can still write the file (such as root) cannot exercise this case; folder write
    // permission is restored before skipping so the temporary directory can be removed.
    if (QFileInfo(path).isWritable()) {
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "the file stays writable for this user";
    }
    {
        std::unique_ptr<Database> db = DatabaseStartup::OpenExisting(DbConfig::sqlite(path));
        Session session;
        // Opening and initialising must succeed on the read-only file, which then reports itself
        // read-only while reads still work.
        DatabaseStartup::InitializeDatabase(*db, session);
        EXPECT_TRUE(db->isReadOnly());
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsInfo")).toInt(), 1);
        // A write fails with a DbError whose message starts by stating the database is read-only,
        // and requireWritable throws as well.
        try {
            db->exec(QStringLiteral("UPDATE GoodsInfo SET GoodsName = 'x'"));
            ADD_FAILURE() << "wrote to a read-only database";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("数据库是只读的"))) << e.message().toStdString();
        }
        EXPECT_THROW(db->requireWritable(), DbError);
    }
    // Restoring write permission on the folder lets QTemporaryDir delete it.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}
