/*
 * Tests the stock-in bill service on a fresh database, covering saving, re-saving, editing and
 * deleting bills, the order of validation problems, numeric bounds, numbering, concurrent changes
 * and rollback. It also covers the goods lookup, the register queries and the period ranges used
 * around the bill. Most tests build a bill with the purchase helper and save it through the
 * service with rules derived once in SetUp. They then check the stored tables and the balances
 * that the fixture reads back.
 */
#include "StockFixture.h"
#include "documents/BillNumbering.h"
#include "documents/GoodsLookup.h"
#include "documents/RegisterPeriod.h"
#include "inventory/StockQueries.h"
#include "reports/BillPrint.h"
#include "stockin/StockInBillService.h"
#include "stockin/StockInRegisterQueries.h"
#include <QMutex>
#include <cmath>
#include <thread>

namespace {

// Two storages, three goods (one with a bar code and a shelf life), a supplier and a department.
class StockInBillTest : public StockDbTest
{
protected:
    // Storages 1 and 2, unit 1 and supplier 1 get their ids from insertion order, and the tests
    // use these ids as literals. Only the nut gets a bar code, a goods code, a 30-day shelf life
    // and a stock price of 2.5; the lookup test reads these back.
    void SetUp() override
    {
        StockDbTest::SetUp();
        // When the base setup marks the test skipped, fx and the service are never created, so the
        // seeding below must not run.
        if (IsSkipped())
            return;
        fx->session.UserID = 1;
        fx->session.UserName = QStringLiteral("管理员");
        db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '0'), ('分仓', '0')");
        db().exec("INSERT INTO GoodsUnit (GoodsUnitName) VALUES ('个')");
        screw = fx->goods(QStringLiteral("螺丝"));
        nut = fx->goods(QStringLiteral("螺母"));
        db().exec("UPDATE GoodsInfo SET BarCode = '690001', GoodCode = 'N-1', KeepQualityTerm = 30, GoodsUnitID = 1, "
                  "StockPrice = 2.5 WHERE GoodsID = ?", {nut});
        db().exec("INSERT INTO CustomerInfo (CustomerName, CustomerKind) VALUES ('华东五金', 1)");
        service = std::make_unique<StockInBillService>(db(), fx->session, &notifier);
        // The rules come from an empty Ini and default decimal settings. Tests that change
        // billStartDate or allowedStorages change only this member, for their own run.
        rules = service->rules(Ini(QString()), DecimalSettings{});
    }

    BillLine line(int goods, int storage, double amount, double price)
    {
        BillLine l;
        l.goodsId = goods;
        l.storageId = storage;
        l.amount = amount;
        l.unitPrice = price;
        return l;
    }

    // Builds the standard purchase: screw 10 at 2 in storage 1 and nut 4 at 3 in storage 2, which
    // totals 20 + 12 = 32. SeveralStorages lets each line keep its own storage.
    StockInBill purchase(const QDate &today = QDate(2025, 3, 1))
    {
        StockInBill bill = service->newBill(1, today);
        bill.providerId = 1;
        bill.providerName = QStringLiteral("华东五金");
        bill.storageId = StockInKinds::SeveralStorages;
        bill.lines = {line(screw, 1, 10, 2), line(nut, 2, 4, 3)};
        return bill;
    }

    int billCount() { return db().scalar("SELECT COUNT(*) FROM StockBill").toInt(); }
    int lineCount() { return db().scalar("SELECT COUNT(*) FROM StockDetail").toInt(); }

    int screw = 0, nut = 0;
    std::unique_ptr<StockInBillService> service;
    StockInRules rules;
};

