#include "ReportRows.h"
#include "TestDatabase.h"
#include "access/LoginService.h"
#include "access/Session.h"
#include "app/AppContext.h"
#include "data/Ini.h"
#include "reference/DepartmentService.h"
#include "reference/GoodsItems.h"
#include "reference/GoodsSettings.h"
#include "reference/GoodsTypes.h"
#include "reference/Partners.h"
#include "reference/StorageService.h"
#include "reports/ProductionReports.h"
#include "reports/RequisitionReports.h"
#include "stockin/StockInBillService.h"
#include "stockout/ShipmentBillService.h"

// The statements' rows and footers, and the filter values the tests give.
class RequisitionTest : public DbTest
{
protected:
    struct Line { int goods, storage; double amount, price; };

    int stockOut(int kind, const char *date, int dept, const QString &name, const QList<Line> &lines)
    {
        double total = 0;
        for (const Line &l : lines)
            total += l.amount * l.price;
        const int id = int(db().insertReturningId(
            "INSERT INTO ShipmentBill (ShipmentTypeID, ShipmentDate, CustomerID, CustomerName, ShouldReceive, IsSent) "
            "VALUES (?, ?, ?, ?, ?, 0)",
            "ShipmentBillID", {kind, when(date), dept, name, total}));
        for (const Line &l : lines)
            db().exec("INSERT INTO ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (?, ?, ?, ?, ?)",
                      {id, l.goods, l.storage, l.amount, l.price});
        return id;
    }
    void stockIn(int kind, const char *date, int provider, const QString &typed, const QList<Line> &lines)
    {
        const qint64 id = db().insertReturningId(
            "INSERT INTO StockBill (StockTypeID, StockDate, ProviderID, ProviderName) VALUES (?, ?, ?, ?)", "StockBillID",
            {kind, when(date), provider, typed});
        for (const Line &l : lines)
            db().exec("INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice, ProduceDate) "
                      "VALUES (?, ?, ?, ?, ?, ?)",
                      {id, l.goods, l.storage, l.amount, l.price, when("2026-02-27 00:00:00")});
    }
    static QVariant when(const char *date)
    {
        return Database::dateTimeParam(QDateTime::fromString(QString::fromLatin1(date), "yyyy-MM-dd HH:mm:ss"));
    }

    static ReportFilterValues march()
    {
        ReportFilterValues v;
        v.values["Edt_StartDate"] = QDate(2026, 3, 1);
        v.values["Edt_EndDate"] = QDate(2026, 3, 31);
        return v;
    }
    static ReportFilterValues with(ReportFilterValues v, const QString &name, const QVariant &value)
    {
        v.values[name] = value;
        return v;
    }

    // The rows in the statement's order (it orders the rankings and department lists), or sorted
    // when it sets none.
    QStringList rows(const BoundSql &sql, const QStringList &fields, bool sorted)
    {
        QStringList out = reportRows(db(), sql, fields);
        if (sorted)
            out.sort();
        return out;
    }
    QStringList rows(const ReportDefinition &d, const ReportFilterValues &v, const QStringList &fields,
                     const Session &s = {})
    {
        return rows(d.statement(v, db(), s), fields, !d.statement(v, db(), s).sql.contains("ORDER BY"));
    }
    QStringList lines(const ReportDefinition &d, int goods, const ReportFilterValues &v, const QStringList &fields)
    {
        return rows(d.detailGrid->statement(goods, v, db(), Session{}), fields, true);
    }
    // The footer's totals of the summed fields, as the grid adds them up.
    QString footer(const BoundSql &sql, const QStringList &sums)
    {
        QStringList parts;
        for (const QString &f : sums)
            parts << QStringLiteral("SUM(r.%1) AS %1").arg(f);
        return rows(BoundSql{"SELECT " + parts.join(", ") + " FROM (" + sql.sql + ") r", sql.params}, sums, false).value(0);
    }
    QString footer(const ReportDefinition &d, const ReportFilterValues &v)
    {
        return footer(d.statement(v, db(), Session{}), d.footerSums);
    }

    static Session clerk()
    {
        Session s;
        s.UserID = 5;
        s.UserType = 1;
        return s;
    }
};

