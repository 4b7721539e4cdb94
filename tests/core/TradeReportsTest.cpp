#include "TestDatabase.h"
#include "access/LoginService.h"
#include "access/Session.h"
#include "access/UserService.h"
#include "app/AppContext.h"
#include "data/DbError.h"
#include "data/Ini.h"
#include "data/StorageAccess.h"
#include "reference/GoodsItems.h"
#include "reference/GoodsSettings.h"
#include "reference/GoodsTypes.h"
#include "reference/Partners.h"
#include "reference/StorageService.h"
#include "reference/UnitService.h"
#include "reports/ReportRegistry.h"
#include "reports/SalesReports.h"
#include "stockin/StockInBillService.h"
#include "stockout/ShipmentBillService.h"
#include <cmath>
#include <source_location>

// The purchase and sales report screens over a small company entered through the services: the
// tables below are worked out by hand from the bills of SetUp.
namespace {

// A number as the tables write it: to the money's 4 decimals, without trailing zeros.
QString number(double value)
{
    const double rounded = std::round(value * 10000) / 10000;
    return QString::number(rounded == 0 ? 0.0 : rounded, 'g', 12);
}

// One value of a row: dates "MM-dd HH:mm" (a text on SQLite, a timestamp on PostgreSQL), NULL "-".
QString cell(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("-");
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
        return Database::toDateTime(value).toString(QStringLiteral("MM-dd HH:mm"));
    if (value.typeId() == QMetaType::QString) {
        const QDateTime when = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return when.isValid() ? when.toString(QStringLiteral("MM-dd HH:mm")) : value.toString();
    }
    return number(value.toDouble());
}

ReportFilterValues period(QDate from, QDate to)
{
    ReportFilterValues v;
    v.values[QStringLiteral("Edt_StartDate")] = from;
    v.values[QStringLiteral("Edt_EndDate")] = to;
    return v;
}

ReportFilterValues with(ReportFilterValues v, const QString &filter, const QVariant &value)
{
    v.values[filter] = value;
    return v;
}

const QDate kMarch1(2026, 3, 1), kMarch31(2026, 3, 31), kApril1(2026, 4, 1), kApril30(2026, 4, 30);
const ReportFilterValues kMarch = period(kMarch1, kMarch31);
const ReportFilterValues kApril = period(kApril1, kApril30);
const ReportFilterValues kAllDates;

// What a screen lists: its rows and, below them, the sums of its footer fields.
struct Expected
{
    QStringList rows;
    QString footer;
};

// A screen of the report menu with the columns its tables give; ranked screens are compared in
// their order, the others in any.
struct Screen
{
    ReportDefinition definition;
    QStringList fields;
    bool ranked = false;
};

Screen menuScreen(const QString &name, const QStringList &fields, bool ranked = false)
{
    const ReportEntry *entry = ReportRegistry::find(name);
    return {entry ? entry->define() : ReportDefinition{}, fields, ranked};
}

// Company: storages 总仓 (everybody) and 分仓 (the administrator only), a clerk, goods 螺丝 and 螺母
// (五金, 个) and 电线 (电料, 米), suppliers 华东五金 and 旧供应商, customers 张三, O'Neil 100% and 李四.
//
//  date         kind              partner       lines (storage amount × price)
//  03-02        purchase          华东五金      螺丝 总仓 100×2, 电线 分仓 50×3     (350)
//  03-05        sale              张三          螺丝 总仓 30×4, 电线 分仓 10×6      (180)
//  03-05        sale              O'Neil 100%   螺丝 总仓 10×5                      (50)
//  03-10        borrowed in (5)   华东五金      螺丝 总仓 10×1.5
//  03-12        lent out (4)      O'Neil 100%   螺母 总仓 5×1.2
//  03-15        purchase return   华东五金      螺丝 总仓 8×2
//  03-20        sales return      张三          螺丝 总仓 5×4                       (20)
//  03-31 23:30  purchase          旧供应商      螺母 总仓 40×0.5                    (20)
//  03-31 23:30  sale              李四          螺母 总仓 20×1                      (20)
//  04-01 00:00  purchase          华东五金      螺丝 分仓 60×2.5                    (150)
//  04-01 00:00  sale              张三          螺丝 分仓 20×4.5                    (90)
//  04-15        sale              O'Neil 100%   电线 分仓 5×7                       (35)
//
// 旧供应商 and 李四 are deleted afterwards; May has nothing.
class TradeReportsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        LoginService login(db(), 1);
        login.loginUsers();    // the administrator of a new database
        ASSERT_TRUE(login.openSession(QStringLiteral("Admin"), admin));
        UserRecord clerkRecord;
        clerkRecord.userName = QStringLiteral("店员");
        clerkRecord.loginName = QStringLiteral("clerk");
        UserService(db(), admin).save(clerkRecord);
        ASSERT_TRUE(login.openSession(QStringLiteral("clerk"), clerk));
        ASSERT_EQ(clerk.UserType, 1);

