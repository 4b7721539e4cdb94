/*
 * Checks the sales reports against a small seeded database. SetUp writes two goods, two storages,
 * two receipt lines of goods 1 and three shipment bills through bill(), which also works out each
 * bill's single storage. Each test builds a ReportDefinition from SalesReports, fills
 * ReportFilterValues and sometimes a Session, runs the bound statement and compares the rendered
 * rows. rows() sorts its output and renders numbers only. Tests that need text columns or the
 * statement's own order read the query themselves.
 */
#include "TestDatabase.h"
#include "access/Session.h"
#include "reports/SalesReports.h"

class SalesReportsTest : public DbTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first so that db() is ready before any insert.
        DbTest::SetUp();
        // When the base set-up skipped the test, the seeding is left out as well.
        if (IsSkipped())
            return;
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, IsValid) VALUES (1, '螺丝', 'A1', 1), (2, '螺母', 'A2', 1)");
        // Per the storage-rights tests, the clerk session (UserID 5, UserType 1) sees storage 1
        // but not storage 2.
        db().exec("INSERT INTO StorageInfo (StorageID, StorageName, LicenseToID) VALUES (1, '一库', '0'), (2, '二库', '99')");
        // These receipt lines give goods 1 the receipt price that the detail report shows on every
        // line: (10×2 + 30×4) / 40 = 3.5.
        db().exec("INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (1, 1, 1, 10, 2), (1, 1, 1, 30, 4)");
        // Lines in storages 1 and 2, so bill() stores StorageID 0. Goods 2's 5 and −5 sum to zero,
        // which tests the zero-quantity cases.
        bill(2, "2026-03-05 09:30:00", "张三", {{1, 1, 10, 4}, {1, 2, 20, 6}, {2, 1, 5, 3}, {2, 1, -5, 3}});
        // Midnight belongs to March 6, not to the day before.
        bill(2, "2026-03-06 00:00:00", "李四", {{1, 1, 1, 7}});
        // None of the expected sales rows count this kind 1 bill.
        bill(1, "2026-03-05 10:00:00", "供货商", {{1, 1, 100, 1}});
    }
    struct Line { int goods, storage; double amount, price; };
    void bill(int kind, const char *date, const char *customer, const QList<Line> &lines)
    {
        // QList::value gives a value-initialized Line when there are no lines, so an empty bill
        // also gets storage 0. For storages {1, 2} the loop sees 2 ≠ 1 and falls to 0.
        int storage = lines.value(0).storage;    // 0 when the lines are in several storages
        for (const Line &l : lines)
            storage = l.storage == storage ? storage : 0;
        // ShouldReceive is left unset here, so tests that rank by it set it with an UPDATE.
        const qint64 id = db().insertReturningId(
            "INSERT INTO ShipmentBill (ShipmentTypeID, ShipmentDate, CustomerName, StorageID) VALUES (?, ?, ?, ?)", "ShipmentBillID",
            {kind, Database::dateTimeParam(QDateTime::fromString(date, "yyyy-MM-dd HH:mm:ss")), QString(customer), storage});
        for (const Line &l : lines)
            db().exec("INSERT INTO ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (?, ?, ?, ?, ?)",
                      {id, l.goods, l.storage, l.amount, l.price});
    }
    // "field=value" per row, fields in the order asked.
    QStringList rows(const ReportDefinition &d, const ReportFilterValues &v, const QStringList &fields, const Session &s = {})
    {
        const BoundSql sql = d.statement(v, db(), s);
        // Wrapping the statement in a subquery lets each field be read by its output name.
        QSqlQuery q = db().exec("SELECT * FROM (" + sql.sql + ") r", sql.params);
        QStringList out;
        while (q.next()) {
            QStringList parts;
            for (const QString &f : fields)
                parts << (q.value(f).isNull() ? QString("-") : QString::number(q.value(f).toDouble()));
            out << parts.join(' ');
        }
        // Sorting makes the comparison independent of the statement's ORDER BY.
        out.sort();
        return out;
    }
};