TEST_F(StockInBillTest, SavingTwiceEditingAndDeletingKeepBalancesEqualToTheBill)
{
    StockInBill saved = service->save(purchase(), rules, QDate(2025, 3, 1));
    EXPECT_EQ(saved.code, QStringLiteral("RK-01-20250301-000001"));
    EXPECT_EQ(saved.yearCode, QStringLiteral("2025-000001"));
    EXPECT_DOUBLE_EQ(saved.shouldPay, 32);
    EXPECT_EQ(fx->amount(screw, 1), 10);
    EXPECT_EQ(fx->amount(nut, 2), 4);

    // A second save of the same bill: one header, no duplicated lines.
    saved = service->save(saved, rules, QDate(2025, 3, 1));
    EXPECT_EQ(billCount(), 1);
    EXPECT_EQ(lineCount(), 2);
    EXPECT_EQ(fx->amount(screw, 1), 10);

    // The screw line moves to the other storage, the nut line goes, a new line comes.
    saved.lines[0].storageId = 2;
    saved.lines.removeAt(1);
    saved.lines.append(line(nut, 1, 1, 3));
    saved = service->save(saved, rules, QDate(2025, 3, 2));
    EXPECT_EQ(saved.code, QStringLiteral("RK-01-20250301-000001"));
    // After the edit, balances follow only the current lines. The screw moved whole from storage 1
    // to 2, the nut's storage-2 line is gone, and the two remaining lines give exactly two ledger
    // rows.
    EXPECT_EQ(fx->amount(screw, 1), 0);
    EXPECT_EQ(fx->amount(screw, 2), 10);
    EXPECT_EQ(fx->amount(nut, 2), 0);
    EXPECT_EQ(fx->amount(nut, 1), 1);
    EXPECT_EQ(fx->ledgerCount(), 2);

    // Removing the bill must take its header, lines and ledger rows, and bring every touched
    // balance back to 0.
    service->remove(saved.id);
    EXPECT_EQ(billCount(), 0);
    EXPECT_EQ(lineCount(), 0);
    EXPECT_EQ(fx->ledgerCount(), 0);
    EXPECT_EQ(fx->amount(screw, 2), 0);
    EXPECT_EQ(fx->amount(nut, 1), 0);
}

TEST_F(StockInBillTest, HeaderStorageOverridesTheLines)
{
    StockInBill bill = purchase();
    // A concrete header storage replaces each line's storage on save, so the screw line meant for
    // storage 1 lands in 2.
    bill.storageId = 2;
    const StockInBill saved = service->save(bill, rules, QDate(2025, 3, 1));
    for (const BillLine &l : saved.lines)
        EXPECT_EQ(l.storageId, 2);
    EXPECT_EQ(fx->amount(screw, 2), 10);
    EXPECT_EQ(fx->amount(screw, 1), 0);
}

TEST_F(StockInBillTest, ProblemsComeInTheirOrder)
{
    // A kind-3 bill with no storage, no date and no lines yields exactly the four header problems,
    // in this fixed order.
    StockInBill bill = service->newBill(3, QDate(2025, 3, 1));
    bill.storageId = 0;
    bill.stockDate = {};
    QStringList messages;
    for (const BillProblem &p : validateStockInBill(bill, rules))
        messages << p.message;
    EXPECT_EQ(messages, (QStringList{"请选择生产部门", "请选择收货仓库", "请选择收货日期", "请输入入库商品"}));

    bill = purchase();
    bill.lines[1].storageId = 0;
    bill.lines[0].amount = 0;
    bill.lines[1].unitPrice = -1;
    // The start date lies after the bill's date, so the date problem leads. Problems are grouped
    // by check, not by line: the storage problem of index 1 precedes the amount problem of index
    // 0, and line is a 0-based index.
    rules.billStartDate = QDate(2025, 4, 1);
    const BillProblems problems = validateStockInBill(bill, rules);
    ASSERT_EQ(problems.size(), 4);
    EXPECT_EQ(problems[0].message, QStringLiteral("收货日期不能早于2025-04-01"));
    EXPECT_EQ(problems[1].message, QStringLiteral("有商品没有选择收入仓库,请选择!"));
    EXPECT_EQ(problems[1].line, 1);
    EXPECT_EQ(problems[2].field, QStringLiteral("Amount"));
    EXPECT_EQ(problems[3].field, QStringLiteral("UnitPrice"));

    // A storage the user may not use counts as none; a price with too many decimals is refused.
    rules.billStartDate.reset();
    bill = purchase();
    // Storage 2 is not allowed, so the nut line counts as having no storage, and 1.005 has three
    // decimals. These two problems make save throw before anything is written.
    rules.allowedStorages = {1};
    bill.lines[0].unitPrice = 1.005;
    EXPECT_EQ(validateStockInBill(bill, rules).size(), 2);
    EXPECT_THROW(service->save(bill, rules, QDate(2025, 3, 1)), BillValidationError);
    EXPECT_EQ(billCount(), 0);
}

