#include "TestDatabase.h"
#include "access/Session.h"
#include "inventory/StockQueries.h"
#include "maintenance/DemoData.h"
#include "reports/MoneyReports.h"
#include "reports/MovementReports.h"

namespace {
QVariant at(const char *text)
{
    return Database::dateTimeParam(QDateTime::fromString(QString::fromLatin1(text), "yyyy-MM-dd HH:mm:ss"));
}
}

// March 2026 over two storages. Partner 1 华东 and department 1 生产部 share the key 1, partner 2
// and department 2 too, so a kind-3/4 receipt or a requisition naming a department must not pass
// for the partner's. The ledger is written by hand with the boundary times; the documents hold
// the lines the lists show.
class MovementReportsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        db().exec("INSERT INTO GoodsType (GoodsTypeID, GoodsTypeName, ParentGoodsTypeID) VALUES (1, '五金', 0)");
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, GoodsTypeID, IsValid) VALUES "
                  "(1, '螺丝', 'A1', 1, 1), (2, '电线', 'B1', 0, 1), (3, '库存件', 'C1', 0, 1), (4, '停用件', 'D1', 0, 0), "
                  "(5, '无库存行', 'E1', 0, 1), (6, '透支件', 'F1', 0, 1)");
        db().exec("INSERT INTO StorageInfo (StorageID, StorageName, LicenseToID) VALUES (1, '一库', '0'), (2, '二库', '99')");
        db().exec("INSERT INTO CustomerInfo (CustomerID, CustomerName, CustomerKind) VALUES (1, '华东', 1), (2, 'O''Neil', 2)");
        db().exec("INSERT INTO DeptInfo (DeptID, DeptName) VALUES (1, '生产部'), (2, '行政部')");
        db().exec("INSERT INTO GoodsStock (GoodsID, StorageID, Amount) VALUES (1, 1, 0), (1, 2, 0), (2, 2, 0), (3, 1, 0), "
                  "(4, 1, 0), (6, 1, 0)");
        struct Row { const char *date; int oper, goods, storage; double amount, price; };
        const Row ledger[] = {
            {"2026-02-10 08:00:00", 1, 1, 1, 10, 5},     // opening
            {"2026-03-01 00:00:00", 11, 1, 1, 20, 8},    // on the start
            {"2026-03-15 10:00:00", 51, 1, 1, -2, 5},    // a check loss: a receipt of −2
            {"2026-03-10 09:00:00", 61, 1, 2, 2, 5},     // transfer in and out
            {"2026-03-10 09:00:00", 62, 1, 1, 2, 5},
            {"2026-03-31 23:59:59", 22, 1, 1, 6, 5},     // on the end
            {"2026-04-01 00:00:00", 11, 1, 1, 100, 1},   // after the end
            {"2026-03-05 10:00:00", 13, 2, 2, 4, 10},
            {"2026-01-05 08:00:00", 1, 3, 1, 7, 2},      // only an opening balance
            {"2026-03-05 10:00:00", 11, 4, 1, 1, 1},     // invalid goods
            {"2026-03-05 10:00:00", 11, 5, 1, 1, 1},     // no balance row
            {"2026-03-02 10:00:00", 23, 6, 1, 4, 3},     // issued without stock: closing −4
        };
        for (const Row &r : ledger)
            db().exec("INSERT INTO StockHistory (OperDate, OperTypeID, PrikeyID, GoodsID, StorageID, Amount, Price) "
                      "VALUES (?, ?, 0, ?, ?, ?, ?)", {at(r.date), r.oper, r.goods, r.storage, r.amount, r.price});

        stockIn(1, 1, "2026-03-01 00:00:00", 1, {{1, 1, 20, 8}});
        stockIn(2, 3, "2026-03-05 10:00:00", 1, {{2, 2, 4, 10}});
        stockIn(3, 4, "2026-03-31 23:00:00", 2, {{1, 1, 1, 5}});
        stockIn(4, 2, "2026-03-20 08:00:00", 2, {{1, 1, 2, 6}, {1, 1, 2, 6}});    // two equal lines
        stockIn(5, 1, "2026-04-01 00:00:00", 1, {{1, 1, 100, 1}});
        stockOut(1, 2, "2026-03-10 09:00:00", 2, "O'Neil", {{1, 1, 6, 5}});
        stockOut(2, 3, "2026-03-02 10:00:00", 1, "生产部", {{6, 1, 4, 3}});
        stockOut(3, 1, "2026-03-31 12:00:00", 1, "华东", {{2, 2, 1, 10}});
    }
    struct Line { int goods, storage; double amount, price; };
    void stockIn(int id, int kind, const char *date, int provider, const QList<Line> &lines)
    {
        db().exec("INSERT INTO StockBill (StockBillID, StockTypeID, StockDate, ProviderID, IsSent) VALUES (?, ?, ?, ?, 0)",
                  {id, kind, at(date), provider});
        for (const Line &l : lines)
            db().exec("INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice, BatchNo) VALUES (?, ?, ?, ?, ?, ?)",
                      {id, l.goods, l.storage, l.amount, l.price, QStringLiteral("PH%1").arg(id)});
    }
    void stockOut(int id, int kind, const char *date, int customer, const char *name, const QList<Line> &lines)
    {
        db().exec("INSERT INTO ShipmentBill (ShipmentBillID, ShipmentTypeID, ShipmentDate, CustomerID, CustomerName) "
                  "VALUES (?, ?, ?, ?, ?)", {id, kind, at(date), customer, QString::fromUtf8(name)});
        for (const Line &l : lines)
            db().exec("INSERT INTO ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (?, ?, ?, ?, ?)",
                      {id, l.goods, l.storage, l.amount, l.price});
    }
    static ReportFilterValues march() { return period(QDate(2026, 3, 1), QDate(2026, 3, 31)); }
    static ReportFilterValues period(QDate from, QDate to)
    {
        ReportFilterValues v;
        v.values["Edt_StartDate"] = from;
        v.values["Edt_EndDate"] = to;
        return v;
    }
    static QString text(const QVariant &value)
    {
        if (value.isNull())
            return "-";
        bool number = false;
        const double d = value.toDouble(&number) + 0.0;    // no "-0"
        return number && value.typeId() != QMetaType::QString ? QString::number(d, 'g', 12) : value.toString();
    }
    // The statement's rows in its order, "value value …" per row (NULL as "-").
    QStringList rows(const ReportDefinition &d, const ReportFilterValues &v, const QStringList &fields, const Session &s = {})
    {
        const BoundSql sql = d.statement(v, db(), s);
        QSqlQuery q = db().exec(sql.sql, sql.params);
        QStringList out;
        while (q.next()) {
            QStringList parts;
            for (const QString &f : fields)
                parts << text(q.value(f));
            out << parts.join(' ');
        }
        return out;
    }
    // The footer sums of the definition, as the grid computes them over the whole result.
    QString footer(const ReportDefinition &d, const ReportFilterValues &v)
    {
        const BoundSql sql = d.statement(v, db(), {});
        QStringList sums;
        for (const QString &f : d.footerSums)
            sums << QStringLiteral("SUM(%1)").arg(f);
        QSqlQuery q = db().exec("SELECT " + sums.join(", ") + " FROM (" + sql.sql + ") r", sql.params);
        QStringList out;
        q.next();
        for (int i = 0; i < d.footerSums.size(); ++i)
            out << text(q.value(i));
        return out.join(' ');
    }
    static Session clerk()
    {
        Session s;
        s.UserID = 5;
        s.UserType = 1;    // 二库 is not the clerk's
        return s;
    }
};