        StorageService storages(db(), admin);
        mainStorage = storages.save({0, QStringLiteral("总仓"), QStringLiteral("01"), {}, {0}});
        branchStorage = storages.save({0, QStringLiteral("分仓"), QStringLiteral("02"), {}, {admin.UserID}});

        GoodsTypes types(db(), admin);
        const int hardware = goodsType(types, QStringLiteral("五金"));
        const int electric = goodsType(types, QStringLiteral("电料"));
        UnitService units(db(), admin);
        const int piece = units.save({0, QStringLiteral("个"), {}});
        const int metre = units.save({0, QStringLiteral("米"), {}});
        screw = goods(hardware, QStringLiteral("螺丝"), QStringLiteral("A1"), piece);
        nut = goods(hardware, QStringLiteral("螺母"), QStringLiteral("A2"), piece);
        wire = goods(electric, QStringLiteral("电线"), QStringLiteral("B1"), metre);

        const int huadong = partner(PartnerKind::Supplier, QStringLiteral("华东五金"));
        const int oldSupplier = partner(PartnerKind::Supplier, QStringLiteral("旧供应商"));
        const int zhang = partner(PartnerKind::Customer, QStringLiteral("张三"));
        const int oneil = partner(PartnerKind::Customer, kOneil);
        const int li = partner(PartnerKind::Customer, QStringLiteral("李四"));

        stockIn(1, {2026, 3, 2}, huadong, {line(screw, mainStorage, 100, 2), line(wire, branchStorage, 50, 3)});
        stockOut(2, {2026, 3, 5}, zhang, {line(screw, mainStorage, 30, 4), line(wire, branchStorage, 10, 6)});
        stockOut(2, {2026, 3, 5}, oneil, {line(screw, mainStorage, 10, 5)});
        stockIn(5, {2026, 3, 10}, huadong, {line(screw, mainStorage, 10, 1.5)});
        stockOut(4, {2026, 3, 12}, oneil, {line(nut, mainStorage, 5, 1.2)});
        stockOut(1, {2026, 3, 15}, huadong, {line(screw, mainStorage, 8, 2)});
        stockIn(2, {2026, 3, 20}, zhang, {line(screw, mainStorage, 5, 4)});
        const int latePurchase = stockIn(1, kMarch31, oldSupplier, {line(nut, mainStorage, 40, 0.5)});
        const int lateSale = stockOut(2, kMarch31, li, {line(nut, mainStorage, 20, 1)});
        stockIn(1, kApril1, huadong, {line(screw, branchStorage, 60, 2.5)});
        stockOut(2, kApril1, zhang, {line(screw, branchStorage, 20, 4.5)});
        stockOut(2, {2026, 4, 15}, oneil, {line(wire, branchStorage, 5, 7)});

        // The editors store whole days; a bill keyed in elsewhere (an import, the SQL console) has
        // a time of day, and late on the month's last day still belongs to that month.
        const QVariant lateEvening = Database::dateTimeParam(QDateTime(kMarch31, QTime(23, 30)));
        db().exec("UPDATE StockBill SET StockDate = ? WHERE StockBillID = ?", {lateEvening, latePurchase});
        db().exec("UPDATE ShipmentBill SET ShipmentDate = ? WHERE ShipmentBillID = ?", {lateEvening, lateSale});