TEST_F(StockInBillTest, FiguresBeyondTheBoundsAreRefusedBeforeTheDatabase)
{
    struct Case { double amount; double price; double realPay; QString message; };
    const QList<Case> cases{
        {1e10, 1, 0, QStringLiteral("第1行的数量必须小于10,000,000,000。")},
        {1, 1e11, 0, QStringLiteral("第1行的单价必须小于10,000,000,000。")},
        {1e6, 1e7, 0, QStringLiteral("第1行的金额必须小于10,000,000,000,000。")},
        {HUGE_VAL, 1, 0, QStringLiteral("第1行的数量必须大于0,最多2位小数!")},
        {1, std::nan(""), 0, QStringLiteral("第1行的单价不能小于0,最多2位小数!")},
        {1, 1, 1e13, QStringLiteral("实付必须小于10,000,000,000,000。")},
        {1, 1, std::nan(""), QStringLiteral("实付不是有效的数字。")},
    };
    // Each case breaks exactly one rule and must give exactly one problem. For example, 1e6 × 1e7
    // = 1e13 passes the amount and price bounds but reaches the line-total bound. Infinity and NaN
    // fail the format checks instead of a bound, and a NaN real pay gets its own message. The
    // messages count lines from 1.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        StockInBill bill = purchase();
        bill.lines = {line(screw, 1, c.amount, c.price)};
        bill.realPay = c.realPay;
        const BillProblems problems = validateStockInBill(bill, rules);
        ASSERT_EQ(problems.size(), 1);
        EXPECT_EQ(problems[0].message, c.message);
        // Every case must also be refused by save itself; the count after the loop shows that no
        // header reached the table.
        EXPECT_THROW(service->save(bill, rules, QDate(2025, 3, 1)), BillValidationError);
    }
    EXPECT_EQ(billCount(), 0);
}

// 5 pieces of a goods counted 12 pieces to the box are 5/12 box, kept to 8 decimals: 5 pieces
// again, not 0.42 box (5.04 pieces). A quantity with that many decimals needs the second unit.
TEST_F(StockInBillTest, AQuantityTypedInTheSecondUnitIsKeptExact)
{
    // Gives the screw a second unit holding 12 of the first unit.
    db().exec("UPDATE GoodsInfo SET HasSubUnit = 1, SubUnitID = 1, SubUnitRate = 12 WHERE GoodsID = ?", {screw});
    const std::optional<GoodsRow> goods = GoodsLookup(db()).byId(screw);
    ASSERT_TRUE(goods);
    // Built from the looked-up goods row rather than with the line helper, unlike the plain nut
    // line further down.
    BillLine boxes = goods->toLine();
    boxes.storageId = 1;
    boxes.amount = 0.41666667;
    StockInBill bill = purchase();
    bill.lines = {boxes};
    StockInBill saved = service->save(bill, rules, QDate(2025, 3, 1));
    // Loading and saving again must not round the amount: 0.41666667 × 12 = 5.00000004, within
    // 1e-6 of 5, both on the line and in the balance.
    saved = service->save(service->load(saved.id), rules, QDate(2025, 3, 1));   // read back and saved again
    EXPECT_NEAR(saved.lines.value(0).amount * 12, 5, 1e-6);
    EXPECT_NEAR(fx->amount(screw, 1) * 12, 5, 1e-6);

    // The nut has no second unit, so the same eight-decimal amount is refused on Amount.
    BillLine plain = line(nut, 1, 0.41666667, 1);
    bill.lines = {plain};
    EXPECT_EQ(validateStockInBill(bill, rules).value(0).field, QStringLiteral("Amount"));
}

