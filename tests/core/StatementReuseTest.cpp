#include "TestDatabase.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {

class StatementReuseTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (!m_test)
            return;
        db().execRaw(QStringLiteral("CREATE TABLE ReuseProbe (Id INTEGER, Txt VARCHAR(200), Num DOUBLE PRECISION, Day TIMESTAMP)"));
    }
    int columns(const QString &sql)
    {
        QSqlQuery q = db().exec(sql, {1});
        return q.record().count();
    }
};

// Each value is written and read back several times through the same statement texts (on a
// server, the second time on runs the statement kept prepared).
TEST_F(StatementReuseTest, ValuesComeBackAsTheyWentIn)
{
    struct Case
    {
        QVariant text;
        double number;
    };
    const QList<Case> cases = {
        {QStringLiteral("it's"), 0.1},
        {QStringLiteral("back\\slash \\' and ''"), 1e-12},
        {QStringLiteral("问号?在'引号'里 $1 $2"), 123456789.123456},
        {QStringLiteral("'); DELETE FROM ReuseProbe; --"), -2.5},
        {QString(QLatin1String("")), 0.30000000000000004},
        {QVariant(QMetaType(QMetaType::QString)), 1e15 + 0.5},
    };
    const QDate day(2025, 3, 1);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < cases.size(); ++i) {
            const int id = round * 100 + i;
            db().exec(QStringLiteral("INSERT INTO ReuseProbe (Id, Txt, Num, Day) VALUES (?, ?, ?, ?)"),
                      {id, cases[i].text, cases[i].number, Database::dateParam(day)});
            QSqlQuery q = db().exec(QStringLiteral("SELECT Txt, Num, Day FROM ReuseProbe WHERE Id = ?"), {id});
            ASSERT_TRUE(q.next()) << "case " << i << " round " << round;
            EXPECT_EQ(q.value(0).isNull(), cases[i].text.isNull()) << i;
            EXPECT_EQ(q.value(0).toString(), cases[i].text.toString()) << i;
            EXPECT_EQ(q.value(1).toDouble(), cases[i].number) << i;
            EXPECT_EQ(Database::toDateTime(q.value(2)).date(), day) << i;
        }
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ReuseProbe WHERE Txt <> '?' AND Id >= ?"), {0}).toInt(),
              3 * cases.size() - 3);    // the null text is neither equal nor unequal
}

// A statement run before the table changed, after the SQL console dropped what the session had
// prepared, after a failing statement, or after many others, runs as the first time.
TEST_F(StatementReuseTest, StatementsStillRunAfterTheSessionChanged)
{
    const QString everything = QStringLiteral("SELECT * FROM ReuseProbe WHERE Id = ?");
    db().exec(QStringLiteral("INSERT INTO ReuseProbe (Id, Txt) VALUES (1, 'a')"));
    EXPECT_EQ(columns(everything), 4);
    db().execRaw(QStringLiteral("ALTER TABLE ReuseProbe ADD COLUMN Extra INTEGER"));
    EXPECT_EQ(columns(everything), 5);

    QSqlQuery console(db().connection());
    ASSERT_TRUE(console.exec(TestDatabase::isPostgres() ? QStringLiteral("DEALLOCATE ALL") : QStringLiteral("SELECT 1")));
    EXPECT_EQ(columns(everything), 5);

    EXPECT_THROW(db().exec(QStringLiteral("SELECT Missing FROM ReuseProbe WHERE Id = ?"), {1}), DbError);
    EXPECT_EQ(columns(everything), 5);

    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT %1 + ?").arg(i), {1}).toInt(), i + 1);
    EXPECT_EQ(columns(everything), 5);

    // Inside a transaction that failed, the next statement fails too; after the rollback all runs.
    {
        Transaction tx(db());
        EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO ReuseProbe (Id, Missing) VALUES (?, 1)"), {2}), DbError);
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Txt FROM ReuseProbe WHERE Id = ?"), {1}).toString(), QStringLiteral("a"));
}

}
