/*
 * Checks the demo data generator. DemoDataTest fills a fresh database once in SetUp from tinyDemo
 * (50 goods, 3 storages, 200 bills, seed 7) and keeps the returned summary. Each test then checks
 * the database against that summary: every document kind is present, bill codes are well formed
 * and unique, and the stock ledger matches the document lines and the balances. Other tests check
 * that the same seed gives the same data and that a second run or options beyond the limits are
 * refused. They also check that a database already holding users, partners or goods is left alone.
 */
#include "TestDatabase.h"
#include "maintenance/DemoData.h"
#include <QRegularExpression>
#include <functional>

namespace {

DemoOptions tinyDemo()
{
    DemoOptions options;
    options.goods = 50;
    options.storages = 3;
    options.bills = 200;
    options.seed = 7;
    return options;
}

// Reads the single value of a query as a 64-bit count.
qint64 count(Database &db, const QString &sql)
{
    return db.scalar(sql).toLongLong();
}

}

class DemoDataTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Generation runs only when the base SetUp did not skip the test.
        if (!IsSkipped())
            m_summary = DemoData::generate(db(), tinyDemo());
    }
    DemoSummary m_summary;
};

TEST_F(DemoDataTest, EveryDocumentKindIsPresent)
{
    // Six stock-in types and five stock-out types must each appear at least once among the
    // generated bills.
    EXPECT_EQ(count(db(), "SELECT COUNT(DISTINCT StockTypeID) FROM StockBill"), 6);
    EXPECT_EQ(count(db(), "SELECT COUNT(DISTINCT ShipmentTypeID) FROM ShipmentBill"), 5);
    EXPECT_GT(m_summary.checks, 0);
    EXPECT_GT(m_summary.transfers, 0);
    EXPECT_GT(m_summary.openingRows, 0);
    // The four document counts add up exactly to the bills option, 200.
    EXPECT_EQ(m_summary.stockInBills + m_summary.stockOutBills + m_summary.checks + m_summary.transfers, 200);
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM GoodsInfo WHERE PY IS NULL OR PY = ''"), 0);
    EXPECT_GT(count(db(), "SELECT COUNT(*) FROM GoodsInfo WHERE HasSubUnit = 1 AND SubUnitRate > 0"), 0);
    EXPECT_GT(count(db(), "SELECT COUNT(*) FROM StockBill WHERE StorageID = -99"), 0);
    // A stock-out line marked not to print is left out of the bill's print and delivery note.
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM ShipmentDetail WHERE IsPrint = 0"), 0);
    for (int kind = 1; kind <= 3; ++kind)
        EXPECT_GT(count(db(), QStringLiteral("SELECT COUNT(*) FROM CustomerInfo WHERE CustomerKind = %1").arg(kind)), 0);
}

TEST_F(DemoDataTest, BillCodesAreUniqueAndWellFormed)
{
    // Each pattern captures the kind digit (empty for checks and transfers) and the eight-digit
    // date; in a stock-in code RK-03-…, the 3 must equal StockTypeID.
    const struct {
        const char *sql;     // code, kind (or 0), document date
        const char *pattern;
    } tables[] = {
        {"SELECT StockBillCode, StockTypeID, StockDate FROM StockBill", "^RK-0(\\d)-(\\d{8})-\\d{6}$"},
        {"SELECT ShipmentBillCode, ShipmentTypeID, ShipmentDate FROM ShipmentBill", "^CK-0(\\d)-(\\d{8})-\\d{6}$"},
        {"SELECT CheckCode, 0, CheckDate FROM StockCheck", "^PD-()(\\d{8})-\\d{6}$"},
        {"SELECT MoveCode, 0, MoveDate FROM GoodsMove", "^DB-()(\\d{8})-\\d{6}$"},
    };
    for (const auto &table : tables) {
        SCOPED_TRACE(table.sql);
        const QRegularExpression pattern(QString::fromLatin1(table.pattern));
        QSet<QString> seen;
        QSqlQuery q = db().exec(QString::fromLatin1(table.sql));
        int rows = 0;
        while (q.next()) {
            ++rows;
            const QString code = q.value(0).toString();
            const QRegularExpressionMatch m = pattern.match(code);
            ASSERT_TRUE(m.hasMatch()) << code.toStdString();
            // Kind 0 marks tables without a type column, whose empty capture is not compared.
            if (q.value(1).toInt() != 0) {
                EXPECT_EQ(m.captured(1).toInt(), q.value(1).toInt()) << code.toStdString();
            }
            // The date part of the code must equal the document date formatted as yyyyMMdd.
            EXPECT_EQ(m.captured(2), Database::toDateTime(q.value(2)).toString("yyyyMMdd")) << code.toStdString();
            EXPECT_FALSE(seen.contains(code)) << code.toStdString();
            seen.insert(code);
        }
        EXPECT_GT(rows, 0);
    }
    // The yearly numbers run per year without gaps.
    for (const char *table : {"StockBill", "ShipmentBill"}) {
        // Codes sort by year and then number, so within a year the numbers must run 1, 2, 3 with
        // no gap; a year whose codes end 000001 and 000003 fails at the second.
        QSqlQuery q = db().exec(QStringLiteral("SELECT BillCodeByYear FROM %1 ORDER BY BillCodeByYear").arg(table));
        QString year;
        int expected = 0;
        while (q.next()) {
            const QString code = q.value(0).toString();
            ASSERT_TRUE(QRegularExpression("^\\d{4}-\\d{6}$").match(code).hasMatch()) << code.toStdString();
            // A new four-digit year restarts the expected counter at zero.
            if (code.left(4) != year) {
                year = code.left(4);
                expected = 0;
            }
            EXPECT_EQ(code.mid(5).toInt(), ++expected) << code.toStdString();
        }
    }
}