TEST_F(StockInBillTest, NumbersRunPerKindAndDayAndPerYear)
{
    // Saves one bill of the given kind on the given day and returns its code and year code joined
    // by a space.
    auto save = [&](int kind, const QDate &day) {
        StockInBill bill = purchase(day);
        bill.stockTypeId = kind;
        const StockInBill saved = service->save(bill, rules, day);
        return saved.code + QLatin1Char(' ') + saved.yearCode;
    };
    // newBill only previews the next code. The first save still gets 000001, and after two kind-1
    // bills on that day the preview reads 000003.
    EXPECT_EQ(service->newBill(1, QDate(2025, 3, 1)).code, QStringLiteral("RK-01-20250301-000001"));
    EXPECT_EQ(save(1, QDate(2025, 3, 1)), QStringLiteral("RK-01-20250301-000001 2025-000001"));
    EXPECT_EQ(save(1, QDate(2025, 3, 1)), QStringLiteral("RK-01-20250301-000002 2025-000002"));
    // The code sequence runs per kind and day, while the year code runs across kinds. Kind 5
    // restarts at 000001 but takes year number 3, a new day restarts only the code sequence, and a
    // new year restarts both.
    EXPECT_EQ(save(5, QDate(2025, 3, 1)), QStringLiteral("RK-05-20250301-000001 2025-000003"));    // borrowing: the supplier too
    EXPECT_EQ(save(1, QDate(2025, 3, 2)), QStringLiteral("RK-01-20250302-000001 2025-000004"));
    EXPECT_EQ(save(1, QDate(2026, 1, 1)), QStringLiteral("RK-01-20260101-000001 2026-000001"));
    EXPECT_EQ(service->newBill(1, QDate(2025, 3, 1)).code, QStringLiteral("RK-01-20250301-000003"));

    // A bill dated back into last year still counts in the year of its numbering.
    db().exec("UPDATE StockBill SET StockDate = ? WHERE BillCodeByYear = '2026-000001'",
              {Database::dateParam(QDate(2024, 12, 31))});
    EXPECT_EQ(save(1, QDate(2026, 1, 2)), QStringLiteral("RK-01-20260102-000001 2026-000002"));
}

TEST_F(StockInBillTest, ChangesMadeElsewhereAreNotOverwritten)
{
    const StockInBill saved = service->save(purchase(), rules, QDate(2025, 3, 1));
    StockInBill mine = saved;
    // A direct change to a line alters the stored state of the bill, so the copy held in mine is
    // now stale.
    db().exec("UPDATE StockDetail SET Amount = 7 WHERE DetailID = ?", {saved.lines[0].detailId});
    mine.remark = QStringLiteral("我的修改");
    try {
        service->save(mine, rules, QDate(2025, 3, 1));
        FAIL() << "saved over a changed bill";
    } catch (const ConcurrentChangeError &e) {
        // The bill still exists, so deleted() is false, and the refused save left the stored
        // remark empty.
        EXPECT_FALSE(e.deleted());
    }
    EXPECT_TRUE(textValue(db().scalar("SELECT Remark FROM StockBill")).isEmpty());

    db().exec("DELETE FROM StockDetail");
    db().exec("DELETE FROM StockBill");
    try {
        service->save(mine, rules, QDate(2025, 3, 1));
        FAIL() << "saved a deleted bill";
    } catch (const ConcurrentChangeError &e) {
        // Once the bill is gone, the save reports deletion and does not recreate the bill.
        EXPECT_TRUE(e.deleted());
    }
    EXPECT_EQ(billCount(), 0);
}

