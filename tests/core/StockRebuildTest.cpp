/*
 * Checks that the stock engine can rebuild, check and repair what posting documents produced.
 * Documents are made through the fixture fx and posted with ledger. Balances or detail rows are
 * then damaged directly in SQL before rebuild, BalanceCheck or start-up are asked to restore them.
 * Most tests compare fx->balanceDump() or single amounts before and after, and use
 * fx->ledgerCount() to show the ledger came back to the same size or was left untouched. The
 * start-up tests remove DBUpdateLog entries or schema parts so that
 * DatabaseStartup::InitializeDatabase runs its upgrade steps, then run it again to show logged
 * tasks are skipped.
 */
#include "StockFixture.h"
#include "engine/BalanceCheck.h"
#include "TestDatabase.h"
#include "data/DatabaseStartup.h"
#include "data/Schema.h"
#include "engine/StockLedger.h"
#include "engine/StockRebuild.h"
#include <QRandomGenerator>

namespace {

using StockRebuildTest = StockDbTest;

TEST_F(StockRebuildTest, FullRebuildGivesWhatPostingGave)
{
    // Fixed seed, so each run posts the same documents and a failure can be repeated.
    QRandomGenerator rng(20240305);
    QList<int> goods;
    for (int i = 0; i < 6; ++i)
        goods << fx->goods(QStringLiteral("商品%1").arg(i));
    // A random line picks one of the six goods, storage 1-3, amount 1-20 and price 0.0-99.9 in
    // steps of 0.1.
    auto line = [&] {
        return StockFixture::Line{goods[rng.bounded(6)], 1 + rng.bounded(3), double(1 + rng.bounded(20)),
                                  double(rng.bounded(1000)) / 10.0};
    };
    for (int i = 0; i < 12; ++i) {
        ledger->PostStockIn(fx->stockIn(1 + rng.bounded(6), {line(), line(), line()}));
        ledger->PostStockOut(fx->stockOut(1 + rng.bounded(5), {line(), line()}));
        // Every third round (i = 0, 3, 6, 9) adds an opening stock, a check counting 2 more than
        // the line's amount, and a transfer of 3.
        if (i % 3 == 0) {
            const auto l = line();
            ledger->PostStockInit(fx->init(l.goods, l.storage, l.amount, l.price));
            ledger->PostStockCheck(fx->check(l.storage, {{l.goods, l.storage, l.amount, l.amount + 2, l.price}}));
            // storage % 3 + 1 maps 1→2, 2→3 and 3→1, so the destination always differs from the
            // source.
            const int dest = l.storage % 3 + 1;
            ledger->PostTransfer(fx->transfer(l.storage, dest, {{l.goods, 3, l.price}}));
        }
    }
    // Executed or not, every transfer counts.
    db().exec(QStringLiteral("UPDATE GoodsMove SET IsExec = 1 WHERE MoveID = (SELECT MIN(MoveID) FROM GoodsMove)"));
    // Snapshot of balances and ledger size after posting; both rebuilds must reproduce it.
    const QStringList posted = fx->balanceDump();
    const int ledgerRows = fx->ledgerCount();

    // Every balance is overwritten, so only a real rebuild can restore the snapshot.
    db().exec(QStringLiteral("UPDATE GoodsStock SET Amount = 999, AvePrice = 7"));
    // The rebuild reports how many ledger rows it wrote, which must match what posting wrote.
    EXPECT_EQ(rebuild->RebuildLedgerAndBalances(), ledgerRows);
    EXPECT_EQ(fx->balanceDump(), posted);

    // Removing one goods' history and rebuilding only that goods must give the same balances and
    // ledger size.
    db().exec(QStringLiteral("DELETE FROM StockHistory WHERE GoodsID = ?"), {goods[2]});
    rebuild->RebuildGoodsHistory(goods[2]);
    EXPECT_EQ(fx->balanceDump(), posted);
    EXPECT_EQ(fx->ledgerCount(), ledgerRows);
}

TEST_F(StockRebuildTest, GoodsRebuildZeroesStoragesNoLongerInTheLedger)
{
    const int g = fx->goods(QStringLiteral("螺丝"));
    const int in = fx->stockIn(1, {{g, 1, 10, 2}, {g, 2, 5, 4}});
    ledger->PostStockIn(in);
    // The storage-2 line is removed directly, so the ledger now names storage 1 only while
    // GoodsStock still has a storage-2 row.
    db().exec(QStringLiteral("DELETE FROM StockDetail WHERE StockBillID = ? AND StorageID = 2"), {in});
    rebuild->RebuildGoodsHistory(g);
    EXPECT_DOUBLE_EQ(fx->amount(g, 2), 0);
    EXPECT_DOUBLE_EQ(fx->amount(g, 1), 10);
    EXPECT_DOUBLE_EQ(fx->avePrice(g, 2), 2);   // every row carries the goods's average
}

TEST_F(StockRebuildTest, DataCheckRemovesOnlyOrphanRows)
{
    const int g = fx->goods(QStringLiteral("螺丝"));
    const int h = fx->goods(QStringLiteral("螺母"));
    const int in = fx->stockIn(1, {{g, 1, 10, 2}, {g, 1, 5, 2}, {h, 1, 1, 1}});
    const int out = fx->stockOut(2, {{g, 1, 3, 2}});
    ledger->PostStockIn(in);
    ledger->PostStockOut(out);

    // A check right after posting finds nothing to repair.
    DataCheckReport clean = rebuild->RunDataCheck();
    EXPECT_TRUE(clean.clean());
    EXPECT_TRUE(clean.lines.isEmpty());

    // Two lines of the bill and the stock-out line vanish outside the program; goods h is gone too.
    db().exec(QStringLiteral("DELETE FROM StockDetail WHERE StockBillID = ? AND Amount IN (5, 1)"), {in});
    db().exec(QStringLiteral("DELETE FROM ShipmentDetail WHERE ShipmentBillID = ?"), {out});
    db().exec(QStringLiteral("DELETE FROM GoodsInfo WHERE GoodsID = ?"), {h});
    const DataCheckReport report = rebuild->RunDataCheck();
    // Three repairs: the two stock-in lines and the stock-out line.
    EXPECT_EQ(report.repairedRows, 3);
    // Every repair is reported, the one of the goods that no longer exists too.
    QStringList lines = report.lines;
    lines.sort();
    EXPECT_EQ(lines, QStringList({QStringLiteral("商品(编号 %1，已不存在),数据有问题，已修复.").arg(h),
                                  QStringLiteral("螺丝,数据有问题，已修复."), QStringLiteral("螺丝,数据有问题，已修复.")}));
    EXPECT_EQ(fx->ledger(QStringLiteral("11"), in).size(), 1);   // the valid line keeps its row
    // Storage 1 now holds only the remaining 10, since the stock-out of 3 is gone too.
    EXPECT_DOUBLE_EQ(fx->amount(g, 1), 10);
    EXPECT_DOUBLE_EQ(fx->amount(h, 1), 0);
    // A second run finds nothing left.
    EXPECT_TRUE(rebuild->RunDataCheck().clean());
}

TEST_F(StockRebuildTest, BalanceCheckFindsEveryDriftAndRepairsOnlyThose)
{
    // Storages 1 and 2 are named here so the difference texts can show their names.
    db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '0'), ('分仓', '0')");
    const int g = fx->goods(QStringLiteral("螺丝"));
    const int h = fx->goods(QStringLiteral("螺母"));
    // Posted: g has 10 in storage 1 and 4 in storage 2, and h has 0.1 + 0.2 in storage 1.
    ledger->PostStockIn(fx->stockIn(1, {{g, 1, 10, 2}, {g, 2, 4, 3}, {h, 1, 0.1, 1}, {h, 1, 0.2, 1}}));
    BalanceCheck check(db(), &notifier);
    EXPECT_TRUE(check.differences().isEmpty());   // 0.1 + 0.2 as the engine stores it agrees