TEST_F(DemoDataTest, LedgerMatchesDocumentsAndBalances)
{
    // Each ledger operation range pairs with the detail table it records, one ledger row per line,
    // except that every transfer line has two ledger rows, one under 61 and one under 62.
    const struct {
        const char *ledger;
        const char *lines;
    } pairs[] = {
        {"OperTypeID = 1", "SELECT COUNT(*) FROM StockInit"},
        {"OperTypeID BETWEEN 11 AND 16", "SELECT COUNT(*) FROM StockDetail"},
        {"OperTypeID BETWEEN 21 AND 25", "SELECT COUNT(*) FROM ShipmentDetail"},
        {"OperTypeID = 51", "SELECT COUNT(*) FROM StockCheckDetail"},
        {"OperTypeID = 61", "SELECT COUNT(*) FROM GoodsMoveDetail"},
        {"OperTypeID = 62", "SELECT COUNT(*) FROM GoodsMoveDetail"},
    };
    qint64 total = 0;
    for (const auto &p : pairs) {
        const qint64 lines = count(db(), QString::fromLatin1(p.lines));
        EXPECT_GT(lines, 0) << p.lines;
        EXPECT_EQ(count(db(), QStringLiteral("SELECT COUNT(*) FROM StockHistory WHERE %1").arg(p.ledger)), lines) << p.ledger;
        total += lines;
    }
    EXPECT_EQ(m_summary.ledgerRows, total);
    // GoodsMoveDetail is added once more because documentLines counts a transfer line once while
    // the ledger holds two rows for it; for example, 10 document lines including 2 transfer lines,
    // plus 3 opening rows, give 15 ledger rows.
    EXPECT_EQ(m_summary.documentLines + m_summary.openingRows + count(db(), "SELECT COUNT(*) FROM GoodsMoveDetail"), total);

    // One balance row per pair of the ledger, each equal to the signed ledger sum.
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM (SELECT DISTINCT GoodsID, StorageID FROM StockHistory) P"),
              m_summary.balanceRows);
    // A balance row fails when the ledger has no rows for its goods and storage, or when the
    // signed sum (amount times OperType.Direct) differs from it by more than 0.00001.
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM GoodsStock S LEFT JOIN "
                          "(SELECT H.GoodsID, H.StorageID, SUM(H.Amount * O.Direct) AS Amount FROM StockHistory H "
                          " JOIN OperType O ON O.OperTypeID = H.OperTypeID GROUP BY H.GoodsID, H.StorageID) L "
                          "ON L.GoodsID = S.GoodsID AND L.StorageID = S.StorageID "
                          "WHERE L.Amount IS NULL OR ABS(L.Amount - S.Amount) > 0.00001"),
              0);
    // Issues stay within the stock: the generator tracks it, so no balance ends negative.
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM GoodsStock WHERE Amount < -0.00001"), 0);
}

