/*
 * Tests that each write service checks the session's rights itself. With no rights, every listed
 * call must fail with the right-specific message and leave balances and ledger unchanged; with the
 * right, the same call must get past that check. SetUp gives each test two storages, one goods
 * item, a posted stock-in and a logged-in user 5 of type 1, and `refusal()` turns a thrown
 * `DbError` into its message. Two further tests check refusal for a storage the user may not use,
 * for an import that would create a storage, and for data initialisation by a user of type 0.
 */
#include "StockFixture.h"
#include "WorkbookFixtures.h"
#include "access/AccessGuard.h"
#include "access/Rights.h"
#include "accounts/AccountService.h"
#include "data/WorkbookReader.h"
#include "engine/StockDocuments.h"
#include "inventory/OpeningStock.h"
#include "inventory/OpeningStockImport.h"
#include "inventory/StockCheckService.h"
#include "inventory/TransferService.h"
#include "reference/GoodsCatalog.h"
#include "reference/GoodsItems.h"
#include "reference/GoodsTypes.h"
#include "reference/GoodsSettings.h"
#include "stockin/StockInBillService.h"
#include "stockout/ShipmentBillService.h"
#include <QTemporaryDir>
#include <functional>

namespace {

// Every write service checks the user's right itself: a caller that skips the menus (the command
// line, an import) is refused just the same, and nothing is written.
class WriteRightsTest : public StockDbTest
{
protected:
    void SetUp() override
    {
        StockDbTest::SetUp();
        // A skipped base setup has no usable database, so nothing may be inserted.
        if (IsSkipped())
            return;
        // Storage ids 1 and 2 are used below: transfers go from 1 to 2, and the storage test saves
        // into 2 and expects a refusal.
        db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '0'), ('财务库', '1')");
        screw = fx->goods(QStringLiteral("螺丝"));
        stockIn = fx->stockIn(1, {{screw, 1, 10, 2}});
        // Posting gives the ledger and balances real rows, so the refused cases have state that
        // must stay unchanged and the delete cases have a bill to act on.
        ledger->PostStockIn(stockIn);
        user.LoggedIn = true;
        user.UserID = 5;
        // Rights stay empty here; each case sets them before calling.
        user.UserType = 1;
    }

    // Returns the message of a `DbError` thrown by `work`, or an empty string if it returns
    // normally. Any other exception is not caught and fails the test.
    QString refusal(const std::function<void()> &work)
    {
        try {
            work();
        } catch (const DbError &e) {
            return e.message();
        }
        return {};
    }

    // Ids of the fixture goods and the posted stock-in, filled in by SetUp.
    int screw = 0;
    int stockIn = 0;
    Session user;
};

TEST_F(WriteRightsTest, EveryWriteServiceRefusesAUserWithoutItsRight)
{
    QTemporaryDir dir;
    const QString workbook = dir.filePath(QStringLiteral("opening.csv"));
    // One data row for the screw in the first storage, so the import case has something to load.
    ASSERT_TRUE(writeFile(workbook, QStringLiteral("商品名称,所在仓库,数量\n螺丝,总仓,3\n").toUtf8()));
    const QDate today(2025, 3, 1);
    // Each case names the right being tested, a label printed when an expectation fails, and the
    // write call to run with the given session.
    const struct {
        int right;
        const char *what;
        std::function<void(Session &)> write;
    } cases[] = {
        {RightId::StockIn, "save stock-in", [&](Session &s) { StockInBillService(db(), s).save(StockInBill{}, {}, today); }},
        {RightId::StockIn, "delete stock-in", [&](Session &s) { StockInBillService(db(), s).remove(stockIn); }},
        {RightId::StockOut, "save stock-out", [&](Session &s) { ShipmentBillService(db(), s).save(ShipmentBill{}, {}, today); }},
        {RightId::StockOut, "delete stock-out",
         [&](Session &s) { ShipmentBillService(db(), s).remove(fx->stockOut(2, {{screw, 1, 1, 3}})); }},
        {RightId::StockCheck, "save check", [&](Session &s) { StockCheckService(db(), s).save(StockCheckBill{}, today, 2); }},
        {RightId::StockCheck, "delete check",
         [&](Session &s) { StockCheckService(db(), s).remove(fx->check(1, {{screw, 1, 10, 9, 2}})); }},
        {RightId::Transfer, "save transfer", [&](Session &s) { TransferService(db(), s).save(TransferBill{}, today); }},
        {RightId::Transfer, "delete transfer",
         [&](Session &s) { TransferService(db(), s).remove(fx->transfer(1, 2, {{screw, 1, 2}})); }},
        {RightId::OpeningStock, "save opening stock",
         [&](Session &s) {
             OpeningStockRow row;
             row.goodsId = screw;
             row.storageId = 1;
             // Only goods and storage are set; whatever else the row needs is left to the
             // service's own rules after the rights check.
             OpeningStock(db(), s).save(row);
         }},
        {RightId::OpeningStock, "delete opening stock",
         [&](Session &s) { OpeningStock(db(), s).remove({fx->init(screw, 1, 5, 2)}); }},
        {RightId::OpeningStock, "import opening stock",
         [&](Session &s) {
             WorkbookReader reader(workbook);
             OpeningStockImport(db(), s).run(reader, FieldMapping::byCaption(reader.captions(), OpeningStockImport::fields()), {});
         }},
        {RightId::Goods, "save goods",
         [&](Session &s) {
             GoodsRecord record = GoodsItems(db()).newRecord(1);
             record.set(QStringLiteral("GoodsName"), QStringLiteral("新商品"));
             GoodsItems(db()).save(record, GoodsSettings{}, s);
         }},
        {RightId::Goods, "move goods to a type", [&](Session &s) { GoodsCatalog(db()).moveToType({screw}, 1, s); }},
        {RightId::Goods, "mark goods", [&](Session &s) { GoodsCatalog(db()).setFlag({screw}, QStringLiteral("clRed"), s); }},
        {RightId::Goods, "add a goods type", [&](Session &s) { GoodsTypes(db(), s).addChild(0); }},
        {RightId::FinancialAnalysis, "save a receivable",
         [&](Session &s) { AccountService(db(), s, AccountSide::Receivable).save(AccountRecord{}); }},
        {RightId::FinancialAnalysis, "settle a payable",
         [&](Session &s) { AccountService(db(), s, AccountSide::Payable).saveSettlement(AccountSettlement{}); }},
        {RightId::FinancialAnalysis, "receivable of a stock-out",
         [&](Session &s) { AccountService(db(), s, AccountSide::Receivable).generateFromBill(fx->stockOut(2, {{screw, 1, 1, 3}})); }},
        {RightId::StockIn, "post through the register", [&](Session &s) { StockDocuments(db(), s).Post(StockDocKind::StockIn, stockIn); }},
        {RightId::StockIn, "delete through the register",
         [&](Session &s) { StockDocuments(db(), s).Delete(StockDocKind::StockIn, stockIn); }},
    };
    // For each case, balances and ledger size are captured before the call. Bills that a lambda
    // makes through `fx` are therefore created after the capture, so the equality checks also
    // count on those helpers leaving balances and ledger untouched.
    for (const auto &c : cases) {
        const QStringList before = fx->balanceDump();
        const int ledgerRows = fx->ledgerCount();
        user.Rights.clear();
        // The expected text is built from `AccessGuard::rightName`, so it follows the name of the
        // right rather than a copied string.
        EXPECT_EQ(refusal([&] { c.write(user); }), QStringLiteral("您没有“%1”的权限！").arg(AccessGuard::rightName(c.right)))
            << c.what;
        EXPECT_EQ(fx->balanceDump(), before) << c.what;
        EXPECT_EQ(fx->ledgerCount(), ledgerRows) << c.what;
        // With the right the same call gets past the check (it may fail on its own rules).
        user.Rights = {c.right, RightId::Storages};
        // Only the rights prefix is tested, because with the right the call may still fail on
        // empty bills or other rules.
        EXPECT_FALSE(refusal([&] { c.write(user); }).startsWith(QStringLiteral("您没有“"))) << c.what;
    }
    // The refused pass of the save-goods case wrote nothing and the granted pass saved once, so
    // exactly one row carries the new name.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsInfo WHERE GoodsName = '新商品'").toInt(), 1);
}

