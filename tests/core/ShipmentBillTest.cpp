/*
 * Tests the shipment (stock-out) bill service end to end against a stocked database. It covers
 * saving, editing and deleting bills with their effect on balances, the stock-limit question and
 * its re-check on save, validation and counterpart rules, per-kind and yearly numbering, register
 * queries, and the goods picker with formula lines. Each test starts from the fixture's two
 * storages, one stock-in of 10 screws into storage 1 at price 2 and 5 nuts into storage 2 at price
 * 3, and a sale customer, a supplier and a department.
 */
#include "StockFixture.h"
#include "stockout/ShipmentBillService.h"
#include "stockout/ShipmentFormulas.h"
#include "stockout/ShipmentGoods.h"
#include "stockout/ShipmentRegisterQueries.h"

namespace {

// Two storages; 10 screws in the first, 5 nuts in the second; a customer, a supplier and a
// department.
class ShipmentBillTest : public StockDbTest
{
protected:
    void SetUp() override
    {
        StockDbTest::SetUp();
        // A skipped database backend leaves the fixture empty, so nothing else may run.
        if (IsSkipped())
            return;
        fx->session.UserID = 1;
        fx->session.UserName = QStringLiteral("管理员");
        db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '0'), ('分仓', '0')");
        // User 1 must exist for the session set above, but the fixture may already have created
        // it.
        if (db().scalar("SELECT COUNT(*) FROM UserInfo WHERE UserID = 1").toInt() == 0)
            db().exec("INSERT INTO UserInfo (UserName, LoginName, IsValid) VALUES ('管理员', 'admin', 1)");
        screw = fx->goods(QStringLiteral("螺丝"));
        nut = fx->goods(QStringLiteral("螺母"));
        // Each stock-in line lists goods, storage, amount and price, so screws start at 10 in
        // storage 1 and nuts at 5 in storage 2.
        ledger->PostStockIn(fx->stockIn(1, {{screw, 1, 10, 2}, {nut, 2, 5, 3}}));
        customer = int(db().insertReturningId("INSERT INTO CustomerInfo (CustomerName, CustomerKind) VALUES ('零售客户', 2)",
                                              "CustomerID", {}));
        supplier = int(db().insertReturningId("INSERT INTO CustomerInfo (CustomerName, CustomerKind) VALUES ('华东五金', 1)",
                                              "CustomerID", {}));
        workshop = int(db().insertReturningId("INSERT INTO DeptInfo (DeptName) VALUES ('装配车间')", "DeptID", {}));
        service = std::make_unique<ShipmentBillService>(db(), fx->session, &notifier);
        // Rules come from an empty configuration and default decimal settings, so the stock limit
        // is off until a test turns it on.
        rules = service->rules(Ini(QString()), DecimalSettings{});
    }

    // Builds one bill line at a default price of 4; the name is derived only from whether the
    // goods is the screw.
    BillLine line(int goods, int storage, double amount, double price = 4)
    {
        BillLine l;
        l.goodsId = goods;
        l.goodsName = goods == screw ? QStringLiteral("螺丝") : QStringLiteral("螺母");
        l.storageId = storage;
        l.amount = amount;
        l.unitPrice = price;
        return l;
    }

    // Kind 2 is the sale kind, dated 2025-03-01, with the retail customer as counterpart.
    ShipmentBill sale(QList<BillLine> lines)
    {
        ShipmentBill bill = service->newBill(2, QDate(2025, 3, 1));
        bill.customerId = customer;
        bill.customerName = QStringLiteral("零售客户");
        bill.lines = std::move(lines);
        return bill;
    }

    int billCount() { return db().scalar("SELECT COUNT(*) FROM ShipmentBill").toInt(); }

    int screw = 0, nut = 0, customer = 0, supplier = 0, workshop = 0;
    std::unique_ptr<ShipmentBillService> service;
    ShipmentRules rules;
};

