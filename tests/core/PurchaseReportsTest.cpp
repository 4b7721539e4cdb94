/*
 * Checks the purchase report definitions against a small set of goods, storages, suppliers and
 * stock bills inserted directly with SQL. Each test asks a ReportDefinition for its statement
 * under some filter values and a session. rows() runs that statement through reportRows and gets
 * one space-joined string per row. Filter values are keyed by the report's control names, and a
 * session with UserType 1 sees only rows from 一库.
 */
#include "ReportRows.h"
#include "TestDatabase.h"
#include "access/Session.h"
#include "reports/PurchaseReports.h"

// Purchases of March and April, a purchase return (kind 2, not a purchase), a supplier with a quote
// and a percent sign in its name, and one deleted since (its receipts keep the name).
class PurchaseReportsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // Goods 3 has type 0, which no GoodsType row holds.
        db().exec("INSERT INTO GoodsType (GoodsTypeID, GoodsTypeName, ParentGoodsTypeID) VALUES (1, '五金', 0), (2, '电料', 0)");
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, GoodsTypeID, PY, IsValid) VALUES "
                  "(1, '螺丝', 'A1', 1, 'LS', 1), (2, '电线', 'B1', 2, 'DX', 1), (3, '杂项', 'C1', 0, 'ZX', 1)");
        // The storages differ in LicenseToID; the clerk sessions below see 一库 but not 二库.
        db().exec("INSERT INTO StorageInfo (StorageID, StorageName, LicenseToID) VALUES (1, '一库', '0'), (2, '二库', '99')");
        // Provider 3 of bill 3 has no row here.
        db().exec("INSERT INTO CustomerInfo (CustomerID, CustomerName, CustomerKind) VALUES (1, '华东', 1), (2, 'O''Neil 100%', 1)");
        // Bill 1 is 10×5 + 5×10 = 100 over both storages, so its header storage is 0.
        bill(1, 1, "2026-03-01 08:00:00", 1, "华东", 100, {{1, 1, 10, 5}, {2, 2, 5, 10}});
        bill(2, 1, "2026-03-20 16:30:00", 2, "O'Neil 100%", 30, {{1, 1, 3, 10}});
        bill(3, 1, "2026-04-02 00:00:00", 3, "旧供应商", 50, {{3, 1, 5, 10}});
        // Bill 4 is of kind 2, so it is the return that the purchase reports must leave out.
        bill(4, 2, "2026-03-05 10:00:00", 1, "华东", 100, {{1, 1, 100, 1}});
    }
    struct Line { int goods, storage; double amount, price; };
    void bill(int id, int kind, const char *date, int provider, const char *name, double shouldPay, const QList<Line> &lines)
    {
        // The header names the storage when every line is in it, 0 for a bill over several.
        int storage = lines.value(0).storage;
        for (const Line &l : lines)
            storage = l.storage == storage ? storage : 0;
        db().exec("INSERT INTO StockBill (StockBillID, StockTypeID, StockDate, ProviderID, ProviderName, ShouldPay, PaperCode, "
                  "StorageID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  {id, kind, Database::dateTimeParam(QDateTime::fromString(date, "yyyy-MM-dd HH:mm:ss")), provider, QString(name),
                   shouldPay, QStringLiteral("P-%1").arg(id), storage});
        for (const Line &l : lines)
            db().exec("INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (?, ?, ?, ?, ?)",
                      {id, l.goods, l.storage, l.amount, l.price});
    }
    static ReportFilterValues period(QDate from, QDate to)
    {
        ReportFilterValues v;
        // The keys the reports read for the period; an invalid QDate as the end, as in the ranking
        // test, leaves the period open after its start.
        v.values["Edt_StartDate"] = from;
        v.values["Edt_EndDate"] = to;
        return v;
    }
    // The statement's rows in its order, "field field …" per row (NULL as "-").
    QStringList rows(const ReportDefinition &d, const ReportFilterValues &v, const QStringList &fields, const Session &s = {})
    {
        return reportRows(db(), d.statement(v, db(), s), fields);
    }
};