TEST_F(StockInBillTest, AFailingSaveLeavesTheStoredBillAsItWas)
{
    const StockInBill saved = service->save(purchase(), rules, QDate(2025, 3, 1));
    // Snapshots of balances and the stored version are taken here so they can be compared after
    // the failing save.
    const QStringList balances = fx->balanceDump();
    const QByteArray version = service->storedVersion(saved.id);
    StockInBill changed = saved;
    changed.lines[0].amount = 99;
    changed.lines[1].detailId = 999999;    // a line that is not this bill's: the insert-free update hits nothing
    changed.lines.append(line(screw, 2, 1, 1));
    // Break the ledger write so the transaction fails after lines and header were written.
    db().exec("DELETE FROM OperType WHERE OperTypeID = 11");
    // Installs a trigger that aborts any ledger insert. PostgreSQL needs a separate trigger
    // function, while SQLite raises the error inside the trigger body.
    db().execRaw(TestDatabase::isPostgres()
                     ? "CREATE OR REPLACE FUNCTION fail_ledger() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'ledger'; END $$ "
                       "LANGUAGE plpgsql; CREATE TRIGGER fail_ledger BEFORE INSERT ON StockHistory FOR EACH ROW EXECUTE FUNCTION fail_ledger()"
                     : "CREATE TRIGGER fail_ledger BEFORE INSERT ON StockHistory BEGIN SELECT RAISE(ABORT, 'ledger'); END");
    // The error surfaces as DbError. Version, balances and the two lines must match the snapshot,
    // so whatever the save wrote before the ledger step was rolled back.
    EXPECT_THROW(service->save(changed, rules, QDate(2025, 3, 1)), DbError);
    EXPECT_EQ(service->storedVersion(saved.id), version);
    EXPECT_EQ(fx->balanceDump(), balances);
    EXPECT_EQ(lineCount(), 2);
}

TEST_F(StockInBillTest, TwoConnectionsSavingAtOnceGetDistinctNumbers)
{
    // Four threads each save five bills on their own connection, and each bill yields two codes.
    // That means 40 distinct strings are expected, and 20 screws in storage 1.
    constexpr int kThreads = 4, kBills = 5;
    QMutex mutex;
    QStringList codes, errors;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // DbError is caught and collected inside the thread, because an exception leaving a
            // std::thread function terminates the process.
            try {
                std::unique_ptr<Database> own = testDb().openAnother();
                StockInBillService mine(*own, fx->session);
                for (int i = 0; i < kBills; ++i) {
                    StockInBill bill = mine.newBill(1, QDate(2025, 3, 1));
                    bill.providerId = 1;
                    bill.storageId = 1;
                    bill.lines = {line(screw, 1, 1, 1), line(nut, 1, 1, 1)};
                    const StockInBill saved = mine.save(bill, rules, QDate(2025, 3, 1));
                    // The mutex serialises appends to the shared codes and errors lists.
                    QMutexLocker lock(&mutex);
                    codes << saved.code << saved.yearCode;
                }
            } catch (const DbError &e) {
                QMutexLocker lock(&mutex);
                errors << e.message();
            }
        });
    }
    for (std::thread &th : threads)
        th.join();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // codes holds the code and the year code of every bill; a set of full size shows that none
    // repeated.
    EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()).size(), 2 * kThreads * kBills);
    EXPECT_EQ(fx->amount(screw, 1), kThreads * kBills);
}

TEST_F(StockInBillTest, GoodsLookupMatchesEveryWordAndTheTypeTree)
{
    // Type 2 is a child of type 1, while type 3 stands alone and holds no goods.
    db().exec("INSERT INTO GoodsType (GoodsTypeID, GoodsTypeName, ParentGoodsTypeID) VALUES (1, '五金', 0), (2, '紧固件', 1), (3, '包装', 0)");
    db().exec("UPDATE GoodsInfo SET GoodsTypeID = 2, Spec = 'M8', PY = 'LS' WHERE GoodsID = ?", {screw});
    db().exec("UPDATE GoodsInfo SET GoodsTypeID = 1, Spec = 'M6', PY = 'LM' WHERE GoodsID = ?", {nut});
    // The retired goods matches both search words but is marked invalid, so every search must
    // leave it out.
    const int retired = fx->goods(QStringLiteral("螺丝旧"));
    db().exec("UPDATE GoodsInfo SET IsValid = 0, Spec = 'M8' WHERE GoodsID = ?", {retired});
    GoodsLookup lookup(db());
    auto ids = [&](const BoundSql &sql) {
        QSqlQuery q = db().exec(sql.sql + " ORDER BY A.GoodsID", sql.params);
        QList<int> result;
        while (q.next())
            result << q.value(0).toInt();
        return result;
    };
    // Every word must match: the screw matches the name and M8, while the nut matches the name but
    // has M6. The padded lowercase word matches PY LM. A % is taken literally and matches nothing.
    EXPECT_EQ(ids(lookup.searchWords(QStringLiteral("螺 M8"))), QList<int>{screw});
    EXPECT_EQ(ids(lookup.searchWords(QStringLiteral(" lm "))), QList<int>{nut});
    EXPECT_EQ(ids(lookup.searchWords(QStringLiteral("M%"))), QList<int>{});
    // A type includes its subtypes: type 1 yields the nut directly and the screw through type 2.
    EXPECT_EQ(ids(lookup.ofType(1)), (QList<int>{screw, nut}));
    EXPECT_EQ(ids(lookup.ofType(3)), QList<int>{});
    // The lookup finds the nut by bar code or by goods code and returns its stock price of 2.5.
    // The quoted input must find nothing.
    ASSERT_TRUE(lookup.byBarCode(QStringLiteral("690001")));
    EXPECT_EQ(lookup.byBarCode(QStringLiteral("N-1"))->goodsId, nut);
    EXPECT_DOUBLE_EQ(lookup.byBarCode(QStringLiteral("690001"))->purchasePrice(), 2.5);
    EXPECT_FALSE(lookup.byBarCode(QStringLiteral("690001' OR '1'='1")));
    // A 30-day term adds 30 days to the start date; with a term of 0, the fallback date passed in
    // is returned.
    EXPECT_EQ(expiryFrom(QDate(2025, 3, 1), 30, {}), QDate(2025, 3, 31));
    EXPECT_EQ(expiryFrom(QDate(2025, 3, 1), 0, QDate(2026, 1, 1)), QDate(2026, 1, 1));
}