        // The partner service keeps partners that bills name, yet a database can still lose them
        // (an administrator's script): the bills keep the names they stored.
        EXPECT_THROW(Partners(db(), admin).remove({oldSupplier}), RuleError);
        db().exec("DELETE FROM CustomerInfo WHERE CustomerID IN (?, ?)", {oldSupplier, li});
    }

    int goodsType(GoodsTypes &types, const QString &name)
    {
        const int id = types.addChild(0);
        types.rename(id, name);
        return id;
    }

    int goods(int type, const QString &name, const QString &code, int unit)
    {
        GoodsItems items(db());
        GoodsRecord record = items.newRecord(type);
        record.set(QStringLiteral("GoodsName"), name);
        record.set(QStringLiteral("GoodCode"), code);
        record.set(QStringLiteral("GoodsUnitID"), unit);
        return items.save(record, GoodsSettings{}, admin);
    }

    int partner(PartnerKind kind, const QString &name)
    {
        PartnerRecord record;
        record.kind = kind;
        record.customerName = name;
        Partners(db(), admin).save(record);
        partnerNames.insert(record.customerId, name);
        return record.customerId;
    }

    static BillLine line(int goodsId, int storage, double amount, double price)
    {
        BillLine l;
        l.goodsId = goodsId;
        l.storageId = storage;
        l.amount = amount;
        l.unitPrice = price;
        return l;
    }

    int stockIn(int kind, QDate day, int partnerId, const QList<BillLine> &lines)
    {
        StockInBillService service(db(), admin);
        StockInBill bill = service.newBill(kind, day);
        bill.providerId = partnerId;
        bill.providerName = partnerNames.value(partnerId);
        // The header names the storage when every line is in it, as the editor's 收货仓库 does.
        bill.storageId = lines.first().storageId;
        for (const BillLine &l : lines)
            bill.storageId = l.storageId == bill.storageId ? bill.storageId : StockInKinds::SeveralStorages;
        bill.lines = lines;
        return service.save(bill, service.rules(Ini(QString()), DecimalSettings{}), day).id;
    }

    int stockOut(int kind, QDate day, int partnerId, const QList<BillLine> &lines)
    {
        ShipmentBillService service(db(), admin);
        ShipmentBill bill = service.newBill(kind, day);
        bill.customerId = partnerId;
        bill.customerName = partnerNames.value(partnerId);
        bill.lines = lines;
        return service.save(bill, service.rules(Ini(QString()), DecimalSettings{}), day).id;
    }

    // The rows of a statement as "value value …" in the order of fields, and its footer: the sum
    // of each footer field over the rows.
    Expected shown(const BoundSql &sql, const QStringList &fields, const QStringList &footerSums, bool ranked)
    {
        QSqlQuery q = db().exec(sql.sql, sql.params);
        Expected out;
        QList<double> sums(footerSums.size(), 0.0);
        while (q.next()) {
            QStringList parts;
            for (const QString &field : fields)
                parts << cell(q.value(field));
            out.rows << parts.join(QLatin1Char(' '));
            for (int i = 0; i < footerSums.size(); ++i)
                sums[i] += q.value(footerSums.at(i)).toDouble();
        }
        if (!ranked)
            out.rows.sort();
        QStringList footer;
        for (double sum : sums)
            footer << number(sum);
        out.footer = footer.join(QLatin1Char(' '));
        return out;
    }

    // Compared as text, so a failure prints the Chinese rows readably.
    static void expectShown(const Expected &actual, Expected expected, bool ranked)
    {
        if (!ranked)
            expected.rows.sort();
        const QString shownRows = actual.rows.join(QLatin1Char('\n')), expectedRows = expected.rows.join(QLatin1Char('\n'));
        EXPECT_TRUE(shownRows == expectedRows) << "rows:\n" << shownRows.toStdString() << "\nexpected:\n" << expectedRows.toStdString();
        EXPECT_TRUE(actual.footer == expected.footer)
            << "footer: " << actual.footer.toStdString() << ", expected: " << expected.footer.toStdString();
    }

    void expectRows(const Screen &screen, const ReportFilterValues &values, const Expected &expected, const Session *who = nullptr,
                    const std::source_location where = std::source_location::current())
    {
        const ReportDefinition &d = screen.definition;
        const testing::ScopedTrace trace(where.file_name(), int(where.line()), d.caption.toStdString());
        expectShown(shown(d.statement(values, db(), who ? *who : admin), screen.fields, d.footerSums, screen.ranked), expected,
                    screen.ranked);
    }

    // The lower grid of a master/detail screen for one goods.
    void expectLines(const Screen &screen, int goodsId, const ReportFilterValues &values, const QStringList &fields,
                     const Expected &expected, const Session *who = nullptr,
                     const std::source_location where = std::source_location::current())
    {
        const ReportDetailGrid &grid = *screen.definition.detailGrid;
        const testing::ScopedTrace trace(where.file_name(), int(where.line()), screen.definition.caption.toStdString() + " lines");
        expectShown(shown(grid.statement(goodsId, values, db(), who ? *who : admin), fields, grid.footerSums, false), expected,
                    false);
    }

    // The selected ranking row as the screen hands it to a drill-down: the declared columns.
    ReportRow rankingRow(const ReportDefinition &ranking, const ReportFilterValues &values, const QString &customer)
    {
        const BoundSql sql = ranking.statement(values, db(), admin);
        QSqlQuery q = db().exec(sql.sql, sql.params);
        while (q.next()) {
            if (q.value(QStringLiteral("CustomerName")).toString() != customer)
                continue;
            ReportRow row;
            for (const ReportGridColumn &column : ranking.columns)
                row.insert(column.field, q.value(column.field));
            return row;
        }
        ADD_FAILURE() << "no ranking row for " << customer.toStdString();
        return {};
    }

    const QString kOneil = QStringLiteral("O'Neil 100%");
    Session admin, clerk;
    int mainStorage = 0, branchStorage = 0, screw = 0, nut = 0, wire = 0;
    QHash<int, QString> partnerNames;

    const Screen purchaseSummary = menuScreen(QStringLiteral("采购汇总表"),
                                              {"GoodsName", "GoodCode", "GoodsUnitName", "Amount", "Price", "TotalPrice"});
    const QStringList receiptFields{"StockDate", "GoodsName", "Amount", "Price", "TotalPrice", "StorageName"};
    const Screen purchaseByType = menuScreen(QStringLiteral("采购分类汇总表"), {"GoodsTypeName", "Amount", "TotalPrice"});
    const Screen purchaseDetail = menuScreen(QStringLiteral("采购明细表"), {"StockDate", "CustomerName", "GoodsName", "Amount",
                                                                          "Price", "TotalPrice", "StorageName"});
    const Screen supplierRanking = menuScreen(QStringLiteral("供应商排行榜"), {"CustomerName", "Amount", "ShouldPay"}, true);
    const Screen salesDaily = menuScreen(QStringLiteral("销售日报"), {"GoodsName", "GoodCode", "Amount", "AvePrice", "TotalMoney"});
    const Screen salesMonthly = menuScreen(QStringLiteral("销售月报"), {"GoodsName", "Amount", "AvePrice", "TotalMoney"});
    const Screen salesSummary = menuScreen(QStringLiteral("销售汇总表"), {"GoodsTypeName", "GoodsName", "Amount", "Price", "TotalPrice"});
    const QStringList saleLineFields{"ShipmentDate", "GoodsName", "Amount", "Price", "TotalPrice"};
    const Screen salesDetail = menuScreen(QStringLiteral("销售明细表"), {"ShipmentDate", "CustomerName", "GoodsName", "StorageName",
                                                                        "Amount", "Price", "TotalPrice", "AvePrice"});
    const Screen goodsRanking = menuScreen(QStringLiteral("商品销售排行榜"), {"GoodsName", "Amount", "SalePrice", "TotalMoney"}, true);
    const Screen customerRanking = menuScreen(QStringLiteral("客户排行榜"), {"CustomerName", "ShouldReceive", "ShouldPay", "Balance"}, true);
    const QStringList customerLineFields{"ShipmentDate", "GoodsName", "Amount", "UnitPrice", "TotalPrice"};
    const QStringList customerGoodsFields{"GoodsName", "Amount", "TotalPrice"};
};

