/*
 * Drives AccountService for receivables and payables against a test database: each test builds
 * records and settlement entries through the fixture helpers, then reads the stored balance or the
 * refusal message to check the rules. Saving, settling, auditing and generating from a stock bill
 * all go through one service per side. Its tables() names that side's record, entry and bill
 * tables, so the same checks run on both sides. Before each test the fixture logs in user 1 and
 * creates one customer and one supplier. refusal() turns a thrown DbError into its message, so an
 * empty string means the call went through.
 */
#include "ReportRows.h"
#include "StockFixture.h"
#include "TestDatabase.h"
#include "accounts/AccountService.h"
#include "reports/AgeingReports.h"
#include <QMutex>
#include <functional>
#include <latch>
#include <thread>

namespace {

class AccountServiceTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base setup has skipped the test, nothing else is prepared and the body does not
        // run.
        if (IsSkipped())
            return;
        session.LoggedIn = true;
        session.UserID = 1;
        customer = partner(QStringLiteral("东方商行"), PartnerKind::Customer);
        supplier = partner(QStringLiteral("南山工厂"), PartnerKind::Supplier);
    }
    // Inserts a partner row of the given kind and returns its generated CustomerID; tests use it
    // for a partner beyond the two made here.
    int partner(const QString &name, PartnerKind kind)
    {
        return int(db().insertReturningId("INSERT INTO CustomerInfo (CustomerName, CustomerKind) VALUES (?, ?)", "CustomerID",
                                          {name, int(kind)}));
    }
    int partnerOf(AccountSide side) const { return side == AccountSide::Receivable ? customer : supplier; }
    // Saves a record dated happen, due 30 days later. should minus real is its opening balance,
    // e.g. 1000 and 300 leave 700. A positive who picks another partner; otherwise the side's own
    // partner is used. Returns the saved record's id.
    int record(AccountService &service, double should, double real, const QDate &happen = QDate(2025, 3, 1), int who = 0)
    {
        AccountRecord r = service.newRecord();
        r.happenDate = happen;
        r.dueDate = happen.addDays(30);
        r.partnerId = who > 0 ? who : partnerOf(service.tables().side);
        r.billNo = QStringLiteral("NO-1");
        r.shouldAmount = should;
        r.realAmount = real;
        return service.save(r);
    }
    // Adds one settlement entry of money to the record on day and returns the entry's id; a
    // refused save propagates as an exception.
    int settle(AccountService &service, int recordId, double money, const QDate &day = QDate(2025, 3, 5))
    {
        AccountSettlement s = service.newSettlement(recordId, day);
        s.money = money;
        return service.saveSettlement(s);
    }
    // Reads the Balance column straight from the side's record table, so the tests see what the
    // service stored.
    double balance(AccountService &service, int id)
    {
        const AccountTables &t = service.tables();
        return db().scalar(QStringLiteral("SELECT Balance FROM %1 WHERE %2 = ?").arg(t.table, t.key), {id}).toDouble();
    }
    // Returns the message of any DbError the work throws, or an empty string when it completes;
    // other exception types pass through to the test.
    static QString refusal(const std::function<void()> &work)
    {
        try {
            work();
        } catch (const DbError &e) {
            return e.message();
        }
        return {};
    }
    Session session;
    int customer = 0;
    int supplier = 0;
};

// Each side runs through the same balance checks.
constexpr AccountSide kSides[] = {AccountSide::Receivable, AccountSide::Payable};