TEST_F(SalesReportsTest, DailyGroupsTheWholeDayPerGoods)
{
    const ReportDefinition d = SalesReports::daily();
    ReportFilterValues v;
    // Without a report date the report names the missing input. Once the date is set, the message
    // is empty.
    EXPECT_EQ(d.missingInput(v), "请选择报表日期!");
    v.values["Edt_ReportDate"] = QDate(2026, 3, 5);
    EXPECT_EQ(d.missingInput(v), "");
    // Goods 1: 10 at 4 and 20 at 6 → 30 at 5.333; goods 2 sums to 0: price 0, money empty.
    EXPECT_EQ(rows(d, v, {"GoodsID", "Amount", "TotalMoney"}), (QStringList{"1 30 160", "2 0 -"}));
    v.values["Edt_ReportDate"] = QDate(2026, 3, 6);
    EXPECT_EQ(rows(d, v, {"GoodsID", "Amount", "AvePrice"}), (QStringList{"1 1 7"}));
}

TEST_F(SalesReportsTest, DetailFiltersAndStorageRights)
{
    const ReportDefinition d = SalesReports::detail();
    ReportFilterValues v;
    v.values["Edt_StartDate"] = QDate(2026, 3, 5);
    v.values["Edt_EndDate"] = QDate(2026, 3, 5);
    // Receipt price of goods 1 is (10×2 + 30×4) / 40 = 3.5 on every line; goods 2 has none.
    EXPECT_EQ(rows(d, v, {"GoodsID", "Amount", "AvePrice", "TotalPrice"}),
              (QStringList{"1 10 3.5 40", "1 20 3.5 120", "2 -5 - -15", "2 5 - 15"}));
    // An invalid date clears the end. The Mar 6 line at 7 then shows up, so an empty end leaves
    // the period open after the start.
    v.values["Edt_EndDate"] = QDate();
    v.values["Edt_CustomerName"] = QString("李");
    EXPECT_EQ(rows(d, v, {"Price"}), (QStringList{"7"}));
    v.values["Edt_CustomerName"] = QString("%");    // a wildcard typed is a plain character
    EXPECT_TRUE(rows(d, v, {"Amount"}).isEmpty());
    // Removed so the storage checks below see every customer.
    v.values.remove("Edt_CustomerName");

    Session clerk;
    clerk.UserID = 5;
    clerk.UserType = 1;
    // Storage 0 takes all storages. From Mar 5 on there are 5 lines, the four of the first bill
    // plus Mar 6's, and the clerk loses the storage 2 line.
    v.values["Cmb_Storage"] = 0;
    EXPECT_EQ(rows(d, v, {"Amount"}, clerk).size(), 4);    // storage 2 is not the clerk's
    EXPECT_EQ(rows(d, v, {"Amount"}).size(), 5);           // the administrator sees all
    v.values["Cmb_Storage"] = 2;
    // Storage 2 holds only the line of 20 螺母.
    EXPECT_EQ(rows(d, v, {"Amount"}), (QStringList{"20"}));
    EXPECT_TRUE(rows(d, v, {"Amount"}, clerk).isEmpty());    // not even when asked for by name
}