TEST_F(StockInBillTest, RegisterListsBillsOfThePeriodWithTheirCounterpart)
{
    // Department 1 is created for bill b below, which is kind 3 and has counterpart id 1.
    db().exec("INSERT INTO DeptInfo (DeptName) VALUES ('装配车间')");
    StockInBill a = purchase(QDate(2025, 3, 31));
    a.stockDate = QDate(2025, 3, 31);
    a = service->save(a, rules, QDate(2025, 3, 31));
    StockInBill b = purchase(QDate(2025, 4, 1));
    b.stockTypeId = 3;
    b.providerId = 1;
    b.providerName = QStringLiteral("装配车间");
    b = service->save(b, rules, QDate(2025, 4, 1));

    // Lists the bills newest id first, each as the last 15 characters of its code (day and
    // sequence) plus the counterpart name.
    auto list = [&](const StockInRegisterFilter &f) {
        const BoundSql sql = StockInRegisterQueries::bills(f);
        QSqlQuery q = db().exec(sql.sql + " ORDER BY A.StockBillID DESC", sql.params);
        QStringList rows;
        while (q.next())
            rows << q.value("StockBillCode").toString().right(15) + QLatin1Char(' ') + textValue(q.value("CName"));
        return rows;
    };
    StockInRegisterFilter f;
    // Kind 6 taken from a mid-month day covers only that month, so bill a on its last day shows
    // and b on the next day does not. Kind 7 covers the year and shows both.
    f.period = RegisterPeriod::range(6, QDate(2025, 3, 15));
    EXPECT_EQ(list(f), QStringList{"20250331-000001 华东五金"});
    f.period = RegisterPeriod::range(7, QDate(2025, 3, 15));
    EXPECT_EQ(list(f), (QStringList{"20250401-000001 装配车间", "20250331-000001 华东五金"}));
    // The provider filter matches part of the name.
    f.provider = QStringLiteral("华东");
    EXPECT_EQ(list(f), QStringList{"20250331-000001 华东五金"});
    f.provider.clear();
    // The goods name together with the kind narrows the list to bill b.
    f.goodsName = QStringLiteral("螺母");
    f.stockTypeId = 3;
    EXPECT_EQ(list(f), QStringList{"20250401-000001 装配车间"});

    // Bill a's first line is the screw in storage 1, with total 10 × 2 = 20.
    const BoundSql lines = StockInRegisterQueries::lines(a.id);
    QSqlQuery q = db().exec(lines.sql, lines.params);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("StorageName").toString(), QStringLiteral("总仓"));
    EXPECT_DOUBLE_EQ(q.value("TotalPrice").toDouble(), 20);

    f = {};
    f.period = RegisterPeriod::range(7, QDate(2025, 3, 15));
    const BoundSql detail = StockInRegisterQueries::detailExport(f);
    // The detail export gives one row per line: 2 bills × 2 lines = 4.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM (" + detail.sql + ") q", detail.params).toInt(), 4);
}