TEST_F(AccountServiceTest, BalanceFollowsEveryChangeAndNeverGoesBelowZero)
{
    for (AccountSide side : kSides) {
        AccountService service(db(), session, side);
        const QString overdraw = side == AccountSide::Receivable ? QStringLiteral("收款金额不能大于应收帐款中的余额!")
                                                                 : QStringLiteral("付款金额不能大于应付帐款中的余额!");
        // 1000 due and 300 paid on the record itself leave 700 open.
        const int id = record(service, 1000, 300);
        EXPECT_DOUBLE_EQ(balance(service, id), 700);
        // 700.01 exceeds the 700 balance, so the entry is refused with the side's overdraw message
        // and nothing is stored, as the later balance of 500 shows.
        EXPECT_EQ(refusal([&] { settle(service, id, 700.01); }), overdraw);
        const int first = settle(service, id, 200);
        EXPECT_DOUBLE_EQ(balance(service, id), 500);

        // A changed entry is checked against the balance without its old amount.
        AccountSettlement changed = service.loadSettlement(first);
        changed.money = 700.0005;    // within the tolerance
        service.saveSettlement(changed);
        // Without its old 200 the entry is checked against 700, so 700.0005 passes and -0.0005 is
        // stored. 700.002 below does not pass.
        EXPECT_NEAR(balance(service, id), -0.0005, 1e-9);
        changed.money = 700.002;
        EXPECT_EQ(refusal([&] { service.saveSettlement(changed); }), overdraw);
        changed.money = 600;
        // With the entry at 600 the balance is 100. The second entry's 50.123456 is kept as
        // 50.1235, so 100 - 50.1235 = 49.8765.
        service.saveSettlement(changed);
        const int second = settle(service, id, 50.123456);    // stored with four decimals
        EXPECT_NEAR(balance(service, id), 49.8765, 1e-9);

        // Removing the entry gives its amount back: 49.8765 + 50.1235 = 100.
        service.removeSettlement(second);
        EXPECT_DOUBLE_EQ(balance(service, id), 100);

        // Editing the record's amounts recomputes the balance from its entries.
        AccountRecord edited = service.load(id);
        edited.shouldAmount = 1200;
        edited.realAmount = 100;
        // 1200 - 100 = 1100 due, less the one remaining 600 entry, leaves 500.
        service.save(edited);
        EXPECT_DOUBLE_EQ(balance(service, id), 500);

        // Deleting the record also deletes its entries: none remain for this id and the record
        // table is empty.
        service.remove(id);
        const AccountTables &t = service.tables();
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(t.regTable, t.key), {id}).toInt(), 0);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.table)).toInt(), 0);
    }
}

// Each case spoils one field, or two where the order matters, and expects only the first message.
// E.g. the first case empties both the happen date and the partner, so the happen date must be
// checked before the partner.
TEST_F(AccountServiceTest, EditorChecksInOrder)
{
    const struct {
        AccountSide side;
        std::function<void(AccountRecord &)> spoil;
        const char *message;
    } cases[] = {
        {AccountSide::Payable, [](AccountRecord &r) { r.happenDate = {}; r.partnerId = 0; }, "请选择发生日期!"},
        {AccountSide::Payable, [](AccountRecord &r) { r.dueDate = {}; }, "请选择付款日期!"},
        {AccountSide::Payable, [](AccountRecord &r) { r.partnerId = 0; r.shouldAmount.reset(); }, "请选择供应商名称!"},
        {AccountSide::Payable, [](AccountRecord &r) { r.shouldAmount.reset(); }, "请输入应付金额!"},
        {AccountSide::Payable, [](AccountRecord &r) { r.realAmount.reset(); }, "请输入实付金额!"},
        {AccountSide::Receivable, [](AccountRecord &r) { r.dueDate = {}; }, "请选择收款日期!"},
        {AccountSide::Receivable, [](AccountRecord &r) { r.partnerId = 0; }, "请选择客户名称!"},
        {AccountSide::Receivable, [](AccountRecord &r) { r.realAmount.reset(); }, "请输入实收金额!"},
    };
    // A fresh valid record per case, so only the spoiled fields can fail.
    for (const auto &c : cases) {
        AccountService service(db(), session, c.side);
        AccountRecord r = service.newRecord();
        r.happenDate = QDate(2025, 3, 1);
        r.dueDate = QDate(2025, 4, 1);
        r.partnerId = partnerOf(c.side);
        r.shouldAmount = 10;
        r.realAmount = 0;
        c.spoil(r);
        EXPECT_EQ(refusal([&] { service.save(r); }), QString::fromUtf8(c.message)) << c.message;
    }
    // No refused save leaves a row behind on either side.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM AccountReceivable").toInt() + db().scalar("SELECT COUNT(*) FROM AccountPayable").toInt(), 0);
    AccountService service(db(), session, AccountSide::Receivable);
    // The entry belongs to a valid record but has an empty date, which is refused before the money
    // is looked at.
    AccountSettlement entry = service.newSettlement(record(service, 10, 0), QDate());
    entry.money = 1;
    EXPECT_EQ(refusal([&] { service.saveSettlement(entry); }), QStringLiteral("请选择登记时间!"));
    // With the date set, an empty amount is the next refusal.
    entry.regDate = QDate(2025, 3, 2);
    entry.money.reset();
    EXPECT_EQ(refusal([&] { service.saveSettlement(entry); }), QStringLiteral("请输入收款金额"));
}

