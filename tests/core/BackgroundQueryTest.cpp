#include "TestDatabase.h"
#include "data/BackgroundQuery.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

// A statement run on a connection of its own: its whole result, its failure, and 取消 stopping
// it where it runs.
class BackgroundQueryTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // A second connection cannot reach an SQLite memory database: the SQLite runs use a file.
        m_config = TestDatabase::isPostgres() ? testDb().config() : DbConfig::sqlite(m_dir.filePath("apart.db"));
    }
    // Runs the statement; cancels it after cancelAfterMs when not negative.
    void run(BackgroundQuery &query, int cancelAfterMs = -1)
    {
        QEventLoop loop;
        QObject::connect(&query, &BackgroundQuery::finished, &loop, &QEventLoop::quit);
        if (cancelAfterMs >= 0)
            QTimer::singleShot(cancelAfterMs, &query, &BackgroundQuery::cancel);
        query.start();
        loop.exec();
    }
    QTemporaryDir m_dir;
    DbConfig m_config;
};

TEST_F(BackgroundQueryTest, KeepsTheWholeResultOrTheFailure)
{
    EXPECT_TRUE(BackgroundQuery::canRunApart(m_config));
    EXPECT_FALSE(BackgroundQuery::canRunApart(DbConfig::sqlite(":memory:")));
    BackgroundQuery query(m_config, "SELECT 1 AS N, ? AS Name UNION ALL SELECT 2, 'b'", {QString("a'")});
    run(query);
    EXPECT_FALSE(query.error());
    ASSERT_EQ(query.fields().size(), 2);
    EXPECT_EQ(query.fields().at(0).toLower(), "n");
    ASSERT_EQ(query.rows().size(), 2);
    EXPECT_EQ(query.rows().at(0).at(1).toString(), "a'");
    EXPECT_EQ(query.rows().at(1).at(0).toInt(), 2);

    BackgroundQuery failing(m_config, "SELECT * FROM NoSuchTable");
    run(failing);
    ASSERT_TRUE(failing.error());
    EXPECT_TRUE(failing.rows().isEmpty());
}

TEST_F(BackgroundQueryTest, CancelStopsTheRunningStatementAndKeepsNothing)
{
    // Minutes of counting unless it is stopped.
    BackgroundQuery query(m_config, "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000000) "
                                    "SELECT SUM(x) AS Total FROM c");
    QElapsedTimer clock;
    clock.start();
    run(query, 200);
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_TRUE(query.wasCancelled());
    EXPECT_FALSE(query.error());
    EXPECT_TRUE(query.rows().isEmpty());
}