TEST_F(TradeReportsTest, PurchaseScreensCountPurchasesOnly)
{
    // Not purchases: the goods borrowed in (03-10), the sales return (03-20), the purchase return
    // (a stock-out); April's receipt at midnight of the 1st is April's.
    expectRows(purchaseSummary, kMarch, {{"螺丝 A1 个 100 2 200", "螺母 A2 个 40 0.5 20", "电线 B1 米 50 3 150"}, "190 370"});
    expectLines(purchaseSummary, screw, kMarch, receiptFields, {{"03-02 00:00 螺丝 100 2 200 总仓"}, "100 200"});
    expectLines(purchaseSummary, nut, kMarch, receiptFields, {{"03-31 23:30 螺母 40 0.5 20 总仓"}, "40 20"});
    expectLines(purchaseSummary, wire, kMarch, receiptFields, {{"03-02 00:00 电线 50 3 150 分仓"}, "50 150"});
    expectRows(purchaseSummary, kApril, {{"螺丝 A1 个 60 2.5 150"}, "60 150"});
    expectLines(purchaseSummary, screw, kApril, receiptFields, {{"04-01 00:00 螺丝 60 2.5 150 分仓"}, "60 150"});
    expectLines(purchaseSummary, nut, kApril, receiptFields, {{}, "0 0"});

    expectRows(purchaseByType, kMarch, {{"五金 140 220", "电料 50 150"}, "190 370"});
    expectRows(purchaseByType, kApril, {{"五金 60 150"}, "60 150"});
    // One day is the whole day: the receipt at 23:30 is the 31st's, the one at 00:00 the 1st's.
    expectRows(purchaseByType, period(kMarch31, kMarch31), {{"五金 40 20"}, "40 20"});
    expectRows(purchaseByType, period(kApril1, kApril1), {{"五金 60 150"}, "60 150"});

    // 旧供应商 was deleted: its receipt shows the name it stored.
    expectRows(purchaseDetail, kMarch,
               {{"03-02 00:00 华东五金 螺丝 100 2 200 总仓", "03-02 00:00 华东五金 电线 50 3 150 分仓",
                 "03-31 23:30 旧供应商 螺母 40 0.5 20 总仓"},
                "190 370"});
    const struct
    {
        const char *filter;
        const char *text;
        Expected expected;
    } filters[] = {
        {"Edt_Provider", "旧供", {{"03-31 23:30 旧供应商 螺母 40 0.5 20 总仓"}, "40 20"}},
        {"Edt_Provider", "%", {{}, "0 0"}},    // a wildcard typed is a plain character
        {"Edt_Keyword", "b1", {{"03-02 00:00 华东五金 电线 50 3 150 分仓"}, "50 150"}},
        {"Edt_Keyword", "螺", {{"03-02 00:00 华东五金 螺丝 100 2 200 总仓", "03-31 23:30 旧供应商 螺母 40 0.5 20 总仓"}, "140 220"}},
    };
    for (const auto &f : filters) {
        SCOPED_TRACE(f.text);
        expectRows(purchaseDetail, with(kMarch, f.filter, QString::fromUtf8(f.text)), f.expected);
    }
    expectRows(purchaseDetail, kApril, {{"04-01 00:00 华东五金 螺丝 60 2.5 150 分仓"}, "60 150"});
}