TEST_F(SalesReportsTest, GoodsRankingByMoneyLeavesOutZeroLinesAndKeepsDeletedGoods)
{
    // Goods 9 has no GoodsInfo row, so the ranking lists it under the "(已删除)" name with 2 × 50 =
    // 100.
    bill(2, "2026-03-07 12:00:00", "王五", {{9, 1, 2, 50}});    // goods 9 was deleted since
    const ReportDefinition d = SalesReports::goodsRanking();
    // The query is read unsorted and GoodsName as text, so the ranking's own order and names are
    // checked.
    const auto ranking = [&](const ReportFilterValues &v) {
        const BoundSql sql = d.statement(v, db(), Session{});
        QSqlQuery q = db().exec(sql.sql, sql.params);
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4").arg(q.value("GoodsName").toString()).arg(q.value("Amount").toDouble())
                       .arg(q.value("SalePrice").toDouble()).arg(q.value("TotalMoney").toDouble());
        return out;
    };
    // 螺丝: 10×4 + 20×6 + 1×7 = 167 for 31; 螺母: 5 and −5 sum to 0 (average guarded to 0).
    EXPECT_EQ(ranking({}), (QStringList{QStringLiteral("螺丝 31 %1 167").arg(167.0 / 31), "(已删除) 2 50 100", "螺母 0 0 0"}));
    ReportFilterValues day;
    day.values["Edt_StartDate"] = QDate(2026, 3, 6);
    day.values["Edt_EndDate"] = QDate(2026, 3, 6);
    // Only the Mar 6 bill of 1 at 7 falls in that day.
    EXPECT_EQ(ranking(day), QStringList{"螺丝 1 7 7"});
}

TEST_F(SalesReportsTest, CustomerRankingWithReturnsAndItsTwoDrillDowns)
{
    db().exec("INSERT INTO CustomerInfo (CustomerID, CustomerName, CustomerKind) VALUES (7, '张三', 2), (8, '赵六', 2)");
    // 李四 was deleted after returning goods: the return goes by the name it stored.
    const QVariant day = Database::dateTimeParam(QDateTime(QDate(2026, 3, 9), QTime(9, 0)));
    // Provider 44 has no CustomerInfo row, so 李四's return can only be matched by the stored name.
    db().exec("INSERT INTO StockBill (StockTypeID, StockDate, ProviderID, ProviderName, ShouldPay) VALUES "
              "(2, ?, 7, '张三', 12), (2, ?, 8, '赵六', 99), (2, ?, 44, '李四', 3)", {day, day, day});
    // bill() leaves ShouldReceive empty. These values become the ranking's money, and the Balance
    // is ShouldReceive − ShouldPay: 160 − 12 = 148 and 7 − 3 = 4.
    db().exec("UPDATE ShipmentBill SET ShouldReceive = 160 WHERE CustomerName = '张三'");
    db().exec("UPDATE ShipmentBill SET ShouldReceive = 7 WHERE CustomerName = '李四'");
    bill(1, "2026-03-08 10:00:00", "张三", {{1, 1, 2, 4}});    // another stock-out kind: not in the ranking, in the drill-downs
    const ReportDefinition d = SalesReports::customerRanking();
    // Text columns keep their text and numbers take their shortest form. Rows stay in the
    // statement's order unless the caller sorts them.
    const auto list = [&](const ReportDefinition &def, const ReportFilterValues &v, const QStringList &fields) {
        const BoundSql sql = def.statement(v, db(), Session{});
        QSqlQuery q = db().exec(sql.sql, sql.params);
        QStringList out;
        while (q.next()) {
            QStringList parts;
            for (const QString &f : fields)
                parts << (q.value(f).typeId() == QMetaType::QString ? q.value(f).toString() : QString::number(q.value(f).toDouble()));
            out << parts.join(' ');
        }
        return out;
    };
    // 赵六 returned goods but bought none: not listed.
    EXPECT_EQ(list(d, {}, {"CustomerName", "ShouldReceive", "ShouldPay", "Balance"}), (QStringList{"张三 160 12 148", "李四 7 3 4"}));
    ReportFilterValues drill;
    drill.values["Edt_CustomerName"] = QString("张三");
    drill.values["Edt_StartDate"] = QDate(2026, 3, 1);
    drill.values["Edt_EndDate"] = QDate(2026, 3, 31);
    // The kind 1 bill's line of 2 at 4 = 8 shows up here. The list is sorted because no line order
    // is asserted.
    QStringList lines = list(SalesReports::customerDetail(), drill, {"GoodsName", "Amount", "TotalPrice"});
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"螺丝 10 40", "螺丝 2 8", "螺丝 20 120", "螺母 -5 -15", "螺母 5 15"}));
    // 螺丝 sums 10 + 20 + 2 = 32 and 40 + 120 + 8 = 168. 螺母's 5 and −5 leave 0.
    QStringList perGoods = list(SalesReports::customerSummary(), drill, {"GoodsName", "Amount", "TotalPrice"});
    perGoods.sort();
    EXPECT_EQ(perGoods, (QStringList{"螺丝 32 168", "螺母 0 0"}));
}