// March 2026 of a small works: requisitions (stock-out kind 3) of three departments, one typed
// by hand, on the month's edges; production receipts (stock-in kind 3) of departments whose ids
// are also a supplier's; and the documents of other kinds that must not count.
//
// Departments 1 装配车间, 2 机加车间, 3 质检部, 7 包装车间; supplier 7 华东五金.
// Goods 1 螺丝 (type 金属 under 原料), 2 螺母 (原料), 3 胶水 (辅料), 4 成品A.
// Storage 1 一库 for everyone, 2 二库 not for the clerk.
class RequisitionReportsTest : public RequisitionTest
{
protected:
    void SetUp() override
    {
        RequisitionTest::SetUp();
        if (IsSkipped())
            return;
        db().exec("INSERT INTO GoodsType (GoodsTypeID, GoodsTypeName, ParentGoodsTypeID) VALUES "
                  "(1, '原料', 0), (2, '金属', 1), (3, '辅料', 0)");
        db().exec("INSERT INTO GoodsUnit (GoodsUnitID, GoodsUnitName) VALUES (1, '个')");
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, GoodsTypeID, GoodsUnitID, Model, IsValid) VALUES "
                  "(1, '螺丝', 'A1', 2, 1, 'M6', 1), (2, '螺母', 'A2', 1, 1, 'M8', 1), (3, '胶水', 'B1', 3, 0, '', 1), "
                  "(4, '成品A', 'P1', 0, 1, '', 1)");
        db().exec("INSERT INTO StorageInfo (StorageID, StorageName, LicenseToID) VALUES (1, '一库', '0'), (2, '二库', '99')");
        db().exec("INSERT INTO DeptInfo (DeptID, DeptName, ParentDeptID) VALUES "
                  "(1, '装配车间', 0), (2, '机加车间', 0), (3, '质检部', 0), (7, '包装车间', 0)");
        db().exec("INSERT INTO CustomerInfo (CustomerID, CustomerName, CustomerKind) VALUES (7, '华东五金', 1)");

        stockOut(3, "2026-02-28 23:59:59", 1, "装配车间", {{3, 1, 1, 7}});
        const int first = stockOut(3, "2026-03-01 00:00:00", 1, "装配车间", {{1, 1, 10, 2}, {3, 1, 2, 5}});
        db().exec("UPDATE ShipmentBill SET ReportCustomField1 = 'PO-77' WHERE ShipmentBillID = ?", {first});
        stockOut(3, "2026-03-15 10:00:00", 1, "装配车间", {{1, 2, 5, 4}});
        stockOut(3, "2026-03-15 16:00:00", 2, "机加车间", {{2, 1, 4, 1.5}});
        stockOut(3, "2026-03-20 09:00:00", 9, "机加车间", {{3, 1, 1, 2}});             // the same name, another id
        stockOut(3, "2026-03-20 11:00:00", 2, "机加车间", {{2, 1, 2, 1}, {2, 1, -2, 1}});    // sums to 0
        stockOut(3, "2026-03-31 23:30:00", 0, "临时'组", {{2, 1, 6, 1}});               // typed, with a quote
        stockOut(3, "2026-04-01 00:00:00", 2, "机加车间", {{1, 1, 1, 100}});
        stockOut(2, "2026-03-15 12:00:00", 0, "零售客户", {{1, 1, 50, 9}});            // a sale
        stockIn(4, "2026-03-20 15:00:00", 1, "", {{1, 1, 3, 2}});                     // a requisition return

        stockIn(3, "2026-02-28 23:00:00", 7, "", {{4, 1, 7, 3}});
        stockIn(3, "2026-03-01 08:00:00", 7, "", {{4, 1, 100, 3}});
        stockIn(3, "2026-03-10 10:00:00", 0, "外协组", {{4, 1, 10, 0}, {1, 1, 20, 2}});
        stockIn(3, "2026-03-31 20:00:00", 1, "", {{4, 2, 50, 4}});
        stockIn(3, "2026-04-01 00:00:00", 7, "", {{4, 1, 999, 1}});
        stockIn(1, "2026-03-05 10:00:00", 7, "", {{4, 1, 5, 2}});                     // a purchase from supplier 7
    }

};