    // A changed quantity, a missing row with ledger rows, a row without any: each is reported.
    fx->setBalance(g, 2, 9);
    db().exec("DELETE FROM GoodsStock WHERE GoodsID = ? AND StorageID = 1", {h});
    db().exec("INSERT INTO GoodsStock (GoodsID, StorageID, Amount, AvePrice) VALUES (?, 2, 5, 1)", {h});
    db().exec("UPDATE GoodsStock SET Amount = NULL WHERE GoodsID = ? AND StorageID = 1", {g});
    const QList<BalanceDifference> found = check.differences();
    QStringList texts;
    for (const BalanceDifference &d : found)
        texts << d.text();
    // Texts come in goods-then-storage order; the ledger total 0.3 is the stored sum of 0.1 and
    // 0.2.
    EXPECT_EQ(texts, QStringList({"螺丝(编号 1) 总仓(编号 1): 库存 0，流水合计 10", "螺丝(编号 1) 分仓(编号 2): 库存 9，流水合计 4",
                                  "螺母(编号 2) 总仓(编号 1): 库存 无记录，流水合计 0.3",
                                  "螺母(编号 2) 分仓(编号 2): 库存 5，流水合计 0"}))
        << texts.join('\n').toStdString();

    const int ledgerRows = fx->ledgerCount();
    int notices = 0;
    QObject::connect(&notifier, &StockNotifier::stockChanged, [&] { ++notices; });
    const BalanceRepairReport report = check.repair();
    EXPECT_EQ(report.repaired.size(), 4);
    EXPECT_TRUE(report.remaining.isEmpty());
    // One notice for the whole repair, not one per row.
    EXPECT_EQ(notices, 1);
    EXPECT_DOUBLE_EQ(fx->amount(g, 1), 10);
    EXPECT_DOUBLE_EQ(fx->amount(g, 2), 4);
    EXPECT_DOUBLE_EQ(fx->amount(h, 1), 0.3);
    EXPECT_DOUBLE_EQ(fx->amount(h, 2), 0);
    EXPECT_EQ(fx->ledgerCount(), ledgerRows);   // the ledger is the reference, left as it was
    EXPECT_TRUE(check.differences().isEmpty());
    // A repair with nothing to do reports nothing repaired.
    EXPECT_TRUE(check.repair().repaired.isEmpty());
}

