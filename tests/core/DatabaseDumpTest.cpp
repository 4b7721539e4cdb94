/*
 * Checks PostgreSQL backup and restore end to end. A throwaway database is created on the server,
 * filled with demo data and dumped to a file. It is then altered so its figures differ. SetUp
 * creates the database through a separate admin connection before the working connection opens it,
 * and TearDown releases the working connection before the forced DROP. Restore is refused first
 * with a second connection open, then with a file that is not an archive. It then succeeds, and
 * the figures must match both after the restore and after compaction.
 */
#include "TestDatabase.h"
#include "access/Session.h"
#include "data/Schema.h"
#include "maintenance/DatabaseBackup.h"
#include "maintenance/DatabaseCompaction.h"
#include "maintenance/DatabaseRestore.h"
#include "maintenance/DemoData.h"
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

namespace {

// A server database of its own, so no other test's session counts as another workstation.
class DatabaseDumpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestDatabase::isPostgres() || !TestDatabase::postgresAvailable())
            GTEST_SKIP() << "pg_dump and pg_restore work on the PostgreSQL server";
        server = DbConfig::fromConnectionString(qEnvironmentVariable("TESSARY_TEST_PG"));
        config = server;
        // Twelve hex digits of a UUID give each run its own name of letters and digits only, which
        // matters because the name is spliced unquoted into CREATE DATABASE and DROP DATABASE.
        config.name = QStringLiteral("tessary_dump_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        {
            Database admin(server);
            admin.open();
            admin.execRaw(QStringLiteral("CREATE DATABASE ") + config.name);
        }
        db = std::make_unique<Database>(config);
        db->open();
        Schema::create(*db);
        session.LoggedIn = true;
        session.UserID = 1;
    }
    void TearDown() override
    {
        // The working connection is closed before the drop, so the fixture holds no session on the
        // database being removed.
        db.reset();
        // When no database name was set there is nothing to drop.
        if (!config.name.isEmpty()) {
            Database admin(server);
            admin.open();
            admin.execRaw(QStringLiteral("DROP DATABASE IF EXISTS ") + config.name + QStringLiteral(" WITH (FORCE)"));
        }
    }
    // Row counts of the documents and the balances, the figures a restore must bring back.
    QStringList figures()
    {
        QStringList out;
        for (const char *sql : {"SELECT COUNT(*) FROM GoodsInfo", "SELECT COUNT(*) FROM StockBill", "SELECT COUNT(*) FROM ShipmentBill",
                                "SELECT COUNT(*) FROM StockHistory", "SELECT COUNT(*) FROM GoodsStock",
                                "SELECT ROUND(CAST(SUM(Amount) AS numeric), 4) FROM GoodsStock",
                                "SELECT ROUND(CAST(SUM(Amount * AvePrice) AS numeric), 2) FROM GoodsStock"})
            out << db->scalar(QString::fromLatin1(sql)).toString();
        return out;
    }

    DbConfig server;
    DbConfig config;
    std::unique_ptr<Database> db;
    Session session;
    QTemporaryDir dir;
};

}

TEST_F(DatabaseDumpTest, DumpAndRestoreRoundTrip)
{
    DemoOptions demo;
    demo.goods = 30;
    demo.bills = 120;
    demo.seed = 3;
    DemoData::generate(*db, demo);
    const QStringList before = figures();
    const QString dump = dir.filePath(QStringLiteral("Backup/Tessary20261213.dump"));
    DatabaseBackup::run(*db, session, dump, false);
    ASSERT_TRUE(QFile::exists(dump));

    // Removing the balances and the opening-stock ledger rows changes the counts, so the later
    // equality shows the restore brought them back.
    db->execRaw(QStringLiteral("DELETE FROM GoodsStock"));
    db->execRaw(QStringLiteral("DELETE FROM StockHistory WHERE OperTypeID = 1"));
    ASSERT_NE(figures(), before);

    {
        // A second connection to the same database must make restore refuse, naming exactly one
        // other connection in its message.
        Database another(config);
        another.open();
        try {
            DatabaseRestore::run(*db, session, dump);
            ADD_FAILURE() << "restored while another session was connected";
        } catch (const RuleError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("还有 1 个其他连接"))) << e.message().toStdString();
        }
    }
    const QString notDump = dir.filePath(QStringLiteral("note.dump"));
    QFile note(notDump);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("not an archive");
    note.close();
    // A plain text file with a .dump name is not an archive and must be refused with a RuleError.
    EXPECT_THROW(DatabaseRestore::run(*db, session, notDump), RuleError);

    DatabaseRestore::run(*db, session, dump);
    ASSERT_TRUE(db->isOpen());
    EXPECT_EQ(figures(), before);
    // Compaction after the restore must leave every figure as it was.
    DatabaseCompaction::run(*db, session);
    EXPECT_EQ(figures(), before);
}