TEST_F(DemoDataTest, SameSeedSameDataAndRefusals)
{
    // A second database gets the same options; the fingerprint joins the highest stock-in and
    // stock-out codes with the rounded ledger value, and both databases must give the same string.
    TestDatabase other;
    DemoData::generate(other.db(), tinyDemo());
    const QString fingerprint = QStringLiteral(
        "SELECT (SELECT MAX(StockBillCode) FROM StockBill) || '/' || (SELECT MAX(ShipmentBillCode) FROM ShipmentBill) "
        "|| '/' || CAST((SELECT ROUND(SUM(Amount * Price)) FROM StockHistory) AS VARCHAR(40))");
    EXPECT_EQ(other.db().scalar(fingerprint).toString(), db().scalar(fingerprint).toString());
    // Generating again into the already filled database is refused.
    EXPECT_THROW(DemoData::generate(db(), tinyDemo()), RuleError);
    DemoOptions noStorage = tinyDemo();
    noStorage.storages = 0;
    EXPECT_THROW(DemoData::validate(noStorage), RuleError);
}

TEST(DemoDataBoundsTest, SizesBeyondTheMachineAndDatesPastTheCalendarAreRefused)
{
    // Each case breaks one limit: goods at the int maximum, storages or bills one above their
    // maxima, a goods-by-storages product too large, or a day span running past the calendar.
    const struct { const char *what; std::function<void(DemoOptions &)> change; } cases[] = {
        {"goods", [](DemoOptions &o) { o.goods = 2147483647; }},
        {"storages", [](DemoOptions &o) { o.storages = DemoData::MaxStorages + 1; }},
        {"goods x storages", [](DemoOptions &o) { o.goods = 100000; o.storages = 101; }},
        {"bills", [](DemoOptions &o) { o.bills = DemoData::MaxBills + 1; }},
        {"days", [](DemoOptions &o) { o.days = 3000000; }},
    };
    for (const auto &c : cases) {
        DemoOptions options;
        c.change(options);
        EXPECT_THROW(DemoData::validate(options), RuleError) << c.what;
    }
    // All the maxima together, with a span ending on the calendar's last day, must still be
    // accepted.
    DemoOptions largest;
    largest.goods = DemoData::MaxGoods;
    largest.storages = 10;
    largest.bills = DemoData::MaxBills;
    largest.days = int(largest.firstDate.daysTo(QDate(9999, 12, 31)));
    EXPECT_NO_THROW(DemoData::validate(largest));
}

// A real database keeps its people and goods: demo data goes into a new one only.
TEST(DemoDataRefusalTest, DatabaseWithUsersPartnersOrGoodsIsRefused)
{
    if (TestDatabase::isPostgres() && !TestDatabase::postgresAvailable())
        GTEST_SKIP() << "TESSARY_TEST_PG is not set";
    const char *rows[] = {
        "INSERT INTO UserInfo (UserID, UserName, LoginName, IsValid) VALUES (2, '张三', 'zs', 1)",
        "INSERT INTO CustomerInfo (CustomerKind, CustomerName) VALUES (1, '供应商')",
        "INSERT INTO GoodsInfo (GoodsName, IsValid) VALUES ('螺丝', 1)",
    };
    // Each row alone makes the database count as in use; the refusal must also leave the user
    // count unchanged, so no users were added before refusing.
    for (const char *row : rows) {
        TestDatabase test;
        test.db().exec(QString::fromUtf8(row));
        const int users = int(count(test.db(), QStringLiteral("SELECT COUNT(*) FROM UserInfo")));
        EXPECT_THROW(DemoData::generate(test.db(), tinyDemo()), RuleError) << row;
        EXPECT_EQ(count(test.db(), QStringLiteral("SELECT COUNT(*) FROM UserInfo")), users) << row;
    }
    // A database holding only the administrator with UserID 1 is still accepted for demo data.
    TestDatabase onlyAdmin;
    onlyAdmin.db().exec(QStringLiteral("INSERT INTO UserInfo (UserID, UserName, LoginName, IsValid) VALUES (1, '系统管理员', 'Admin', 1)"));
    DemoOptions small = tinyDemo();
    small.bills = 20;
    EXPECT_NO_THROW(DemoData::generate(onlyAdmin.db(), small));
}