TEST_F(MovementReportsTest, SummaryOpeningReceiptsIssuesAndClosingPerGoods)
{
    const ReportDefinition d = MovementReports::summary();
    const QStringList fields{"GoodsID", "StartAmount", "StartPrice", "StartMoney", "InAmount", "InPrice", "InMoney",
                             "OutAmount", "OutPrice", "OutMoney", "EndAmount", "EndPrice", "EndMoney"};
    // Goods 1: opening 10 at 5; in 20 at 8, the check's −2 at 5 and the transfer's 2 at 5 → 20 for
    // 160; out 6 at 5 and 2 at 5 → 8 for 40; closing 22 at (50 + 160) / 30 = 7. Goods 3 has only
    // its opening; goods 6 ends at −4 with opening + receipts 0, so its closing price is 0. Goods 4
    // (invalid) and 5 (no balance row) are not listed, their ledger rows notwithstanding.
    EXPECT_EQ(rows(d, march(), fields), (QStringList{"1 10 5 50 20 8 160 8 5 40 22 7 154", "2 0 0 0 4 10 40 0 0 0 4 10 40",
                                                     "3 7 2 14 0 0 0 0 0 0 7 2 14", "6 0 0 0 0 0 0 4 3 12 -4 0 0"}));
    EXPECT_EQ(footer(d, march()), "17 64 24 200 12 52 29 208");

    // Rows on the start count in the period, rows before it in the opening only.
    EXPECT_EQ(rows(d, period(QDate(2026, 3, 1), QDate(2026, 3, 1)), fields).first(), "1 10 5 50 20 8 160 0 0 0 30 7 210");
    // The chosen storage: its goods and its ledger rows only.
    ReportFilterValues second = march();
    second.values["Cmb_Storage"] = 2;
    EXPECT_EQ(rows(d, second, fields), (QStringList{"1 0 0 0 2 5 10 0 0 0 2 5 10", "2 0 0 0 4 10 40 0 0 0 4 10 40"}));
    // A clerk counts the storages allowed, and a goods name narrows the list.
    EXPECT_EQ(rows(d, march(), {"GoodsID", "InAmount", "OutAmount"}, clerk()), (QStringList{"1 18 8", "3 0 0", "6 0 4"}));
    ReportFilterValues named = march();
    named.values["Edt_GoodsName"] = QString("螺");
    EXPECT_EQ(rows(d, named, {"GoodsID"}), QStringList{"1"});

    ReportFilterValues empty;
    EXPECT_EQ(d.missingInput(empty), "请选择开始日期！");
    empty.values["Edt_StartDate"] = QDate(2026, 3, 1);
    EXPECT_EQ(d.missingInput(empty), "请选择结束日期！");
}