TEST_F(TradeReportsTest, SalesScreensCountSalesOnly)
{
    // Not sales: the goods lent out (03-12) and the purchase return (03-15).
    const auto day = [](QDate d) { return with({}, QStringLiteral("Edt_ReportDate"), d); };
    expectRows(salesDaily, day({2026, 3, 5}), {{"螺丝 A1 40 4.25 170", "电线 B1 10 6 60"}, "50 230"});
    expectRows(salesDaily, day({2026, 3, 12}), {{}, "0 0"});
    expectRows(salesDaily, day({2026, 3, 15}), {{}, "0 0"});
    expectRows(salesDaily, day(kMarch31), {{"螺母 A2 20 1 20"}, "20 20"});
    expectRows(salesDaily, day(kApril1), {{"螺丝 A1 20 4.5 90"}, "20 90"});

    const auto month = [](QDate first) { return with({}, QStringLiteral("Cmb_Month"), first); };
    expectRows(salesMonthly, month(kMarch1), {{"螺丝 40 4.25 170", "螺母 20 1 20", "电线 10 6 60"}, "70 250"});
    expectRows(salesMonthly, month(kApril1), {{"螺丝 20 4.5 90", "电线 5 7 35"}, "25 125"});

    expectRows(salesSummary, kMarch, {{"五金 螺丝 40 4.25 170", "五金 螺母 20 1 20", "电料 电线 10 6 60"}, "70 250"});
    expectLines(salesSummary, screw, kMarch, saleLineFields, {{"03-05 00:00 螺丝 30 4 120", "03-05 00:00 螺丝 10 5 50"}, "40 170"});
    expectLines(salesSummary, nut, kMarch, saleLineFields, {{"03-31 23:30 螺母 20 1 20"}, "20 20"});
    expectLines(salesSummary, wire, kMarch, saleLineFields, {{"03-05 00:00 电线 10 6 60"}, "10 60"});
    expectRows(salesSummary, kApril, {{"五金 螺丝 20 4.5 90", "电料 电线 5 7 35"}, "25 125"});
    expectLines(salesSummary, screw, kApril, saleLineFields, {{"04-01 00:00 螺丝 20 4.5 90"}, "20 90"});

    // 平均进价 is over every receipt line of the goods, of any kind and date: 螺丝
    // (100×2 + 10×1.5 + 5×4 + 60×2.5) / 175 = 2.2. 李四 was deleted: the bill keeps its name.
    const QString zhangScrew = "03-05 00:00 张三 螺丝 总仓 30 4 120 2.2", zhangWire = "03-05 00:00 张三 电线 分仓 10 6 60 3",
                  oneilScrew = "03-05 00:00 O'Neil 100% 螺丝 总仓 10 5 50 2.2", liNut = "03-31 23:30 李四 螺母 总仓 20 1 20 0.5";
    expectRows(salesDetail, kMarch, {{zhangScrew, zhangWire, oneilScrew, liNut}, "70 250"});
    expectRows(salesDetail, with(kMarch, QStringLiteral("Cmb_Storage"), branchStorage), {{zhangWire}, "10 60"});
    const struct
    {
        const char *text;
        Expected expected;
    } customers[] = {
        {"'neil", {{oneilScrew}, "10 50"}},    // quote bound, letters in any case
        {"0%", {{oneilScrew}, "10 50"}},       // the percent sign is the name's own
        {"%三", {{}, "0 0"}},
        {"李", {{liNut}, "20 20"}},
    };
    for (const auto &c : customers) {
        SCOPED_TRACE(c.text);
        expectRows(salesDetail, with(kMarch, QStringLiteral("Edt_CustomerName"), QString::fromUtf8(c.text)), c.expected);
    }
    expectRows(salesDetail, kApril,
               {{"04-01 00:00 张三 螺丝 分仓 20 4.5 90 2.2", "04-15 00:00 O'Neil 100% 电线 分仓 5 7 35 3"}, "25 125"});

    expectRows(goodsRanking, kMarch, {{"螺丝 40 4.25 170", "电线 10 6 60", "螺母 20 1 20"}, "70 250"});
    expectRows(goodsRanking, kApril, {{"螺丝 20 4.5 90", "电线 5 7 35"}, "25 125"});
}