TEST_F(SalesReportsTest, MonthlyAndSummaryWithTheSelectedGoodsLines)
{
    // Dated on the first instant of April, so March must not count it.
    bill(2, "2026-04-01 00:00:00", "王五", {{1, 1, 4, 5}});    // the next month
    const auto values = [&](const ReportDefinition &d, const ReportFilterValues &v, const QStringList &fields) {
        return rows(d, v, fields);
    };
    ReportFilterValues march;
    march.values["Cmb_Month"] = QDate(2026, 3, 1);
    // Goods 1: 10 + 20 + 1 = 31 and 40 + 120 + 7 = 167. Goods 2 sums to zero and has no money.
    EXPECT_EQ(values(SalesReports::monthly(), march, {"GoodsID", "Amount", "TotalMoney"}), (QStringList{"1 31 167", "2 0 -"}));
    EXPECT_EQ(SalesReports::monthly().subtitle(march), QStringLiteral("2026年03月"));

    // The summary leaves out goods whose quantity sums to 0; the lines below are the period's sales.
    const ReportDefinition summary = SalesReports::summary();
    ReportFilterValues period;
    period.values["Edt_StartDate"] = QDate(2026, 3, 1);
    period.values["Edt_EndDate"] = QDate(2026, 3, 31);
    EXPECT_EQ(values(summary, period, {"GoodsID", "Amount", "TotalPrice"}), QStringList{"1 31 167"});
    // The lines under goods 1 are 10, 20 and 1 from March. The Apr 1 bill stays out, so the count
    // is 3.
    const BoundSql lines = summary.detailGrid->statement(1, period, db(), Session{});
    QSqlQuery q = db().exec("SELECT COUNT(*), SUM(Amount), SUM(TotalPrice) FROM (" + lines.sql + ") r", lines.params);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 3);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 31);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 167);
}