TEST_F(ShipmentBillTest, SaleFromTwoStoragesEditedAndDeletedKeepsBalances)
{
    ShipmentBill bill = sale({line(screw, 1, 4), line(nut, 2, 2)});
    bill.lines[0].extra.insert(ShipmentLine::SubUnitName, QStringLiteral("盒"));
    bill.lines[0].extra.insert(ShipmentLine::SubAmount, 0.5);
    // Goods 4 screws times 4 plus 2 nuts times 4 gives the 24 expected to be received; the
    // second-unit extras must survive the save.
    ShipmentBill saved = service->save(bill, rules, QDate(2025, 3, 1));
    // The code joins the kind, the bill date and a daily sequence, and the year code counts within
    // the year.
    EXPECT_EQ(saved.code, QStringLiteral("CK-02-20250301-000001"));
    EXPECT_EQ(saved.yearCode, QStringLiteral("2025-000001"));
    EXPECT_DOUBLE_EQ(saved.shouldReceive, 24);
    EXPECT_EQ(saved.userName, QStringLiteral("管理员"));
    EXPECT_EQ(saved.lines[0].extra.value(ShipmentLine::SubUnitName).toString(), QStringLiteral("盒"));
    EXPECT_DOUBLE_EQ(saved.lines[0].extra.value(ShipmentLine::SubAmount).toDouble(), 0.5);
    // Storage balances drop 10 − 4 = 6 screws and 5 − 2 = 3 nuts.
    EXPECT_EQ(fx->amount(screw, 1), 6);
    EXPECT_EQ(fx->amount(nut, 2), 3);

    // With the limit on, raising 4 to 10 fits: the 4 this bill issued count as available again.
    rules.stockLimit = true;
    saved.lines[0].amount = 10;
    EXPECT_TRUE(service->shortages(saved, rules).isEmpty());
    // Saving again with a later date keeps the bill's code and replaces its details rather than
    // adding to them, so the detail count stays at 2.
    saved = service->save(saved, rules, QDate(2025, 3, 2));
    EXPECT_EQ(saved.code, QStringLiteral("CK-02-20250301-000001"));
    EXPECT_EQ(fx->amount(screw, 1), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ShipmentDetail").toInt(), 2);

    // Removing the bill hands back every issued quantity to both storages.
    service->remove(saved.id);
    EXPECT_EQ(billCount(), 0);
    EXPECT_EQ(fx->amount(screw, 1), 10);
    EXPECT_EQ(fx->amount(nut, 2), 5);
}

TEST_F(ShipmentBillTest, AQuantityTypedInTheSecondUnitIsKeptExact)
{
    // Gives the screw a second unit, twelve of which make one main unit.
    db().exec("UPDATE GoodsInfo SET HasSubUnit = 1, SubUnitID = 1, SubUnitRate = 12 WHERE GoodsID = ?", {screw});
    // Five pieces at rate 12 is 5 / 12 ≈ 0.41666667 main units; the typed 5 is kept as an extra so
    // it reloads exactly.
    BillLine pieces = line(screw, 1, 0.41666667, 1);
    pieces.subUnitRate = 12;
    pieces.extra.insert(ShipmentLine::SubUnitName, QStringLiteral("个"));
    pieces.extra.insert(ShipmentLine::SubAmount, 5);
    const ShipmentBill saved = service->save(sale({pieces}), rules, QDate(2025, 3, 1));
    const ShipmentBill loaded = service->load(saved.id);
    EXPECT_DOUBLE_EQ(loaded.lines.value(0).extra.value(ShipmentLine::SubAmount).toDouble(), 5);
    EXPECT_NEAR(loaded.lines.value(0).amount * 12, 5, 1e-6);
    // Storage lost about 0.41666667 screws, which times 12 is again 5.
    EXPECT_NEAR((10 - fx->amount(screw, 1)) * 12, 5, 1e-6);
}

TEST_F(ShipmentBillTest, StockLimitAsksPerPairAlsoWithoutStockAndAgainInTheTransaction)
{
    rules.stockLimit = true;
    // Two screw lines in one storage are summed; nuts in a storage without a balance row.
    ShipmentBill bill = sale({line(screw, 1, 6), line(nut, 1, 1), line(screw, 1, 5), line(nut, 2, 5)});
    const QList<StockShortage> shortages = service->shortages(bill, rules);
    ASSERT_EQ(shortages.size(), 2);
    EXPECT_EQ(shortages[0].goodsId, screw);
    EXPECT_DOUBLE_EQ(shortages[0].required, 11);
    EXPECT_DOUBLE_EQ(shortages[0].available, 10);
    EXPECT_EQ(shortages[1].goodsId, nut);
    EXPECT_DOUBLE_EQ(shortages[1].available, 0);
    EXPECT_TRUE(shortages[0].question().endsWith(QStringLiteral("出库数量大于了库存数量，是否继续?")));

    // Not agreed: nothing is written.
    EXPECT_THROW(service->save(bill, rules, QDate(2025, 3, 1), {shortages[0]}), StockShortageError);
    EXPECT_EQ(billCount(), 0);
    EXPECT_EQ(fx->amount(screw, 1), 10);

    // Another workstation issues screws after the question: the save asks again.
    ShipmentBill other = sale({line(screw, 1, 3)});
    // This sale takes 3 screws, leaving 7 where the agreed question said 10.
    service->save(other, rules, QDate(2025, 3, 1));
    try {
        // All shortages were agreed, but the screw's availability fell from 10 to 7, so the save
        // raises only that one again.
        service->save(bill, rules, QDate(2025, 3, 1), shortages);
        FAIL() << "saved over a shortage that grew";
    } catch (const StockShortageError &e) {
        ASSERT_EQ(e.shortages().size(), 1);
        EXPECT_DOUBLE_EQ(e.shortages()[0].available, 7);
    }
    // With freshly found shortages the save goes through and the screw balance becomes 7 − 11 =
    // −4; the refused saves used no number, so this is sequence 2 after the other sale.
    const ShipmentBill saved = service->save(bill, rules, QDate(2025, 3, 1), findShortages(db(), bill));
    EXPECT_EQ(fx->amount(screw, 1), -4);
    EXPECT_EQ(saved.code, QStringLiteral("CK-02-20250301-000002"));

    // With the limit off nothing is asked.
    rules.stockLimit = false;
    EXPECT_TRUE(service->shortages(sale({line(screw, 1, 100)}), rules).isEmpty());
}

TEST_F(ShipmentBillTest, ValidationKindsAndNumbering)
{
    // An empty bill with a blank name and no date yields the three messages in this order.
    ShipmentBill bill = sale({});
    bill.customerName = QStringLiteral("  ");
    bill.shipmentDate = {};
    QStringList messages;
    for (const BillProblem &p : validateShipmentBill(bill, rules))
        messages << p.message;
    EXPECT_EQ(messages, (QStringList{"请输入客户名称", "请选择出货日期", "请输入出库商品"}));

    // Storage 0 on the first line and amount 0 on the second each give one problem, and either one
    // blocks the save.
    bill = sale({line(screw, 0, 1), line(nut, 2, 0)});
    const BillProblems problems = validateShipmentBill(bill, rules);
    ASSERT_EQ(problems.size(), 2);
    EXPECT_EQ(problems[0].message, QStringLiteral("第1行没有选择出货仓库,请选择!"));
    EXPECT_EQ(problems[1].field, QStringLiteral("Amount"));
    EXPECT_THROW(service->save(bill, rules, QDate(2025, 3, 1)), BillValidationError);
    EXPECT_EQ(billCount(), 0);

    // An unknown kind falls back to sale kind 2, also when creating a new bill.
    EXPECT_EQ(ShipmentKinds::orDefault(0), 2);
    EXPECT_EQ(ShipmentKinds::orDefault(7), 2);
    EXPECT_EQ(service->newBill(9, QDate(2025, 3, 1)).shipmentTypeId, 2);
    EXPECT_EQ(ShipmentKinds::counterpartLabel(3), QStringLiteral("领用部门"));
    EXPECT_EQ(ShipmentKinds::partnerKinds(4), (QList<int>{2, 3}));

    // Kinds number independently on the same day; a requisition goes to a department.
    service->save(sale({line(screw, 1, 1)}), rules, QDate(2025, 3, 1));
    ShipmentBill requisition = service->newBill(3, QDate(2025, 3, 1));
    requisition.customerId = workshop;
    requisition.customerName = QStringLiteral("装配车间");
    requisition.lines = {line(screw, 1, 1)};
    const ShipmentBill saved = service->save(requisition, rules, QDate(2025, 3, 1));
    EXPECT_EQ(saved.code, QStringLiteral("CK-03-20250301-000001"));
    EXPECT_EQ(saved.yearCode, QStringLiteral("2025-000002"));
    EXPECT_EQ(saved.customerId, workshop);

    ShipmentRegisterFilter filter;
    // The counterpart filter matches part of the department's name, so only the requisition is
    // found.
    filter.texts.counterpart = QStringLiteral("车间");
    const BoundSql sql = ShipmentRegisterQueries::bills(filter);
    QSqlQuery q = db().exec(sql.sql, sql.params);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("ShipmentBillID")).toInt(), saved.id);
    EXPECT_FALSE(q.next());
    filter = {};
    filter.texts.goodsName = QStringLiteral("螺丝");
    // Goods name and kind 2 together leave just the sale's screw line from storage 1.
    filter.shipmentTypeId = 2;
    const BoundSql export_ = ShipmentRegisterQueries::detailExport(filter);
    QSqlQuery e = db().exec(export_.sql, export_.params);
    ASSERT_TRUE(e.next());
    EXPECT_EQ(e.value(QStringLiteral("StorageName")).toString(), QStringLiteral("总仓"));
    EXPECT_FALSE(e.next());
}

}