TEST_F(RequisitionReportsTest, DailyAndMonthlyPerGoodsOnTheEdgesOfTheirDays)
{
    const ReportDefinition daily = RequisitionReports::daily();
    EXPECT_EQ(daily.missingInput({}), "请选择报表日期!");
    const QStringList fields{"GoodsName", "GoodsUnitName", "Amount", "AvePrice", "TotalMoney"};
    const auto day = [](int month, int d) {
        ReportFilterValues v;
        v.values["Edt_ReportDate"] = QDate(2026, month, d);
        return v;
    };
    EXPECT_EQ(rows(daily, day(3, 15), fields), (QStringList{"螺丝 个 5 4 20", "螺母 个 4 1.5 6"}));
    // The last half hour of the day counts; a goods whose lines sum to 0 has price 0 and no money.
    EXPECT_EQ(rows(daily, day(3, 31), fields), QStringList{"螺母 个 6 1 6"});
    EXPECT_EQ(rows(daily, day(3, 20), fields), (QStringList{"胶水 - 1 2 2", "螺母 个 0 0 -"}));
    EXPECT_EQ(rows(daily, day(4, 1), fields), QStringList{"螺丝 个 1 100 100"});
    EXPECT_EQ(footer(daily, day(3, 20)), "1 2");

    const ReportDefinition monthly = RequisitionReports::monthly();
    ReportFilterValues month;
    month.values["Cmb_Month"] = QDate(2026, 3, 1);
    // 螺丝 10×2 + 5×4; 螺母 4×1.5 + 6×1 + 2 − 2; 胶水 2×5 + 1×2. Not the sale, the return, Feb 28 or Apr 1.
    EXPECT_EQ(rows(monthly, month, fields),
              (QStringList{"胶水 - 3 4 12", QString("螺丝 个 15 %1 40").arg(40.0 / 15), "螺母 个 10 1.2 12"}));
    EXPECT_EQ(footer(monthly, month), "28 64");
    EXPECT_EQ(monthly.subtitle(month), "2026年03月");
    // The clerk does not see 二库's line.
    EXPECT_EQ(rows(monthly, month, {"GoodsName", "Amount", "TotalMoney"}, clerk()),
              (QStringList{"胶水 3 12", "螺丝 10 20", "螺母 10 12"}));
}

TEST_F(RequisitionReportsTest, SummaryWithTheGoodsLinesItCounted)
{
    const ReportDefinition d = RequisitionReports::summary();
    EXPECT_EQ(rows(d, march(), {"GoodsName", "GoodsTypeName", "Amount", "Price", "TotalPrice"}),
              (QStringList{"胶水 辅料 3 4 12", QString("螺丝 金属 15 %1 40").arg(40.0 / 15), "螺母 原料 10 1.2 12"}));
    EXPECT_EQ(footer(d, march()), "28 64");
    // No dates: every requisition, the edges' neighbours too.
    EXPECT_EQ(rows(d, {}, {"GoodsName", "Amount", "TotalPrice"}), (QStringList{"胶水 4 19", "螺丝 16 140", "螺母 10 12"}));

    const QStringList fields{"CustomerName", "Amount", "Price", "TotalPrice"};
    EXPECT_EQ(lines(d, 1, march(), fields), (QStringList{"装配车间 10 2 20", "装配车间 5 4 20"}));
    EXPECT_EQ(footer(d.detailGrid->statement(2, march(), db(), Session{}), d.detailGrid->footerSums), "10 12");
    EXPECT_EQ(lines(d, 2, march(), fields),
              (QStringList{"临时'组 6 1 6", "机加车间 -2 1 -2", "机加车间 2 1 2", "机加车间 4 1.5 6"}));
}