TEST_F(AccountServiceTest, AnAuditedRecordIsFrozenUntilTheAuditIsCancelled)
{
    AccountService service(db(), session, AccountSide::Receivable);
    const int id = record(service, 1000, 0);
    const int entry = settle(service, id, 100);
    // The auditor is user 4, not the user who made the record, and the audit stores that number
    // with the given date.
    session.UserID = 4;
    service.audit(id, QDate(2025, 3, 9));
    const AccountRecord audited = service.load(id);
    EXPECT_TRUE(audited.audited);
    EXPECT_EQ(audited.examUserNum, 4);
    EXPECT_EQ(audited.examDate, QDate(2025, 3, 9));

    const QString noChange = QStringLiteral("已审核记录,不能再做修改!");
    const struct {
        const char *what;
        std::function<void()> work;
        QString message;
    } cases[] = {
        {"edit", [&] { AccountRecord r = service.load(id); r.billNo = QStringLiteral("X"); service.save(r); }, noChange},
        {"add entry", [&] { settle(service, id, 1); }, noChange},
        {"change entry", [&] { AccountSettlement s = service.loadSettlement(entry); s.money = 5; service.saveSettlement(s); }, noChange},
        {"delete entry", [&] { service.removeSettlement(entry); }, noChange},
        {"delete", [&] { service.remove(id); }, QStringLiteral("已审核记录,不能被删除!")},
    };
    // Every change to the record or its entries is refused while it is audited, so the balance
    // stays at 1000 - 100 = 900.
    for (const auto &c : cases)
        EXPECT_EQ(refusal(c.work), c.message) << c.what;
    EXPECT_DOUBLE_EQ(balance(service, id), 900);

    service.cancelAudit(id);
    EXPECT_FALSE(service.load(id).audited);
    // After the audit is cancelled the same calls all succeed in array order. The entry is changed
    // before it is deleted, and the record is deleted last, so the table ends empty.
    for (const auto &c : cases)
        EXPECT_EQ(refusal(c.work), QString()) << c.what;
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM AccountReceivable").toInt(), 0);
}

// Workstations settling the same record at once, each on its own connection: the record's row
// is locked in the settlement, so together they never take more than the balance.
TEST_F(AccountServiceTest, ConcurrentSettlementsCannotOverdraw)
{
    AccountService service(db(), session, AccountSide::Payable);
    // A few rounds, so that the workstations' statements really interleave.
    for (int round = 0; round < 5; ++round) {
        // 1000 - 300 leaves 700 open: room for exactly two entries of 300.
        const int id = record(service, 1000, 300);
        constexpr int kThreads = 4;
        // The latch holds every thread until all have opened their connection and built their
        // service, so the settlements start together.
        std::latch ready(kThreads);
        QMutex mutex;
        QStringList errors;
        int saved = 0;
        int refused = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // Each thread has its own connection and its own copy of the session. The counters and
            // the error list are shared under the mutex.
            threads.emplace_back([&] {
                try {
                    std::unique_ptr<Database> own = testDb().openAnother();
                    Session mine = session;
                    AccountService theirs(*own, mine, AccountSide::Payable);
                    ready.arrive_and_wait();
                    try {
                        settle(theirs, id, 300);
                        QMutexLocker lock(&mutex);
                        ++saved;
                    } catch (const BillValidationError &) {
                        QMutexLocker lock(&mutex);
                        ++refused;
                    }
                } catch (const DbError &e) {
                    QMutexLocker lock(&mutex);
                    errors << e.message() + QStringLiteral(" ") + e.detail();
                }
            });
        }
        for (std::thread &th : threads)
            th.join();
        ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral("\n")).toStdString();
        EXPECT_EQ(saved, 2) << round;
        EXPECT_EQ(refused, 2) << round;
        // Two accepted entries: 700 - 600 = 100, and the entry table holds exactly 600 for the
        // record.
        EXPECT_DOUBLE_EQ(balance(service, id), 100) << round;
        EXPECT_DOUBLE_EQ(db().scalar("SELECT SUM(PayMoney) FROM PayReg WHERE PayableID = ?", {id}).toDouble(), 600) << round;
    }
}