TEST_F(MovementReportsTest, AllMovementsKeepEqualLinesAndRestrictBothSidesByPartnerOrDepartment)
{
    const ReportDefinition d = MovementReports::allMovements();
    const QStringList fields{"Opertaion", "CName", "GoodsName", "Amount1", "Amount2", "Price", "TotalPrice"};
    EXPECT_EQ(rows(d, march(), fields), (QStringList{"入库 华东 螺丝 20 0 8 160", "出库 生产部 透支件 0 4 3 12",
                                                      "入库 生产部 电线 4 0 10 40", "出库 O'Neil 螺丝 0 6 5 30",
                                                      "入库 O'Neil 螺丝 2 0 6 12", "入库 O'Neil 螺丝 2 0 6 12",
                                                      "出库 华东 电线 0 1 10 10", "入库 行政部 螺丝 1 0 5 5"}));
    EXPECT_EQ(footer(d, march()), "29 11 281");
    // The export's quantity and batch columns carry the line's.
    EXPECT_EQ(rows(d, march(), {"Amount", "BatchNo"}).mid(0, 2), (QStringList{"20 PH1", "4 -"}));

    struct Case { int partner, dept; const char *kind; QStringList expected; };
    const Case cases[] = {
        {1, 0, "", {"入库 华东", "出库 华东"}},    // not the department 1's receipt nor its requisition
        {0, 1, "", {"出库 生产部", "入库 生产部"}},
        {1, 1, "", {"入库 华东", "出库 生产部", "入库 生产部", "出库 华东"}},
        {0, 2, "", {"入库 行政部"}},
        {2, 0, "入库", {"入库 O'Neil", "入库 O'Neil"}},
        {2, 0, "出库", {"出库 O'Neil"}},
    };
    for (const Case &c : cases) {
        ReportFilterValues v = march();
        v.values["Cmb_Partner"] = c.partner;
        v.values["Cmb_Dept"] = c.dept;
        v.values["Cmb_Kind"] = QString::fromUtf8(c.kind);
        EXPECT_EQ(rows(d, v, {"Opertaion", "CName"}), c.expected) << c.partner << " " << c.dept << " " << c.kind;
    }
    ReportFilterValues v = march();
    v.values["Cmb_Storage"] = 2;
    EXPECT_EQ(rows(d, v, {"CName"}), (QStringList{"生产部", "华东"}));
    EXPECT_EQ(rows(d, march(), {"StorageName"}, clerk()).size(), 6);
}