TEST_F(RequisitionReportsTest, DetailFilters)
{
    const ReportDefinition d = RequisitionReports::detail();
    const auto count = [&](const ReportFilterValues &v, const Session &s = {}) { return rows(d, v, {"DetailID"}, s).size(); };
    EXPECT_EQ(count({}), 10);    // both dates empty at first: every requisition line
    EXPECT_EQ(count(march()), 8);
    EXPECT_EQ(footer(d, march()), "28 64");
    EXPECT_EQ(rows(d, with(march(), "Cmb_Storage", 2), {"StorageName", "CustomerName", "GoodsName", "Amount", "TotalPrice"}),
              QStringList{"二库 装配车间 螺丝 5 20"});
    EXPECT_EQ(count(march(), clerk()), 7);

    // A parent type takes its whole subtree, a leaf only itself.
    EXPECT_EQ(count(with(march(), "Cmb_GoodsType", 1)), 6);
    EXPECT_EQ(rows(d, with(march(), "Cmb_GoodsType", 2), {"GoodsTypeName", "Amount"}), (QStringList{"金属 10", "金属 5"}));
    EXPECT_EQ(count(with(march(), "Cmb_GoodsType", 3)), 2);

    // Department and keyword: parts of the text, any case, a quote or a wildcard as typed.
    EXPECT_EQ(count(with(march(), "Edt_DeptName", "机加")), 4);
    EXPECT_EQ(rows(d, with(march(), "Edt_DeptName", "时'"), {"CustomerName", "Amount"}), QStringList{"临时'组 6"});
    EXPECT_EQ(count(with(march(), "Edt_DeptName", "%")), 0);
    EXPECT_EQ(rows(d, with(march(), "Edt_Keyword", "po-7"), {"GoodsName", "ReportCustomField1"}),
              (QStringList{"胶水 PO-77", "螺丝 PO-77"}));
    EXPECT_EQ(count(with(march(), "Edt_Keyword", "胶")), 2);
    EXPECT_EQ(count(with(march(), "Edt_Keyword", "B1")), 2);
}

TEST_F(RequisitionReportsTest, GoodsRankingByMoneyThenName)
{
    const ReportDefinition d = RequisitionReports::goodsRanking();
    // 胶水 and 螺母 both 12: the name decides.
    EXPECT_EQ(rows(d, march(), {"GoodsName", "Amount", "SalePrice", "TotalMoney"}),
              (QStringList{QString("螺丝 15 %1 40").arg(40.0 / 15), "胶水 3 4 12", "螺母 10 1.2 12"}));
    EXPECT_EQ(footer(d, march()), "28 64");
    const QList<ChartPoint> bars = d.chartPoints(march(), db(), Session{});
    EXPECT_EQ(bars, (QList<ChartPoint>{{"螺丝", 40}, {"胶水", 12}, {"螺母", 12}}));
}

TEST_F(RequisitionReportsTest, DepartmentSummaryByNameWithIdleDepartmentsAndItsBreakdown)
{
    const ReportDefinition d = RequisitionReports::departmentSummary();
    // 机加车间 of ids 2 and 9 is one row; the typed 临时'组 has its row; 质检部 and 包装车间
    // requisitioned nothing and are listed without numbers.
    const QStringList fields{"CustomerName", "Amount", "TotalPrice", "CustomerID"};
    EXPECT_EQ(rows(d, march(), fields),
              (QStringList{"临时'组 6 6 0", "包装车间 - - 7", "机加车间 5 8 9", "装配车间 17 50 1", "质检部 - - 3"}));
    EXPECT_EQ(footer(d, march()), "28 64");
    EXPECT_EQ(rows(d, with(march(), "Edt_DeptName", "车间"), {"CustomerName", "Amount"}),
              (QStringList{"包装车间 -", "机加车间 5", "装配车间 17"}));
    // A department idle in one period is not in another.
    EXPECT_EQ(rows(d, {}, {"CustomerName", "TotalPrice"}),
              (QStringList{"临时'组 6", "包装车间 -", "机加车间 108", "装配车间 57", "质检部 -"}));

    // 分类明细 takes the row's name and the period searched; its totals are the row's.
    ASSERT_EQ(d.drills.size(), 1);
    const ReportDefinition byType = d.drills.first().target();
    const auto breakdown = [&](const QString &dept) {
        ReportRow row{{"CustomerName", dept}};
        const ReportFilterValues v = d.drills.first().values(row, march());
        return rows(byType, v, {"GoodsTypeName", "Amount", "TotalPrice"});
    };
    EXPECT_EQ(breakdown("装配车间"), (QStringList{"辅料 2 10", "金属 15 40"}));
    EXPECT_EQ(breakdown("机加车间"), (QStringList{"原料 4 6", "辅料 1 2"}));
    EXPECT_EQ(breakdown("临时'组"), QStringList{"原料 6 6"});
    EXPECT_TRUE(breakdown("质检部").isEmpty());
}