TEST_F(PurchaseReportsTest, ByTypeSumsThePeriodsPurchasesPerType)
{
    const ReportDefinition d = PurchaseReports::byType();
    QStringList march = rows(d, period(QDate(2026, 3, 1), QDate(2026, 3, 31)), {"GoodsTypeName", "Amount", "TotalPrice"});
    march.sort();
    // 五金 is goods 1: 10 + 3 = 13 for 50 + 30 = 80. 电料 is 5 for 50. Bill 3 falls in April.
    EXPECT_EQ(march, (QStringList{"五金 13 80", "电料 5 50"}));    // the return of 3-05 is no purchase
    // The end date counts its whole day (a receipt at 16:30 on the 20th).
    EXPECT_EQ(rows(d, period(QDate(2026, 3, 20), QDate(2026, 3, 20)), {"GoodsTypeName", "Amount"}), QStringList{"五金 3"});
    EXPECT_TRUE(rows(d, period(QDate(2026, 5, 1), QDate(2026, 5, 31)), {"Amount"}).isEmpty());
}

TEST_F(PurchaseReportsTest, DetailFiltersByKeywordSupplierAndStorageRights)
{
    const ReportDefinition d = PurchaseReports::detail();
    ReportFilterValues v = period(QDate(2026, 3, 1), QDate(2026, 3, 31));
    const QStringList fields{"GoodsID", "Amount", "TotalPrice", "CustomerName", "StorageName"};
    // In March: bill 1's two lines and bill 2's one line.
    EXPECT_EQ(rows(d, v, fields).size(), 3);
    v.values["Edt_Keyword"] = QString("ls");    // pinyin initials
    // ls matches the PY initials of goods 1 only.
    EXPECT_EQ(rows(d, v, fields), (QStringList{"1 10 50 华东 一库", "1 3 30 O'Neil 100% 一库"}));
    v.values["Edt_Provider"] = QString("O'Neil 100%");
    EXPECT_EQ(rows(d, v, {"GoodsID", "Amount"}), QStringList{"1 3"});
    v.values["Edt_Provider"] = QString("%");    // a percent sign typed is a plain character
    EXPECT_EQ(rows(d, v, {"GoodsID", "Amount"}), QStringList{"1 3"});
    v.values.remove("Edt_Provider");
    v.values.remove("Edt_Keyword");
    v.values["Edt_PaperCode"] = QString("P-2");
    // P-2 selects bill 2 alone.
    EXPECT_EQ(rows(d, v, {"GoodsID", "Amount"}), QStringList{"1 3"});
    v.values.remove("Edt_PaperCode");

    Session clerk;
    clerk.UserID = 5;
    clerk.UserType = 1;
    // Bill 1's line in 二库 is left out for the clerk, which leaves the two lines in 一库.
    EXPECT_EQ(rows(d, v, {"StorageName"}, clerk), (QStringList{"一库", "一库"}));    // 二库 is not the clerk's
}

TEST_F(PurchaseReportsTest, SupplierRankingByMoneyWithTheSameReceiptsQuantity)
{
    const ReportDefinition d = PurchaseReports::supplierRanking();
    const QStringList fields{"CustomerName", "Amount", "ShouldPay"};
    // Ordered by money: 100, 50, 30. The supplier deleted since shows with the name stored on its
    // bill, and 华东's 15 is bill 1 alone, without the return.
    EXPECT_EQ(rows(d, {}, fields), (QStringList{"华东 15 100", "旧供应商 5 50", "O'Neil 100% 3 30"}));
    EXPECT_EQ(rows(d, period(QDate(2026, 3, 1), QDate(2026, 3, 31)), fields), (QStringList{"华东 15 100", "O'Neil 100% 3 30"}));
    // An invalid end date leaves the period open from its start.
    EXPECT_EQ(rows(d, period(QDate(2026, 4, 1), QDate()), fields), QStringList{"旧供应商 5 50"});
}