TEST_F(MovementReportsTest, StockInAndStockOutLinesWithKindNameAndStorageFilters)
{
    const ReportDefinition in = MovementReports::stockInLines();
    const QStringList fields{"TypeName", "CName", "StorageName", "Amount", "TotalPrice"};
    EXPECT_EQ(rows(in, march(), fields), (QStringList{"采购收货入库 华东 一库 20 160", "生产产品入库 生产部 二库 4 40",
                                                       "销售退货入库 O'Neil 一库 2 12", "销售退货入库 O'Neil 一库 2 12",
                                                       "领用退货入库 行政部 一库 1 5"}));
    EXPECT_EQ(footer(in, march()), "29 229");
    struct Case { const char *name; int kind; QStringList expected; };
    const Case inCases[] = {
        {"部", 0, {"生产部", "行政部"}},    // departments of kinds 3 and 4
        {"o'n", 0, {"O'Neil", "O'Neil"}},   // a quote, any case
        {"无此单位", 0, {}},                 // matching nothing lists nothing
        {"", 4, {"行政部"}},
    };
    for (const Case &c : inCases) {
        ReportFilterValues v = march();
        v.values["Edt_CName"] = QString::fromUtf8(c.name);
        v.values["Cmb_Kind"] = c.kind;
        EXPECT_EQ(rows(in, v, {"CName"}), c.expected) << c.name;
    }

    const ReportDefinition out = MovementReports::stockOutLines();
    EXPECT_EQ(rows(out, march(), fields), (QStringList{"领用出库 生产部 一库 4 12", "销售提货出库 O'Neil 一库 6 30",
                                                        "采购退货出库 华东 二库 1 10"}));
    EXPECT_EQ(footer(out, march()), "11 52");
    const Case outCases[] = {{"部", 0, {"生产部"}}, {"", 1, {"华东"}}, {"O'", 2, {"O'Neil"}}};
    for (const Case &c : outCases) {
        ReportFilterValues v = march();
        v.values["Edt_CName"] = QString::fromUtf8(c.name);
        v.values["Cmb_Kind"] = c.kind;
        EXPECT_EQ(rows(out, v, {"CName"}), c.expected) << c.name;
    }
    EXPECT_EQ(rows(out, march(), {"CName"}, clerk()), (QStringList{"生产部", "O'Neil"}));
}