TEST_F(StockRebuildTest, DataInitialisationWithOnlyStockOutsDeleted)
{
    fx->session.UserID = 1;   // the data initialisation is the administrator's
    const int g = fx->goods(QStringLiteral("螺丝"));
    const int onlyOut = fx->goods(QStringLiteral("只出库"));
    ledger->PostStockIn(fx->stockIn(1, {{g, 1, 10, 2}}));
    ledger->PostStockOut(fx->stockOut(2, {{g, 1, 4, 2}, {onlyOut, 2, 3, 1}}));
    // The transfer line is {goods, amount, price}: 1 unit moves from storage 1 to storage 2.
    ledger->PostTransfer(fx->transfer(1, 2, {{g, 1, 2}}));
    DataInitOptions options;
    // Only shipments are cleared; opening stock, stock-ins, transfers and checks stay.
    options.stockInit = options.stockIn = options.stockMove = options.stockCheck = false;
    options.shipment = true;
    const DataInitReport report = rebuild->RunDataInit(options);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ShipmentBill")).toInt(), 0);
    // Ledger rows left: the stock-in line plus the two sides of the transfer.
    EXPECT_EQ(report.ledgerRows, 3);
    // Storage 1: 10 in, 1 moved out, the stock-out of 4 gone, so 9. Storage 2 gets the 1 moved in.
    EXPECT_DOUBLE_EQ(fx->amount(g, 1), 9);
    EXPECT_DOUBLE_EQ(fx->amount(g, 2), 1);
    // The balance row of goods that were only ever shipped out stays, set to 0.
    ASSERT_TRUE(fx->balance(onlyOut, 2).has_value());
    EXPECT_DOUBLE_EQ(fx->amount(onlyOut, 2), 0);
}

TEST_F(StockRebuildTest, DataInitialisationOfGoodsRemovesTheirDocuments)
{
    fx->session.UserID = 1;   // the data initialisation is the administrator's
    const int g = fx->goods(QStringLiteral("螺丝"));
    ledger->PostStockIn(fx->stockIn(1, {{g, 1, 10, 2}}));
    ledger->PostStockInit(fx->init(g, 2, 4, 1));
    DataInitOptions options;
    options.stockInit = options.stockIn = options.shipment = options.stockMove = options.stockCheck = false;
    options.goods = true;
    rebuild->RunDataInit(options);
    // Clearing goods also clears their balances, their ledger, and the stock-in and opening-stock
    // documents.
    for (const char *table : {"GoodsInfo", "GoodsStock", "StockHistory", "StockBill", "StockDetail", "StockInit"})
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toInt(), 0) << table;
}