namespace {

// The counterpart is an existing partner of the kind's partner kinds, or a department: a typed
// name without a key, a deleted partner or one of another kind is refused before anything is
// written.
TEST_F(ShipmentBillTest, CounterpartMustBeAnExistingPartnerOrDepartmentOfTheKind)
{
    // A sum plus 100 exceeds every id created in setup, so no partner or department has it.
    const int gone = supplier + customer + workshop + 100;
    const struct {
        int kind;
        int id;
        const char *name;
        const char *refusal;    // "" when the bill is saved
    } cases[] = {
        {2, 0, "不存在公司", "请选择客户名称"},
        {2, gone, "已删除的客户", "请选择客户名称"},
        {2, supplier, "华东五金", "请选择客户名称"},
        {1, supplier, "华东五金", ""},
        {3, workshop, "装配车间", ""},
        {3, gone, "车间", "请选择领用部门"},
        {2, 0, "", "请输入客户名称"},
    };
    int saved = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ShipmentBill bill = service->newBill(c.kind, QDate(2025, 3, 1));
        bill.customerId = c.id;
        bill.customerName = QString::fromUtf8(c.name);
        bill.lines = {line(screw, 1, 1)};
        const QString refusal = QString::fromUtf8(c.refusal);
        // The first validation message is compared; with no problems value(0) is empty, matching
        // an empty refusal.
        EXPECT_EQ(service->validate(bill, rules).value(0).message, refusal);
        if (refusal.isEmpty()) {
            EXPECT_EQ(service->save(bill, rules, QDate(2025, 3, 1)).customerId, c.id);
            ++saved;
        } else {
            EXPECT_THROW(service->save(bill, rules, QDate(2025, 3, 1)), BillValidationError);
        }
        // The bill count rises only for accepted cases, proving refused ones wrote nothing.
        EXPECT_EQ(billCount(), saved);
    }