TEST_F(TradeReportsTest, RankingsKeepDeletedPartnersAndDrillIntoTheExactCustomer)
{
    expectRows(supplierRanking, kMarch, {{"华东五金 150 350", "旧供应商 40 20"}, "190 370"});
    expectRows(supplierRanking, kApril, {{"华东五金 60 150"}, "60 150"});
    expectRows(supplierRanking, kAllDates, {{"华东五金 210 500", "旧供应商 40 20"}, "250 520"});

    // Sales money less the customer's sales returns; the lending to O'Neil is no sale.
    expectRows(customerRanking, kMarch, {{"张三 180 20 160", "O'Neil 100% 50 0 50", "李四 20 0 20"}, "250"});
    expectRows(customerRanking, kApril, {{"张三 90 0 90", "O'Neil 100% 35 0 35"}, "125"});
    expectRows(customerRanking, kAllDates, {{"张三 270 20 250", "O'Neil 100% 85 0 85", "李四 20 0 20"}, "375"});

    // The drill-downs take the selected row's name and the dates searched, and list every
    // stock-out of exactly that name: the lending too.
    const ReportDefinition &ranking = customerRanking.definition;
    ASSERT_EQ(ranking.drills.size(), 2);
    const ReportDrill &summaryDrill = ranking.drills.at(0);
    const ReportDrill &detailDrill = ranking.drills.at(1);
    const struct
    {
        const char *customer;
        ReportFilterValues searched;
        Expected lines;
        Expected perGoods;
    } drills[] = {
        {"O'Neil 100%", kMarch,
         {{"03-05 00:00 螺丝 10 5 50", "03-12 00:00 螺母 5 1.2 6"}, "15 56"},
         {{"螺丝 10 50", "螺母 5 6"}, "15 56"}},
        {"O'Neil 100%", kAllDates,
         {{"03-05 00:00 螺丝 10 5 50", "03-12 00:00 螺母 5 1.2 6", "04-15 00:00 电线 5 7 35"}, "20 91"},
         {{"螺丝 10 50", "螺母 5 6", "电线 5 35"}, "20 91"}},
        {"张三", kMarch,
         {{"03-05 00:00 螺丝 30 4 120", "03-05 00:00 电线 10 6 60"}, "40 180"},
         {{"螺丝 30 120", "电线 10 60"}, "40 180"}},
        {"李四", kAllDates, {{"03-31 23:30 螺母 20 1 20"}, "20 20"}, {{"螺母 20 20"}, "20 20"}},
    };
    for (const auto &d : drills) {
        SCOPED_TRACE(std::string(d.customer) + " " + d.searched.date("Edt_StartDate").toString().toStdString());
        const ReportRow row = rankingRow(ranking, d.searched, QString::fromUtf8(d.customer));
        expectRows({detailDrill.target(), customerLineFields}, detailDrill.values(row, d.searched), d.lines);
        expectRows({summaryDrill.target(), customerGoodsFields}, summaryDrill.values(row, d.searched), d.perGoods);
    }
    EXPECT_EQ(detailDrill.target().formName, SalesReports::customerDetail().formName);
    EXPECT_EQ(summaryDrill.target().formName, SalesReports::customerSummary().formName);

    // The name is matched whole, not as a pattern.
    for (const char *name : {"O'Neil", "O'Neil 100", "O'Neil 10_%"}) {
        SCOPED_TRACE(name);
        const ReportFilterValues part = with(kAllDates, QStringLiteral("Edt_CustomerName"), QString::fromUtf8(name));
        expectRows({SalesReports::customerDetail(), customerLineFields}, part, {{}, "0 0"});
        expectRows({SalesReports::customerSummary(), customerGoodsFields}, part, {{}, "0 0"});
    }
}