TEST_F(StockRebuildTest, UpgradeTasksRunOnce)
{
    const int g = fx->goods(QStringLiteral("中国ab"));
    ledger->PostStockIn(fx->stockIn(1, {{g, 1, 10, 2}}));
    // The balance is set away from the ledger's 10 so the start-up recalculation shows.
    fx->setBalance(g, 1, 3);
    // A database from before batches were kept with every document.
    db().exec(QStringLiteral("DELETE FROM GoodsStockDetail"));
    db().exec(QStringLiteral("DELETE FROM DBUpdateLog WHERE LogCode = '2026121302'"));
    DatabaseStartup::InitializeDatabase(db(), fx->session);
    // Pinyin initials are filled in for the Chinese characters while the ASCII letters are kept.
    EXPECT_EQ(textValue(db().scalar(QStringLiteral("SELECT PY FROM GoodsInfo WHERE GoodsID = ?"), {g})), QStringLiteral("ZGab"));
    EXPECT_DOUBLE_EQ(fx->amount(g, 1), 10);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT SUM(RetainAmount) FROM GoodsStockDetail WHERE GoodsID = ?"), {g}).toDouble(), 10);
    // All three update codes are logged afterwards.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM DBUpdateLog WHERE LogCode IN ('2011053101', '2019012501', '2026121302')"))
                  .toInt(),
              3);

    // A second start leaves goods and balances alone.
    db().exec(QStringLiteral("UPDATE GoodsInfo SET PY = NULL"));
    fx->setBalance(g, 1, 3);
    DatabaseStartup::InitializeDatabase(db(), fx->session);
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT PY FROM GoodsInfo WHERE GoodsID = ?"), {g}).isNull());
    EXPECT_DOUBLE_EQ(fx->amount(g, 1), 3);
}

}

// A database of the first schema version: balances without their inbound sums, no unique yearly
// bill numbers. Start-up brings it up to date and fills the sums from the ledger.
TEST_F(StockRebuildTest, UpgradeFromFirstVersionFillsInboundSumsOfBalances)
{
    // Storage 1 gets 4 at 10 and storage 2 gets 6 at 20.
    const int g = fx->goods("升级");
    ledger->PostStockIn(fx->stockIn(1, {{g, 1, 4, 10}, {g, 2, 6, 20}}));
    const QStringList before = fx->balanceDump();
    // Undoes the later schema: the yearly unique indexes and the two inbound-sum columns are
    // dropped, and the version is set back to 1.
    db().execRaw("DROP INDEX UX_StockBill_Year");
    db().execRaw("DROP INDEX UX_ShipmentBill_Year");
    db().execRaw("ALTER TABLE GoodsStock DROP COLUMN ReceiptAmount");
    db().execRaw("ALTER TABLE GoodsStock DROP COLUMN ReceiptValue");
    db().exec("UPDATE SchemaVersion SET Version = 1");
    // Logging these two codes keeps their tasks from running, so only the schema upgrade acts.
    db().exec("INSERT INTO DBUpdateLog (LogCode, LogTitle) VALUES ('2011053101', 'x')");
    db().exec("INSERT INTO DBUpdateLog (LogCode, LogTitle) VALUES ('2019012501', 'x')");

    DatabaseStartup::InitializeDatabase(db(), fx->session);

    EXPECT_EQ(Schema::version(db()), Schema::CurrentVersion);
    // The balances themselves stay as posted.
    EXPECT_EQ(fx->balanceDump(), before);
    // ReceiptAmount is 4 + 6 = 10, and ReceiptValue is 4 × 10 + 6 × 20 = 160.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT SUM(ReceiptAmount) FROM GoodsStock WHERE GoodsID = ?", {g}).toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT SUM(ReceiptValue) FROM GoodsStock WHERE GoodsID = ?", {g}).toDouble(), 160.0);
    // The first bill takes the code; giving the second bill the same code must violate the
    // restored yearly unique index.
    db().exec("UPDATE StockBill SET BillCodeByYear = 'N-1'");
    const int second = fx->stockIn(1, {{g, 1, 1, 1}});
    EXPECT_THROW(db().exec("UPDATE StockBill SET BillCodeByYear = 'N-1' WHERE StockBillID = ?", {second}), DbError);
}