    // Names the editor settles a typed text with: exact after trimming, namesakes all listed.
    db().exec("INSERT INTO CustomerInfo (CustomerName, CustomerKind, ContactMan) VALUES (' 零售客户 ', 3, '王')");
    const CounterpartScope lending = ShipmentKinds::counterpartScope(4);
    // Kind 4 takes partner kinds 2 and 3, so both the sale customer and the padded namesake match
    // once both names are trimmed.
    const QList<CounterpartMatch> namesakes = BillCounterpart::named(db(), lending, QStringLiteral("零售客户 "));
    ASSERT_EQ(namesakes.size(), 2);
    EXPECT_EQ(namesakes[0].id, customer);
    EXPECT_EQ(namesakes[1].name, QStringLiteral("零售客户"));
    EXPECT_EQ(namesakes[1].details, QStringLiteral("王"));
    // Only whole names match, so a prefix finds nothing.
    EXPECT_TRUE(BillCounterpart::named(db(), lending, QStringLiteral("零售")).isEmpty());
    EXPECT_EQ(BillCounterpart::missingQuestion(StockInKinds::counterpartScope(1), QStringLiteral(" 不存在公司")),
              QStringLiteral("供货商“不存在公司”不存在，是否新建?"));
}

TEST_F(ShipmentBillTest, PickerListsFormulaLinesAndPrices)
{
    // A zero balance row for screws in storage 2 so the picker has a zero line to show or hide.
    db().exec("INSERT INTO GoodsStock (GoodsID, StorageID, Amount, AvePrice) VALUES (?, 2, 0, 0)", {screw});
    db().exec("UPDATE GoodsInfo SET SalePrice = 7 WHERE GoodsID = ?", {screw});
    const ShipmentGoods goods(db());
    ShipmentGoodsScope scope{true, false, {1, 2}};
    auto rows = [this](const BoundSql &sql) {
        QStringList found;
        QSqlQuery q = db().exec(sql.sql, sql.params);
        while (q.next())
            found << q.value("GoodsName").toString() + "@" + q.value("StorageName").toString() + "=" + q.value("Amount").toString();
        found.sort();
        return found;
    };
    EXPECT_EQ(rows(goods.search(QStringLiteral("螺"), scope)), (QStringList{"螺丝@分仓=0", "螺丝@总仓=10", "螺母@分仓=5"}));
    scope.positiveOnly = true;
    // With positive stock only, the zero screw row in storage 2 drops out.
    EXPECT_EQ(rows(goods.search(QStringLiteral("螺丝"), scope)), (QStringList{"螺丝@总仓=10"}));
    scope.storages = {2};
    EXPECT_EQ(rows(goods.search(QString(), scope)), (QStringList{"螺母@分仓=5"}));
    scope = {false, false, {2, 1}};
    EXPECT_EQ(rows(goods.search(QString(), scope)), (QStringList{"螺丝@分仓=0", "螺母@分仓=0"}));

    EXPECT_DOUBLE_EQ(goods.salePrice(screw), 7);
    // The only purchase of screws was at price 2; goods never bought average 0.
    EXPECT_DOUBLE_EQ(goods.averagePurchasePrice(screw), 2);
    EXPECT_DOUBLE_EQ(goods.averagePurchasePrice(fx->goods(QStringLiteral("垫片"))), 0);
    EXPECT_DOUBLE_EQ(goods.stockAmount(nut, 2), 5);
    // No nut row exists in storage 1, which reads as 0.
    EXPECT_DOUBLE_EQ(goods.stockAmount(nut, 1), 0);

    // Three sets of a formula needing 2 screws and 1 nut: each from the storage holding it. A
    // retired component and one whose goods is gone give no line and are named.
    const int retired = fx->goods(QStringLiteral("旧垫片"));
    db().exec("UPDATE GoodsInfo SET IsValid = 0 WHERE GoodsID = ?", {retired});
    db().exec("INSERT INTO ProduceFormula (FormulaName, GoodsID) VALUES ('支架', ?)", {nut});
    db().exec("INSERT INTO ProduceFormulaDetail (FormulaID, GoodsID, Amount, IsPrint, Remark) VALUES (1, ?, 2, 0, '配件'), "
              "(1, ?, 5, 1, NULL), (1, ?, 1, 1, NULL), (1, 999, 1, 1, NULL)",
              {screw, retired, nut});
    // Formula 1 taken three times over storages 1 and 2: components that are retired or whose
    // goods no longer exist are reported instead of listed.
    const FormulaLines formula = ShipmentFormulas::linesOf(db(), 1, 3, {1, 2});
    EXPECT_EQ(formula.leftOutMessage(), QStringLiteral("以下配方商品未加入出库单:\n旧垫片（商品已停用）\n商品 999（商品已删除）"));
    const QList<BillLine> &lines = formula.lines;
    ASSERT_EQ(lines.size(), 2);
    // Screws need 2 per set, 2 × 3 = 6, from storage 1 where they are held, priced at the sale
    // price 7 and carrying the detail's remark and print flag.
    EXPECT_DOUBLE_EQ(lines[0].amount, 6);
    EXPECT_EQ(lines[0].storageId, 1);
    EXPECT_DOUBLE_EQ(lines[0].unitPrice, 7);
    EXPECT_EQ(lines[0].remark, QStringLiteral("配件"));
    EXPECT_EQ(lines[0].extra.value(ShipmentLine::IsPrint).toInt(), 0);
    EXPECT_EQ(lines[1].storageId, 2);
    EXPECT_DOUBLE_EQ(lines[1].amount, 3);

    // Formula rights: the right itself, then the owner kept in ProduceFormulaRight.
    fx->session.UserType = 0;
    EXPECT_EQ(ShipmentFormulas::refusal(db(), fx->session), QString());
    // Changing the formula right parameter makes user type 0 refused to view formulas, and type 1
    // refused to manage them.
    db().exec("UPDATE SysParam SET ParamValue = '9' WHERE ParamName = 'ProduceFormulaRight'");
    EXPECT_EQ(ShipmentFormulas::refusal(db(), fx->session), QStringLiteral("您没有查看配方权限！"));
    fx->session.UserType = 1;
    EXPECT_EQ(ShipmentFormulas::refusal(db(), fx->session), QStringLiteral("您没有配方管理权限！"));
}

}