// The clerk may use 总仓 only: the screens that go by goods lines leave out 分仓's lines.
TEST_F(TradeReportsTest, ClerkSeesTheLinesOfHisStorageOnly)
{
    ASSERT_EQ(StorageAccess(db()).allowedStorageIds(clerk), QList<int>{mainStorage});
    expectRows(purchaseSummary, kMarch, {{"螺丝 A1 个 100 2 200", "螺母 A2 个 40 0.5 20"}, "140 220"}, &clerk);
    expectLines(purchaseSummary, screw, kMarch, receiptFields, {{"03-02 00:00 螺丝 100 2 200 总仓"}, "100 200"}, &clerk);
    expectLines(purchaseSummary, wire, kMarch, receiptFields, {{}, "0 0"}, &clerk);
    expectRows(purchaseSummary, kApril, {{}, "0 0"}, &clerk);
    expectLines(purchaseSummary, screw, kApril, receiptFields, {{}, "0 0"}, &clerk);
    expectRows(purchaseByType, kMarch, {{"五金 140 220"}, "140 220"}, &clerk);
    expectRows(purchaseByType, kApril, {{}, "0 0"}, &clerk);
    expectRows(purchaseDetail, kMarch, {{"03-02 00:00 华东五金 螺丝 100 2 200 总仓", "03-31 23:30 旧供应商 螺母 40 0.5 20 总仓"}, "140 220"},
               &clerk);
    expectRows(purchaseDetail, kApril, {{}, "0 0"}, &clerk);

    expectRows(salesDaily, with({}, QStringLiteral("Edt_ReportDate"), QDate(2026, 3, 5)), {{"螺丝 A1 40 4.25 170"}, "40 170"}, &clerk);
    expectRows(salesDaily, with({}, QStringLiteral("Edt_ReportDate"), kApril1), {{}, "0 0"}, &clerk);
    expectRows(salesMonthly, with({}, QStringLiteral("Cmb_Month"), kMarch1), {{"螺丝 40 4.25 170", "螺母 20 1 20"}, "60 190"}, &clerk);
    expectRows(salesMonthly, with({}, QStringLiteral("Cmb_Month"), kApril1), {{}, "0 0"}, &clerk);
    expectRows(salesSummary, kMarch, {{"五金 螺丝 40 4.25 170", "五金 螺母 20 1 20"}, "60 190"}, &clerk);
    expectLines(salesSummary, screw, kMarch, saleLineFields, {{"03-05 00:00 螺丝 30 4 120", "03-05 00:00 螺丝 10 5 50"}, "40 170"},
                &clerk);
    expectLines(salesSummary, wire, kMarch, saleLineFields, {{}, "0 0"}, &clerk);
    expectRows(salesDetail, kMarch,
               {{"03-05 00:00 张三 螺丝 总仓 30 4 120 2.2", "03-05 00:00 O'Neil 100% 螺丝 总仓 10 5 50 2.2",
                 "03-31 23:30 李四 螺母 总仓 20 1 20 0.5"},
                "60 190"},
               &clerk);
    expectRows(salesDetail, with(kMarch, QStringLiteral("Cmb_Storage"), mainStorage),
               {{"03-05 00:00 张三 螺丝 总仓 30 4 120 2.2", "03-05 00:00 O'Neil 100% 螺丝 总仓 10 5 50 2.2",
                 "03-31 23:30 李四 螺母 总仓 20 1 20 0.5"},
                "60 190"},
               &clerk);
    expectRows(goodsRanking, kMarch, {{"螺丝 40 4.25 170", "螺母 20 1 20"}, "60 190"}, &clerk);
    expectRows(goodsRanking, kApril, {{}, "0 0"}, &clerk);

    // The customer's lines in 总仓: 张三's wire of 03-05 and O'Neil's of 04-15 were issued from 分仓.
    const auto customer = [&](const char *name) {
        return with(kAllDates, QStringLiteral("Edt_CustomerName"), QString::fromUtf8(name));
    };
    const Screen customerLines{SalesReports::customerDetail(), customerLineFields};
    const Screen customerGoods{SalesReports::customerSummary(), customerGoodsFields};
    expectRows(customerLines, customer("张三"), {{"03-05 00:00 螺丝 30 4 120"}, "30 120"}, &clerk);
    expectRows(customerGoods, customer("张三"), {{"螺丝 30 120"}, "30 120"}, &clerk);
    expectRows(customerLines, customer("O'Neil 100%"), {{"03-05 00:00 螺丝 10 5 50", "03-12 00:00 螺母 5 1.2 6"}, "15 56"}, &clerk);
    expectRows(customerGoods, customer("O'Neil 100%"), {{"螺丝 10 50", "螺母 5 6"}, "15 56"}, &clerk);

    // The rankings count whole bills: one over both storages stays, one wholly in 分仓 does not.
    expectRows(supplierRanking, kMarch, {{"华东五金 150 350", "旧供应商 40 20"}, "190 370"}, &clerk);
    expectRows(supplierRanking, kApril, {{}, "0 0"}, &clerk);
    expectRows(customerRanking, kMarch, {{"张三 180 20 160", "O'Neil 100% 50 0 50", "李四 20 0 20"}, "250"}, &clerk);
    expectRows(customerRanking, kApril, {{}, "0"}, &clerk);
}