TEST_F(AccountServiceTest, ARecordGeneratedFromABillOnlyOnce)
{
    StockFixture fx(db());
    const int bolt = fx.goods(QStringLiteral("螺栓"));
    const int nut = fx.goods(QStringLiteral("螺母"));
    const int shipment = fx.stockOut(2, {{bolt, 1, 5, 100}});
    // The shipment gets the customer, 500 due and 120.5 received, so its generated record opens at
    // 379.5; the shipment date becomes the happen date.
    db().exec("UPDATE ShipmentBill SET CustomerID = ?, ShouldReceive = 500, RealReceive = 120.5, ShipmentDate = '2025-02-03 10:00:00' "
              "WHERE ShipmentBillID = ?",
              {customer, shipment});
    const int stockIn = fx.stockIn(1, {{nut, 1, 4, 50}});
    // The stock-in gets the supplier, 200 due and nothing paid: 200 open.
    db().exec("UPDATE StockBill SET ProviderID = ?, ShouldPay = 200, RealPay = 0, StockDate = '2025-02-04 10:00:00' "
              "WHERE StockBillID = ?",
              {supplier, stockIn});
    const struct { AccountSide side; int bill; const char *goods; double balance; const char *again; } cases[] = {
        {AccountSide::Receivable, shipment, "螺栓", 379.5, "该出库单已生成应收账款，不能重复生成!"},
        {AccountSide::Payable, stockIn, "螺母", 200, "该入库单已生成应付账款，不能重复生成!"},
    };
    for (const auto &c : cases) {
        AccountService service(db(), session, c.side);
        // A record made by hand with no bill, used below to check that the goods filter and the
        // default list leave it out.
        const int unlinked = record(service, 10, 0);
        const int id = service.generateFromBill(c.bill);
        const AccountRecord r = service.load(id);
        EXPECT_EQ(r.partnerId, partnerOf(c.side));
        EXPECT_EQ(r.billId, c.bill);
        EXPECT_FALSE(r.billNo.isEmpty());
        // The record's bill number is copied from the bill's code column, looked up through the
        // side's bill table names.
        EXPECT_EQ(r.billNo, db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                            .arg(service.tables().billCode, service.tables().billTable, service.tables().billLink),
                                        {c.bill}).toString());
        EXPECT_EQ(r.happenDate, c.side == AccountSide::Receivable ? QDate(2025, 2, 3) : QDate(2025, 2, 4));
        EXPECT_DOUBLE_EQ(r.balance, c.balance);
        EXPECT_EQ(service.recordOfBill(c.bill), id);
        // A second generation from the same bill is refused.
        EXPECT_EQ(refusal([&] { service.generateFromBill(c.bill); }), QString::fromUtf8(c.again));

        // The goods filter finds the linked record only; an unlinked one never matches.
        const auto listed = [&](const AccountListFilter &f) {
            // Lists the key column of every row the service's list statement returns for the
            // filter.
            return reportRows(db(), service.listSql(f), {service.tables().key});
        };
        AccountListFilter byGoods;
        byGoods.goodsName = QString::fromUtf8(c.goods);
        EXPECT_EQ(listed(byGoods), QStringList{QString::number(id)}) << c.goods;
        byGoods.goodsName = QStringLiteral("不存在");
        EXPECT_TRUE(listed(byGoods).isEmpty());
        // A settled record leaves the list unless all are shown.
        settle(service, unlinked, 10);
        // The unlinked record's balance of 10 is now 0, so by default only the generated record,
        // still open, is listed.
        EXPECT_EQ(listed({}), QStringList{QString::number(id)});
        AccountListFilter all;
        all.showAll = true;
        EXPECT_EQ(listed(all), (QStringList{QString::number(id), QString::number(unlinked)}));
    }
}

TEST_F(AccountServiceTest, AgeingSplitsOpenBalancesByDaysOnTheChosenDay)
{
    // Each record's age is counted back from this day.
    const QDate day(2025, 6, 30);
    const int other = partner(QStringLiteral("西城商店"), PartnerKind::Customer);
    AccountService service(db(), session, AccountSide::Receivable);
    // Ages 0, 30 | 31, 60 | 61, 90 | 91: each bucket's edges.
    for (int age : {0, 30, 31, 60, 61, 90, 91})
        record(service, 100 + age, 0, day.addDays(-age));
    record(service, 1000, 0, day.addDays(1));                        // arises after the day
    const int settled = record(service, 50, 0, day.addDays(-10), other);
    settle(service, settled, 50, day.addDays(-1));                   // settled by the day
    const int later = record(service, 70, 20, day.addDays(-40), other);
    settle(service, later, 50, day.addDays(1));                      // paid after the day: still open then
    // A record whose happen date is cleared lands in the over-90 column; its 5 is the fourth value
    // of the second row.
    db().exec("UPDATE AccountReceivable SET HappenDate = NULL WHERE ReceivableID = ?", {record(service, 5, 0, day, other)});

    const ReportDefinition report = AgeingReports::receivables();
    ReportFilterValues values;
    values.values.insert(QStringLiteral("Edt_Date"), day);
    // First partner: 100+130 = 230, 131+160 = 291, 161+190 = 351, 191 over 90, 1063 in all; the
    // record after the day adds nothing. Second partner: the settled record drops out, and the
    // 40-day record still owes 70 - 20 = 50 because its entry falls after the day. With the
    // undated 5 that makes 55; empty buckets show as -.
    EXPECT_EQ(reportRows(db(), report.statement(values, db(), session),
                         {"PartnerName", "Age30Money", "Age60Money", "Age90Money", "AgeOverMoney", "TotalMoney"}),
              (QStringList{QStringLiteral("东方商行 230 291 351 191 1063"), QStringLiteral("西城商店 - 50 - 5 55")}));
}

}