TEST_F(RequisitionReportsTest, DepartmentRankingWithShares)
{
    const ReportDefinition d = RequisitionReports::departmentRanking();
    const QStringList fields{"CustomerName", "ShouldReceive", "Percent"};
    // 50, 8 and 6 of 64.
    EXPECT_EQ(rows(d, march(), fields), (QStringList{"装配车间 50 78.125", "机加车间 8 12.5", "临时'组 6 9.375"}));
    EXPECT_EQ(footer(d.statement(march(), db(), Session{}), {"ShouldReceive", "Percent"}), "64 100");
    // The clerk: 装配车间's 二库 line left out, the shares of what he sees.
    EXPECT_EQ(rows(d, march(), fields, clerk()), (QStringList{"装配车间 30 68.1818", "机加车间 8 18.1818", "临时'组 6 13.6364"}));

    // Equal money goes by name; a total of 0 gives shares of 0.
    stockOut(3, "2026-05-02 10:00:00", 0, "乙组", {{1, 1, 3, 1}});
    stockOut(3, "2026-05-03 10:00:00", 0, "甲组", {{1, 1, 1, 3}});
    stockOut(3, "2026-05-04 10:00:00", 0, "丙组", {{1, 1, -2, 3}});
    ReportFilterValues may = with(with({}, "Edt_StartDate", QDate(2026, 5, 1)), "Edt_EndDate", QDate(2026, 5, 31));
    EXPECT_EQ(rows(d, may, fields), (QStringList{"乙组 3 0", "甲组 3 0", "丙组 -6 0"}));
    EXPECT_TRUE(rows(d, with(may, "Edt_StartDate", QDate(2026, 6, 1)), fields).isEmpty());
}

TEST_F(RequisitionReportsTest, DepartmentGoodsSummary)
{
    const ReportDefinition d = RequisitionReports::departmentGoods();
    EXPECT_EQ(rows(d, march(), {"DeptName", "GoodsName", "Modal", "Amount", "TotalMoney"}),
              (QStringList{"临时'组 螺母 M8 6 6", "机加车间 胶水  1 2", "机加车间 螺母 M8 4 6", "装配车间 胶水  2 10",
                           "装配车间 螺丝 M6 15 40"}));
    EXPECT_EQ(footer(d, march()), "28 64");
    EXPECT_EQ(rows(d, with(march(), "Edt_DeptName", "装配"), {"GoodsName", "Amount"}), (QStringList{"胶水 2", "螺丝 15"}));
}

TEST_F(RequisitionReportsTest, ProductionSummaryPerGoodsAndDepartment)
{
    const ReportDefinition d = ProductionReports::summary();
    const QStringList fields{"GoodsName", "Amount", "Price", "TotalPrice"};
    // 成品A: 100×3 (Mar 1, 08:00) + 10×0 + 50×4 (Mar 31, 20:00); not Feb 28, Apr 1 or the purchase.
    EXPECT_EQ(rows(d, march(), fields), (QStringList{"成品A 160 3.125 500", "螺丝 20 2 40"}));
    EXPECT_EQ(footer(d, march()), "180 540");
    EXPECT_EQ(rows(d, with(march(), "Cmb_Dept", 7), fields), QStringList{"成品A 100 3 300"});
    EXPECT_EQ(rows(d, with(march(), "Cmb_Dept", 1), fields), QStringList{"成品A 50 4 200"});
    EXPECT_EQ(rows(d, march(), {"GoodsName", "Amount"}, clerk()), (QStringList{"成品A 110", "螺丝 20"}));

    // The lines below: the goods's production of the period and department; a price of 0 leaves
    // the money empty. The department is the list's, not supplier 7's, else the typed one.
    const QStringList lineFields{"DeptName", "StorageName", "Amount", "Price", "TotalPrice"};
    EXPECT_EQ(lines(d, 4, march(), lineFields),
              (QStringList{"包装车间 一库 100 3 300", "外协组 一库 10 0 -", "装配车间 二库 50 4 200"}));
    EXPECT_EQ(lines(d, 4, with(march(), "Cmb_Dept", 7), lineFields), QStringList{"包装车间 一库 100 3 300"});
}

TEST_F(RequisitionReportsTest, ProductionDetailFilters)
{
    const ReportDefinition d = ProductionReports::detail();
    const QStringList fields{"GoodsName", "DeptName", "Amount", "TotalPrice"};
    EXPECT_EQ(rows(d, {}, fields).size(), 6);    // both dates empty at first: every production line
    EXPECT_EQ(rows(d, march(), fields),
              (QStringList{"成品A 包装车间 100 300", "成品A 外协组 10 0", "成品A 装配车间 50 200", "螺丝 外协组 20 40"}));
    EXPECT_EQ(rows(d, with({}, "Cmb_Dept", 7), {"Amount"}), (QStringList{"100", "7", "999"}));
    EXPECT_EQ(rows(d, with(march(), "Edt_GoodsName", "品"), {"Amount"}), (QStringList{"10", "100", "50"}));
    EXPECT_TRUE(rows(d, with(march(), "Edt_GoodsName", "%"), fields).isEmpty());
}