// Bills stored by earlier versions with a typed name and no key keep showing that name in the
// register, its search and export, the goods's movements and the print; new bills need a key.
TEST_F(StockInBillTest, TypedCounterpartOfAStoredBillStillShows)
{
    const QVariant date = Database::dateTimeParam(QDateTime(QDate(2025, 3, 1), QTime()));
    // Inserted straight into the tables with ProviderID 0 and only a typed name, bypassing the
    // service.
    const int legacy = int(db().insertReturningId(
        "INSERT INTO StockBill (StockBillCode, StockTypeID, StockDate, ProviderID, ProviderName, StorageID, IsSent) "
        "VALUES ('RK-01-20250301-000009', 1, ?, 0, '老供货商', 1, 0)",
        "StockBillID", {date}));
    db().exec("INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (?, ?, 1, 2, 3)", {legacy, screw});

    StockInRegisterFilter f;
    f.period = RegisterPeriod::range(7, QDate(2025, 3, 15));
    f.provider = QStringLiteral("老供货");
    for (const BoundSql &sql : {StockInRegisterQueries::bills(f), StockInRegisterQueries::detailExport(f)}) {
        QSqlQuery q = db().exec(sql.sql, sql.params);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(textValue(q.value(2)), QStringLiteral("老供货商"));    // CName / CustomerName
        EXPECT_FALSE(q.next());
    }
    // The goods movement query, in addition to the register and the print, must fall back to the
    // typed name.
    const BoundSql moves = StockQueries(db(), fx->session).stockInLines(screw);
    QSqlQuery m = db().exec(moves.sql, moves.params);
    ASSERT_TRUE(m.next());
    EXPECT_EQ(textValue(m.value("CName")), QStringLiteral("老供货商"));
    const BillPrintJob job = BillPrint(db(), fx->session, DecimalSettings{}, false).prepare(BillPrintKind::StockIn, legacy);
    EXPECT_EQ(job.options.params.value("cname").toString(), QStringLiteral("老供货商"));

    StockInBill typed = purchase();
    // A typed name without a key is refused, and save throws for the same reason.
    typed.providerId = 0;
    typed.providerName = QStringLiteral("老供货商");
    EXPECT_EQ(service->validate(typed, rules).value(0).message, QStringLiteral("请选择供货商"));
    typed.providerId = 77;    // a partner deleted since it was chosen
    EXPECT_EQ(service->validate(typed, rules).value(0).message, QStringLiteral("请选择供货商"));
    EXPECT_THROW(service->save(typed, rules, QDate(2025, 3, 1)), BillValidationError);
}

TEST(RegisterPeriodTest, PeriodsEndWhereTheySay)
{
    // Kind 5 runs from the week's Monday to the given day, both from Sunday and from Wednesday.
    // Kind 6 ends at month end and kind 7 starts at the year's start. Kind 2 ends the day after
    // the given day. Kind 3 counted from a 31st starts on the last day of the shorter previous
    // month, and kind 9 is not valid.
    const QDate sunday(2025, 3, 16), wednesday(2025, 3, 12);
    EXPECT_EQ(RegisterPeriod::range(5, sunday).start, QDate(2025, 3, 10));
    EXPECT_EQ(RegisterPeriod::range(5, sunday).end, sunday);
    EXPECT_EQ(RegisterPeriod::range(5, wednesday).start, QDate(2025, 3, 10));
    EXPECT_EQ(RegisterPeriod::range(6, wednesday).end, QDate(2025, 3, 31));
    EXPECT_EQ(RegisterPeriod::range(7, wednesday).start, QDate(2025, 1, 1));
    EXPECT_EQ(RegisterPeriod::range(2, wednesday).end, QDate(2025, 3, 13));
    EXPECT_EQ(RegisterPeriod::range(3, QDate(2025, 3, 31)).start, QDate(2025, 2, 28));
    EXPECT_FALSE(RegisterPeriod::range(9, wednesday).isValid());
}

}