TEST_F(PurchaseReportsTest, SummaryPerGoodsWithItsReceiptLinesBelow)
{
    // Bill 5 has no PaperCode or storage, and its goods 2 lines add up to −5.
    db().exec("INSERT INTO StockBill (StockBillID, StockTypeID, StockDate, ProviderID, ShouldPay) VALUES (5, 1, ?, 1, 0)",
              {Database::dateTimeParam(QDateTime(QDate(2026, 3, 21), QTime(8, 0)))});
    db().exec("INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (5, 2, 1, 5, 9), (5, 2, 1, -10, 9)");
    const ReportDefinition d = PurchaseReports::summary();
    const ReportFilterValues march = period(QDate(2026, 3, 1), QDate(2026, 3, 31));
    QStringList goods = rows(d, march, {"GoodsID", "Amount", "Price", "TotalPrice"});
    goods.sort();
    // Goods 1: 10×5 + 3×10 = 80 for 13; goods 2: 5 + 5 − 10 = 0 is still listed, at price 0.
    EXPECT_EQ(goods, (QStringList{QStringLiteral("1 13 %1 80").arg(80.0 / 13), "2 0 0 0"}));
    // The detail grid for goods 1 over March lists its receipt lines.
    const BoundSql lines = d.detailGrid->statement(1, march, db(), Session{});
    EXPECT_EQ(rows(d, march, {"GoodsID"}).size(), 2);
    QSqlQuery q = db().exec(lines.sql, lines.params);
    QStringList receipt;
    while (q.next())
        receipt << QStringLiteral("%1 %2").arg(q.value("Amount").toDouble()).arg(q.value("StorageName").toString());
    receipt.sort();
    EXPECT_EQ(receipt, (QStringList{"10 一库", "3 一库"}));    // the purchase return of 3-05 is not a receipt
}

TEST_F(PurchaseReportsTest, AggregatedReportsCountOnlyTheClerksStorages)
{
    bill(6, 1, "2026-03-10 09:00:00", 1, "华东", 40, {{2, 2, 4, 10}});    // wholly in 二库
    Session clerk;
    clerk.UserID = 5;
    clerk.UserType = 1;
    const ReportFilterValues march = period(QDate(2026, 3, 1), QDate(2026, 3, 31));
    // 电料 lies only in 二库 in March (bill 1's second line and bill 6), so only 五金 stays for the
    // clerk.
    EXPECT_EQ(rows(PurchaseReports::byType(), march, {"GoodsTypeName", "Amount"}, clerk), QStringList{"五金 13"});
    EXPECT_EQ(rows(PurchaseReports::summary(), march, {"GoodsID", "Amount"}, clerk), QStringList{"1 13"});
    const BoundSql lines = PurchaseReports::summary().detailGrid->statement(2, march, db(), clerk);
    // Goods 2 has no receipt line in 一库, so the clerk's detail for it is empty.
    EXPECT_FALSE(db().exec(lines.sql, lines.params).next());
    // The ranking counts whole bills: one over both storages stays, the one wholly in 二库 does not.
    const QStringList fields{"CustomerName", "Amount", "ShouldPay"};
    // Bill 1 spans both storages with a header storage of 0, and it is still counted whole: 15 and
    // 100.
    EXPECT_EQ(rows(PurchaseReports::supplierRanking(), march, fields, clerk), (QStringList{"华东 15 100", "O'Neil 100% 3 30"}));
    // Without the clerk, bill 6 adds 4 and 40: 15 + 4 = 19 and 100 + 40 = 140.
    EXPECT_EQ(rows(PurchaseReports::supplierRanking(), march, fields), (QStringList{"华东 19 140", "O'Neil 100% 3 30"}));
}