TEST_F(SalesReportsTest, ChartsReadTheirBarsFromTheDatabase)
{
    // The month's edges: the last evening counts, the next month's first minute does not.
    bill(2, "2026-03-31 23:30:00", "王五", {{2, 1, 3, 10}});
    bill(2, "2026-04-01 00:00:00", "王五", {{1, 1, 1, 99}});
    ReportFilterValues march;
    march.values["Cmb_Month"] = QDate(2026, 3, 1);
    // One point per day of the month, including days without sales.
    const QList<ChartPoint> days = SalesReports::monthly().chartPoints(march, db(), Session{});
    ASSERT_EQ(days.size(), 31);
    QStringList sold;
    for (const ChartPoint &p : days) {
        // Only the days with sales are kept, so the three sale days can be compared in order.
        if (p.value != 0)
            sold << p.label + "=" + QString::number(p.value);
    }
    // Day 5: 10×4 + 20×6 + 5×3 − 5×3; day 6: 1×7; day 31: 3×10.
    EXPECT_EQ(sold, (QStringList{"5=160", "6=7", "31=30"}));

    // Ranking bars: money descending, then name, the first 20; goods codes for a user who may
    // not see names.
    for (int i = 0; i < 25; ++i) {
        // 25 goods named 件00 to 件24. The first three sell at 50, the rest at 1, so ties are broken
        // by name.
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, IsValid) VALUES (?, ?, ?, 1)",
                  {100 + i, QString("件%1").arg(i, 2, 10, QChar('0')), QString("C%1").arg(i)});
        bill(2, "2026-03-10 08:00:00", "王五", {{100 + i, 1, 1, i < 3 ? 50.0 : 1.0}});
    }
    const ReportDefinition ranking = SalesReports::goodsRanking();
    // With no dates all months count: 螺丝 167 + 99 = 266 and 螺母 0 + 30 = 30. 螺丝, 件00–件02, 螺母 and
    // 件03–件17 fill the 20 bars, which is why 件17 is last.
    const QList<ChartPoint> bars = ranking.chartPoints({}, db(), Session{});
    ASSERT_EQ(bars.size(), 20);
    // 螺丝: 167 in March and 99 in April; 螺母: 0 and 30.
    const QList<ChartPoint> first{{"螺丝", 266}, {"件00", 50}, {"件01", 50}, {"件02", 50}, {"螺母", 30}, {"件03", 1}};
    EXPECT_EQ(bars.mid(0, 6), first);
    EXPECT_EQ(bars.last(), (ChartPoint{"件17", 1}));
    // For this user the labels are goods codes, so 螺丝 shows as its code A1.
    db().exec("INSERT INTO UserInfo (UserID, UserName, NotAllowViewGoodName) VALUES (7, '甲', 1)");
    Session hidden;
    hidden.UserID = 7;
    EXPECT_EQ(ranking.chartPoints({}, db(), hidden).at(0).label, "A1");
}

TEST_F(SalesReportsTest, AggregatedReportsCountOnlyTheClerksStorages)
{
    Session clerk;
    clerk.UserID = 5;
    clerk.UserType = 1;
    ReportFilterValues day;
    day.values["Edt_ReportDate"] = QDate(2026, 3, 5);
    // Storage 2 (20 of 螺丝 at 6) is not the clerk's.
    EXPECT_EQ(rows(SalesReports::daily(), day, {"GoodsID", "Amount", "TotalMoney"}, clerk), (QStringList{"1 10 40", "2 0 -"}));
    ReportFilterValues march;
    march.values["Cmb_Month"] = QDate(2026, 3, 1);
    march.values["Edt_StartDate"] = QDate(2026, 3, 1);
    march.values["Edt_EndDate"] = QDate(2026, 3, 31);
    // Goods 1 in March for the clerk: the Mar 5 line of 10 plus the Mar 6 line of 1 makes 11.
    EXPECT_EQ(rows(SalesReports::monthly(), march, {"GoodsID", "Amount"}, clerk), (QStringList{"1 11", "2 0"}));
    EXPECT_EQ(rows(SalesReports::summary(), march, {"GoodsID", "Amount"}, clerk), QStringList{"1 11"});
    // 10 × 4 + 1 × 7 = 47. The storage 2 line at 6 is left out.
    EXPECT_EQ(rows(SalesReports::goodsRanking(), march, {"GoodsID", "TotalMoney"}, clerk), (QStringList{"1 47", "2 0"}));

    // The customer ranking counts whole bills (张三's spans both storages); its drill-downs count lines.
    bill(2, "2026-03-07 12:00:00", "王五", {{1, 2, 1, 9}});
    db().exec("UPDATE ShipmentBill SET ShouldReceive = 9 WHERE CustomerName = '王五'");
    EXPECT_EQ(rows(SalesReports::customerRanking(), march, {"CustomerID"}, clerk).size(), 2);
    EXPECT_EQ(rows(SalesReports::customerRanking(), march, {"CustomerID"}).size(), 3);
    march.values["Edt_CustomerName"] = QString("张三");
    // Only 张三's storage 1 lines count for the clerk: 10 of goods 1, and goods 2's 5 and −5.
    EXPECT_EQ(rows(SalesReports::customerSummary(), march, {"GoodsID", "Amount"}, clerk), (QStringList{"1 10", "2 0"}));
}
