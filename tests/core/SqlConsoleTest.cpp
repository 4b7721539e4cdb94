/*
 * Tests the SQL console that an administrator uses to run free statements. Queries return at most
 * the row limit plus a count of the rows beyond it, and never keep a change; commands run in a
 * transaction, ask a callback with the affected count, and commit only if it agrees, telling the
 * stock notifier afterwards. Everyone but a logged-in administrator is refused before anything
 * runs, and a read-only database file refuses commands before the question.
 */
#include "TestDatabase.h"
#include "access/Session.h"
#include "app/AppContext.h"
#include "maintenance/SqlConsole.h"
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class SqlConsoleTest : public AdminDbTest
{
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        // With no test database the fixture is empty and the setup stops.
        if (!m_test)
            return;
        db().exec(QStringLiteral("INSERT INTO GoodsInfo (GoodsID, GoodsName) VALUES (1, '螺丝'), (2, '螺母')"));
    }
    int goods() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsInfo")).toInt(); }

    StockNotifier notifier;
};

// Yields 10005 numbered rows, five more than the console keeps.
const QString kManyRows = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10005) SELECT i FROM n ORDER BY i;");

TEST_F(SqlConsoleTest, QueryKeepsTheFirstRowsAndTheDatabaseCountsTheRest)
{
    const SqlConsole console(db(), admin);
    const SqlConsole::Rows many = console.query(kManyRows);
    ASSERT_EQ(many.rows.size(), SqlConsole::kRowLimit);
    // The kept rows end at 10000, so the row limit is 10000 and 10005 − 10000 = 5 remain counted.
    EXPECT_EQ(many.rows.last().value(0).toInt(), 10000);
    EXPECT_EQ(many.rowsBeyond, 5);
    EXPECT_EQ(many.fields, QStringList{QStringLiteral("i")});

    const SqlConsole::Rows few = console.query(QStringLiteral("SELECT GoodsID, GoodsName FROM GoodsInfo ORDER BY GoodsID"));
    ASSERT_EQ(few.rows.size(), 2);
    EXPECT_EQ(few.rows.at(1).value(1).toString(), QStringLiteral("螺母"));
    EXPECT_EQ(few.rowsBeyond, 0);
    // The query leaves no transaction open.
    EXPECT_EQ(db().transactionDepth(), 0);
    if (!TestDatabase::isPostgres()) {
        // An engine command cannot stand in a sub-select; its rows are still counted.
        const SqlConsole::Rows columns = console.query(QStringLiteral("PRAGMA table_info(GoodsInfo)"), 1);
        EXPECT_EQ(columns.rows.size(), 1);
        EXPECT_GT(columns.rowsBeyond, 3);
    }
}

// 执行 never keeps a change: a statement without rows is refused, one with rows is undone.
TEST_F(SqlConsoleTest, QueryLeavesTheDataAsItWas)
{
    const SqlConsole console(db(), admin);
    try {
        // A statement that returns no rows is refused as a query with its own message.
        console.query(QStringLiteral("DELETE FROM GoodsInfo"));
        ADD_FAILURE() << "a statement without rows ran as a query";
    } catch (const RuleError &e) {
        EXPECT_EQ(e.message(), SqlConsole::notAQueryMessage());
    }
    // The deleted row is returned but the delete is undone, so both goods remain.
    const SqlConsole::Rows returned = console.query(QStringLiteral("DELETE FROM GoodsInfo WHERE GoodsID = 1 RETURNING GoodsName"));
    EXPECT_EQ(returned.rows.size(), 1);
    EXPECT_EQ(goods(), 2);
    EXPECT_THROW(console.query(QStringLiteral("SELEC nothing")), DbError);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(goods(), 2);
}

TEST_F(SqlConsoleTest, CommandKeepsItsChangeOnlyWhenCommitted)
{
    const SqlConsole console(db(), admin, &notifier);
    int changed = 0;
    QObject::connect(&notifier, &StockNotifier::stockChanged, [&changed] { ++changed; });
    int asked = -1;
    // Returning false from the callback rolls the delete back and sends no change signal.
    const SqlConsole::Outcome undone = console.command(QStringLiteral("DELETE FROM GoodsInfo WHERE GoodsID = 1;"), [&](int affected) {
        asked = affected;
        // The question comes while the change is visible on this connection.
        EXPECT_EQ(goods(), 1);
        return false;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(undone.committed);
    EXPECT_EQ(goods(), 2);
    EXPECT_EQ(changed, 0);

    // Agreeing commits the two updated rows and sends the change signal once.
    const SqlConsole::Outcome kept = console.command(QStringLiteral("UPDATE GoodsInfo SET GoodsName = '垫片'"), [](int) { return true; });
    EXPECT_TRUE(kept.committed);
    EXPECT_EQ(kept.affected, 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsInfo WHERE GoodsName = '垫片'")).toInt(), 2);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(db().transactionDepth(), 0);

    // A failing statement leaves no transaction open.
    EXPECT_THROW(console.command(QStringLiteral("DELETE FROM NoSuchTable"), [](int) { return true; }), DbError);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(goods(), 2);
}

TEST_F(SqlConsoleTest, OnlyTheAdministratorRunsStatements)
{
    Session clerk;
    clerk.LoggedIn = true;
    clerk.UserID = 2;
    clerk.UserType = 0;   // every right, still not the administrator
    const SqlConsole console(db(), clerk);
    EXPECT_THROW(console.query(QStringLiteral("SELECT GoodsName FROM GoodsInfo")), RuleError);
    bool asked = false;
    // The callback is never reached, proving the rights check comes before execution.
    EXPECT_THROW(console.command(QStringLiteral("DELETE FROM GoodsInfo"), [&](int) { return asked = true; }), RuleError);
    EXPECT_FALSE(asked);
    EXPECT_EQ(goods(), 2);
    Session loggedOut = admin;
    loggedOut.LoggedIn = false;
    EXPECT_THROW(SqlConsole(db(), loggedOut).query(QStringLiteral("SELECT 1")), RuleError);
}

} // namespace

// A database file nobody may write (skipped as root, who writes anyway).
TEST(SqlConsoleReadOnlyTest, CommandsAreRefusedBeforeAnythingRuns)
{
    if (TestDatabase::isPostgres())
        GTEST_SKIP() << "SQLite files only";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tessary.db"));
    {
        Database db(DbConfig::sqlite(path));
        db.open();
        db.execRaw(QStringLiteral("CREATE TABLE GoodsInfo (GoodsID integer, GoodsName text)"));
        db.execRaw(QStringLiteral("INSERT INTO GoodsInfo VALUES (1, '螺丝')"));
    }
    // The file and its directory become read-only so nothing can be written.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Root still writes, so permissions are restored for cleanup and the test is skipped.
    if (QFileInfo(path).isWritable()) {
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "the file stays writable for this user";
    }
    {
        Database db(DbConfig::sqlite(path));
        db.open();
        Session admin;
        admin.LoggedIn = true;
        admin.UserID = 1;
        const SqlConsole console(db, admin);
        bool asked = false;
        // The write fails before the question is asked, while reads still work on the same file.
        EXPECT_THROW(console.command(QStringLiteral("DELETE FROM GoodsInfo"), [&](int) { return asked = true; }), DbError);
        EXPECT_FALSE(asked);
        EXPECT_EQ(console.query(QStringLiteral("SELECT GoodsName FROM GoodsInfo")).rows.size(), 1);
    }
    // Restores write access to the directory so the temporary directory can remove it.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