// The bills as the editors save them: a department and a supplier that got the same key, a
// production receipt and a requisition of the department, and its return (stock-in kind 4).
TEST_F(RequisitionTest, BillsSavedByTheEditorsNameTheirDepartment)
{
    Session admin;
    LoginService login(db(), 1);
    login.loginUsers();
    ASSERT_TRUE(login.openSession(QStringLiteral("Admin"), admin));
    const int store = StorageService(db(), admin).save({0, QStringLiteral("总仓"), QStringLiteral("01"), {}, {0}});
    GoodsTypes types(db(), admin);
    const int hardware = types.addChild(0);
    types.rename(hardware, QStringLiteral("五金"));
    const auto goods = [&](const QString &name) {
        GoodsItems items(db());
        GoodsRecord record = items.newRecord(hardware);
        record.set(QStringLiteral("GoodsName"), name);
        return items.save(record, GoodsSettings{}, admin);
    };
    const int bolt = goods(QStringLiteral("螺栓")), frame = goods(QStringLiteral("机架"));
    const int dept = DepartmentService(db(), admin).save({0, QStringLiteral("总装车间"), {}, {}, 0});
    PartnerRecord supplier;
    supplier.kind = PartnerKind::Supplier;
    supplier.customerName = QStringLiteral("同号供应商");
    Partners(db(), admin).save(supplier);
    db().exec("UPDATE CustomerInfo SET CustomerID = ? WHERE CustomerID = ?", {dept, supplier.customerId});

    const QDate day(2026, 5, 6);
    const auto line = [&](int goodsId, double amount, double price) {
        BillLine l;
        l.goodsId = goodsId;
        l.storageId = store;
        l.amount = amount;
        l.unitPrice = price;
        return l;
    };
    const auto receive = [&](int kind, int provider, const QString &name, const BillLine &l) {
        StockInBillService service(db(), admin);
        StockInBill bill = service.newBill(kind, day);
        bill.providerId = provider;
        bill.providerName = name;
        bill.storageId = store;
        bill.lines = {l};
        service.save(bill, service.rules(Ini(QString()), DecimalSettings{}), day);
    };
    receive(1, dept, QStringLiteral("同号供应商"), line(bolt, 100, 2));
    receive(3, dept, QStringLiteral("总装车间"), line(frame, 20, 5));
    receive(4, dept, QStringLiteral("总装车间"), line(bolt, 5, 2));
    ShipmentBillService shipments(db(), admin);
    ShipmentBill requisition = shipments.newBill(3, day);
    requisition.customerId = dept;
    requisition.customerName = QStringLiteral("总装车间");
    requisition.lines = {line(bolt, 30, 2)};
    shipments.save(requisition, shipments.rules(Ini(QString()), DecimalSettings{}), day);

    EXPECT_EQ(rows(ProductionReports::detail(), {}, {"GoodsName", "DeptName", "Amount", "TotalPrice"}),
              QStringList{"机架 总装车间 20 100"});
    EXPECT_EQ(rows(ProductionReports::summary(), with({}, "Cmb_Dept", dept), {"GoodsName", "Amount"}), QStringList{"机架 20"});
    const ReportDefinition summary = RequisitionReports::departmentSummary();
    EXPECT_EQ(rows(summary, {}, {"CustomerName", "Amount", "TotalPrice", "CustomerID"}),
              QStringList{QString("总装车间 30 60 %1").arg(dept)});
    const ReportFilterValues drilled = summary.drills.first().values({{"CustomerName", "总装车间"}}, {});
    EXPECT_EQ(rows(summary.drills.first().target(), drilled, {"GoodsTypeName", "Amount", "TotalPrice"}),
              QStringList{"五金 30 60"});
    EXPECT_EQ(rows(RequisitionReports::departmentRanking(), {}, {"CustomerName", "ShouldReceive", "Percent"}),
              QStringList{"总装车间 60 100"});
}