TEST_F(WriteRightsTest, StoragesTheUserMayNotUseAndNewStoragesAreRefused)
{
    // No `Storages` right, so storage use and storage creation are what get refused.
    user.Rights = {RightId::StockIn, RightId::OpeningStock};
    StockInBillService service(db(), user);
    StockInBill bill = service.newBill(1, QDate(2025, 3, 1));
    // A supplier row is inserted so the bill has a real provider id and the save reaches the
    // storage check.
    bill.providerId = int(db().insertReturningId("INSERT INTO CustomerInfo (CustomerName, CustomerKind) VALUES ('供货商', 1)",
                                                 "CustomerID", {}));
    bill.providerName = QStringLiteral("供货商");
    bill.storageId = 2;   // 财务库 is kept to user 1
    BillLine line;
    line.goodsId = screw;
    line.amount = 1;
    line.unitPrice = 2;
    bill.lines << line;
    // Rules come from an empty `Ini` and default decimals; the refusal must name the storage from
    // the bill.
    EXPECT_EQ(refusal([&] { service.save(bill, service.rules(Ini(QString()), DecimalSettings{}), QDate(2025, 3, 1)); }),
              QStringLiteral("您没有使用库房“财务库”的权限！"));

    // The opening-stock import would create 新库 (a storage), which takes the storage right.
    QTemporaryDir dir;
    const QString workbook = dir.filePath(QStringLiteral("opening.csv"));
    // Row 3 names a storage that does not exist in `StorageInfo`.
    ASSERT_TRUE(writeFile(workbook, QStringLiteral("商品名称,所在仓库,数量\n螺丝,总仓,3\n螺丝,新库,3\n").toUtf8()));
    WorkbookReader reader(workbook);
    const QString message = refusal([&] {
        OpeningStockImport(db(), user).run(reader, FieldMapping::byCaption(reader.captions(), OpeningStockImport::fields()), {});
    });
    // The error points at row 3, column B.
    EXPECT_TRUE(message.contains(QStringLiteral("第 3 行 B 列（所在仓库）：库房“新库”不存在"))) << message.toStdString();
    // The storage count is still 2 and `StockInit` is empty, so the valid row 2 was not imported
    // either.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StorageInfo").toInt(), 2);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockInit").toInt(), 0);
}

TEST_F(WriteRightsTest, OnlyTheAdministratorInitialisesTheData)
{
    user.UserType = 0;   // every right, but not user 1
    // Type 0 is still refused here, so the service checks more than the user type.
    EXPECT_EQ(refusal([&] { StockRebuild(db(), user).RunDataInit({}); }), QStringLiteral("只有系统管理员可以使用“数据初始化”！"));
    // Only the stock-in posted in SetUp remains, so nothing was cleared.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockBill").toInt(), 1);
}

}