TEST_F(MovementReportsTest, CustomerMovementsAreThePartnersOwnNotTheSameKeysDepartment)
{
    const ReportDefinition d = MovementReports::customerMovements();
    const QStringList fields{"TypeName", "GoodsName", "Amount", "Price", "TotalPrice"};
    ReportFilterValues v;
    v.values["Edt_Customer"] = 1;
    // Receipts by goods then newest first, then issues; department 1's receipt and requisition
    // are not partner 1's.
    EXPECT_EQ(rows(d, v, fields), (QStringList{"入库 螺丝 100 1 100", "入库 螺丝 20 8 160", "出库 电线 1 10 10"}));
    v.values["Edt_Customer"] = 2;
    v.values["Edt_StartDate"] = QDate(2026, 3, 11);
    EXPECT_EQ(rows(d, v, {"TypeName", "CustomerName", "Amount"}), (QStringList{"入库 O'Neil 2", "入库 O'Neil 2"}));
    EXPECT_EQ(footer(d, v), "4 24");
    v.values["Edt_Customer"] = 0;
    EXPECT_TRUE(rows(d, v, fields).isEmpty());
}

TEST_F(MovementReportsTest, FinancialAnalysisElevenKindRowsWithTheNetInTheBalanceFooter)
{
    const ReportDefinition d = MoneyReports::financialAnalysis();
    const QStringList fields{"TypeName", "Income", "Payout", "Balance"};
    // Unsent bills count; a kind without lines keeps empty cells.
    EXPECT_EQ(rows(d, march(), fields),
              (QStringList{"采购收货入库 - 160 -160", "销售退货入库 - 24 -24", "生产产品入库 - 40 -40", "领用退货入库 - 5 -5",
                           "借货入库 - - -", "借出还入 - - -", "采购退货出库 10 - 10", "销售提货出库 30 - 30",
                           "领用出库 12 - 12", "借货出库 - - -", "借入还出 - - -"}));
    EXPECT_EQ(footer(d, march()), "52 229 -177");
    // Both dates empty: every bill ever (the April purchase too).
    EXPECT_EQ(rows(d, {}, fields).first(), "采购收货入库 - 260 -260");
    EXPECT_EQ(footer(d, period(QDate(2026, 4, 1), QDate(2026, 4, 1))), "- 100 -100");
    // A clerk's money leaves out 二库's lines.
    const BoundSql sql = d.statement(march(), db(), clerk());
    QSqlQuery q = db().exec("SELECT SUM(Balance) FROM (" + sql.sql + ") r", sql.params);
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), -177 - (-40) - 10);
}

// On generated data the summary's closing quantity per goods, over a period ending today, is the
// stock summary's quantity.
class MovementSummaryDemoTest : public DbTest
{
};

TEST_F(MovementSummaryDemoTest, ClosingQuantityEqualsTheStockSummary)
{
    DemoOptions options;
    options.goods = 40;
    options.storages = 3;
    options.bills = 300;
    options.seed = 11;
    options.firstDate = QDate::currentDate().addDays(-400);
    options.days = 400;
    DemoData::generate(db(), options);

    const Session admin;
    QHash<int, double> stock;
    const BoundSql summary = StockQueries(db(), admin).summary({});
    QSqlQuery s = db().exec(summary.sql, summary.params);
    while (s.next())
        stock.insert(s.value("GoodsID").toInt(), s.value("Amount").toDouble());

    ReportFilterValues v;
    v.values["Edt_StartDate"] = QDate::currentDate().addDays(-100);
    v.values["Edt_EndDate"] = QDate::currentDate();
    const BoundSql movement = MovementReports::summary().statement(v, db(), admin);
    QSqlQuery m = db().exec(movement.sql, movement.params);
    int compared = 0;
    int moved = 0;
    while (m.next()) {
        const int goods = m.value("GoodsID").toInt();
        ASSERT_TRUE(stock.contains(goods)) << goods;
        EXPECT_NEAR(m.value("EndAmount").toDouble(), stock.value(goods), 1e-4) << goods;
        if (m.value("InAmount").toDouble() != 0 || m.value("OutAmount").toDouble() != 0)
            ++moved;
        ++compared;
    }
    EXPECT_EQ(compared, stock.size());
    EXPECT_GT(moved, 0);
}