// A month without bills: every screen of the menu, its lower grid and the drill-downs list
// nothing and total 0.
TEST_F(TradeReportsTest, EmptyMonthGivesNoRowsAndZeroFooters)
{
    ReportFilterValues may = period({2026, 5, 1}, {2026, 5, 31});
    may.values[QStringLiteral("Cmb_Month")] = QDate(2026, 5, 1);
    may.values[QStringLiteral("Edt_ReportDate")] = QDate(2026, 5, 15);
    may.values[QStringLiteral("Edt_CustomerName")] = kOneil;
    const auto expectEmpty = [&](const std::string &what, const BoundSql &sql, const QStringList &footerSums) {
        SCOPED_TRACE(what);
        const Expected none = shown(sql, {}, footerSums, false);
        EXPECT_TRUE(none.rows.isEmpty());
        EXPECT_EQ(none.footer, QStringList(footerSums.size(), QStringLiteral("0")).join(QLatin1Char(' ')));
    };
    QList<ReportDefinition> screens;
    for (const ReportEntry &entry : ReportRegistry::entries())
        screens << entry.define();
    screens << SalesReports::customerDetail() << SalesReports::customerSummary();
    // Rows that stand whatever the period: the movement summary's goods with a balance (their
    // opening), the eleven kinds of 财务分析 (MovementReportsTest covers both) and the open
    // batches of 批次库存 (BatchStockReportTest).
    const QStringList fixedRows{QStringLiteral("TFm_TermStockChangeCol"), QStringLiteral("TFm_ReportFinAnalyse"),
                                QStringLiteral("TFm_BatchStock")};
    for (const ReportDefinition &d : screens) {
        if (fixedRows.contains(d.formName))
            continue;
        for (const Session *who : {&admin, &clerk}) {
            expectEmpty(d.caption.toStdString(), d.statement(may, db(), *who), d.footerSums);
            if (!d.detailGrid)
                continue;
            for (int goodsId : {screw, nut, wire})
                expectEmpty(d.caption.toStdString() + " lines", d.detailGrid->statement(goodsId, may, db(), *who),
                            d.detailGrid->footerSums);
        }
    }
}

} // namespace
