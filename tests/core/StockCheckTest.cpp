/*
 * Exercises stock checks end to end against a database. The fixture seeds two storages, three
 * goods and one stock-in, and builds check bills whose line books are read from the current
 * balance. The bills are saved through StockCheckService, and the tests read balances, ledger rows
 * and batch remainders back through the fixture. The cases cover gains, losses and equal counts,
 * lines naming a batch, duplicate goods, refused bills, resaves that keep the first book, and a
 * first save that stops when the book moved after picking. A second fixture checks the per-bin
 * counts of CheckBinCounts.
 */
#include "StockFixture.h"
#include "inventory/CheckBinCounts.h"
#include "inventory/StockCheckService.h"
#include "inventory/StockPick.h"
#include <cmath>

namespace {

class StockCheckTest : public StockDbTest
{
protected:
    void SetUp() override
    {
        StockDbTest::SetUp();
        // When the base fixture has skipped the test there is no database to seed, so the inserts
        // below must not run.
        if (IsSkipped())
            return;
        db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('一号库', '0'), ('二号库', '0')");
        a = fx->goods(QStringLiteral("螺丝"));
        b = fx->goods(QStringLiteral("螺母"));
        c = fx->goods(QStringLiteral("垫片"));
        // Seeds storage 1 with a: 10 at 2, b: 5 at 3 and c: 4 at 1.5, and storage 2 with a: 7 at
        // 2. Every expected amount and balance in these tests starts from these figures.
        ledger->PostStockIn(fx->stockIn(1, {{a, 1, 10, 2}, {b, 1, 5, 3}, {c, 1, 4, 1.5}, {a, 2, 7, 2}}));
    }
    // A line as the picker gives it: the book is the balance shown in storage 1.
    StockCheckLine line(int goods, std::optional<double> counted)
    {
        StockCheckLine l;
        l.goodsId = goods;
        l.amount = fx->amount(goods, 1);
        l.checkAmount = counted;
        return l;
    }
    // Posts a stock-out of kind 2 from storage 1 at price 2, so the balance moves after a line was
    // picked.
    void issue(int goods, double amount) { ledger->PostStockOut(fx->stockOut(2, {{goods, 1, amount, 2}})); }
    StockCheckBill bill(QList<StockCheckLine> lines, int storage = 1)
    {
        // The new bill takes its code from the service for the check date; the title and storage
        // set after it are what validation checks first.
        StockCheckBill t = StockCheckService(db(), fx->session).newBill(day);
        t.title = QStringLiteral("月末盘点");
        t.storageId = storage;
        t.lines = lines;
        return t;
    }
    QDate day{2026, 3, 31};
    int a = 0, b = 0, c = 0;
};

TEST_F(StockCheckTest, GainLossAndEqualCountPostWithTheBalance)
{
    StockCheckService service(db(), fx->session, &notifier);
    // Counts against storage 1: a goes 10→12 (+2), b goes 5→3 (−2), and c stays at 4.
    StockCheckBill saved = service.save(bill({line(a, 12), line(b, 3), line(c, 4)}), day);
    // The first code of the day is the prefix, the check date and a six-digit counter starting at
    // 1.
    EXPECT_EQ(saved.code, QStringLiteral("PD-20260331-000001"));
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 12);
    EXPECT_DOUBLE_EQ(fx->amount(b, 1), 3);
    EXPECT_DOUBLE_EQ(fx->amount(c, 1), 4);
    EXPECT_DOUBLE_EQ(fx->amount(a, 2), 7);                      // other storage untouched
    const auto rows = fx->ledger(QStringLiteral("51"), saved.id);
    ASSERT_EQ(rows.size(), 3);                                  // the equal count still writes its row
    EXPECT_DOUBLE_EQ(rows[2].amount, 0);
    EXPECT_DOUBLE_EQ(saved.balance, 2 * 2 - 2 * 3);             // +2 at 2.00, -2 at 3.00
    // The stored line keeps the book of 10 shown at picking, not the 12 now on hand.
    EXPECT_DOUBLE_EQ(saved.lines.at(0).amount, 10);

    // Saved again unchanged: the book quantity leaves out the check's own posting.
    saved = service.save(saved, day);
    EXPECT_DOUBLE_EQ(saved.lines.at(0).amount, 10);
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 12);
    // Resaving replaces the check's three ledger rows instead of adding three more.
    EXPECT_EQ(fx->ledger(QStringLiteral("51"), saved.id).size(), 3);
    // Reposting the saved check gives the same balance, so posting can be repeated.
    service.repost(saved.id);
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 12);
    // The saved check used counter 1, so the next new bill of the same day gets 2.
    EXPECT_EQ(service.newBill(day).code, QStringLiteral("PD-20260331-000002"));

    // Rebuilding every balance from the ledger must reproduce the dump, so the check's ledger rows
    // alone account for its effect.
    const QStringList before = fx->balanceDump();
    rebuild->RebuildLedgerAndBalances();
    EXPECT_EQ(fx->balanceDump(), before);

    // Deleting the check removes its ledger rows and returns a and b to their books of 10 and 5.
    service.remove(saved.id);
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 10);
    EXPECT_DOUBLE_EQ(fx->amount(b, 1), 5);
    EXPECT_EQ(fx->ledger(QStringLiteral("51"), saved.id).size(), 0);
}

// Issuing by batch: the picker lists each batch with the goods's balance, and a counted line
// naming a batch puts its difference on that batch.
TEST_F(StockCheckTest, ALineNamingABatchTakesTheDifference)
{
    // A second batch of 6 for a in storage 1 brings its balance there to 16.
    ledger->PostStockIn(fx->stockIn(1, {{a, 1, 6, 2}}));
    const QList<StockPick> picks = readStockPicks(db(), StockCheckService::pickerSql(1, QStringLiteral("螺丝"), true));
    ASSERT_EQ(picks.size(), 2);
    EXPECT_DOUBLE_EQ(picks[0].amount, 16);
    EXPECT_NE(picks[0].batchId, picks[1].batchId);

    // Book 16 and count 13 give −3, which falls on the named second batch. The first batch stays
    // at 10 and the second becomes 6 − 3 = 3.
    StockCheckLine counted = line(a, 13);
    counted.batchId = picks[1].batchId;
    const StockCheckBill saved = StockCheckService(db(), fx->session).save(bill({counted}), day);
    EXPECT_EQ(saved.lines.at(0).batchId, picks[1].batchId);
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 13);
    const auto remaining = [&](int batch) {
        return db().scalar(QStringLiteral("SELECT RetainAmount FROM GoodsStockDetail WHERE DetailID = ?"), {batch}).toDouble();
    };
    EXPECT_DOUBLE_EQ(remaining(picks[0].batchId), 10);
    EXPECT_DOUBLE_EQ(remaining(picks[1].batchId), 3);

    // A batch of another storage is not named.
    StockCheckLine elsewhere = line(a, 7);
    // The book comes from storage 2, where a holds 7, but the batch belongs to storage 1. The save
    // keeps the line and clears its batch to 0.
    elsewhere.amount = fx->amount(a, 2);
    elsewhere.batchId = picks[1].batchId;
    EXPECT_EQ(StockCheckService(db(), fx->session).save(bill({elsewhere}, 2), day).lines.at(0).batchId, 0);
}

TEST_F(StockCheckTest, SameGoodsTwiceCountsOnce)
{
    // Both lines name a with a count of 8. The save merges them into one line and posts the loss
    // once; posting the loss of 2 twice would leave 6.
    const StockCheckBill saved = StockCheckService(db(), fx->session).save(bill({line(a, 8), line(a, 8)}), day);
    EXPECT_EQ(saved.lines.size(), 1);
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 8);
}

TEST_F(StockCheckTest, RefusedChecksWriteNothing)
{
    // A title made only of blanks is refused like an empty one.
    StockCheckBill untitled = bill({line(a, 1)});
    untitled.title = QStringLiteral("  ");
    struct Case { StockCheckBill bill; QString first; };
    // Each bill breaks one rule, and the expected text is the first message the save raises for
    // it.
    const QList<Case> cases{
        {untitled, QStringLiteral("请输入盘点标题")},
        {bill({line(a, 1)}, 0), QStringLiteral("请先选择盘点仓库!")},
        {bill({}), QStringLiteral("请选择要盘点的商品")},
        {bill({line(a, -1)}), QStringLiteral("第1行的盘点数量不能小于0!")},
        {bill({line(a, 1e12)}), QStringLiteral("第1行的盘点数量必须小于10,000,000,000。")},
        {bill({line(a, std::nan(""))}), QStringLiteral("第1行的盘点数量不是有效的数字。")},
        {bill({line(a, 8), line(b, std::nullopt)}), QStringLiteral("请输入盘点数量")},   // a cleared cell, not 0
    };
    // A save that succeeds reports the message it should have raised; a refused save must raise
    // exactly that message.
    for (const Case &k : cases) {
        try {
            StockCheckService(db(), fx->session).save(k.bill, day);
            ADD_FAILURE() << k.first.toStdString();
        } catch (const BillValidationError &e) {
            EXPECT_EQ(e.message(), k.first);
        }
    }
    // After all seven refusals no check row exists and a keeps its seeded 10.
    EXPECT_EQ(intValue(db().scalar("SELECT COUNT(*) FROM StockCheck")), 0);
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 10);
}

TEST_F(StockCheckTest, ResavingKeepsTheBookSoLaterMovementsStay)
{
    StockCheckService service(db(), fx->session, &notifier);
    // Book 10 and count 8 drop a to 8, a loss of 2 at price 2.
    StockCheckBill saved = service.save(bill({line(a, 8)}), day);
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 8);
    // A stock-out after the check then takes a down to 5.
    issue(a, 3);
    ASSERT_DOUBLE_EQ(fx->amount(a, 1), 5);

    // Only the remark changes; a goods added now gets its own book of now.
    saved = service.load(saved.id);
    saved.remark = QStringLiteral("复核");
    // b is read at its balance now, 5, and counted as 6: a gain of 1 at 3.
    saved.lines.append(line(b, 6));
    saved = service.save(saved, day);
    ASSERT_EQ(saved.lines.size(), 2);
    // a's line keeps the book of 10 from the first save, so its loss stays at −2 and the later −3
    // is not counted again.
    EXPECT_DOUBLE_EQ(saved.lines.at(0).amount, 10);
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 5);                    // the stock-out is not undone
    EXPECT_DOUBLE_EQ(fx->amount(b, 1), 6);
    // −4 for a plus +3 for b gives −1.
    EXPECT_DOUBLE_EQ(saved.balance, -2 * 2 + 1 * 3);
    service.repost(saved.id);
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 5);
    const QStringList before = fx->balanceDump();
    rebuild->RebuildLedgerAndBalances();
    EXPECT_EQ(fx->balanceDump(), before);
}

TEST_F(StockCheckTest, FirstSaveStopsWhenTheBookMovedSincePicking)
{
    StockCheckService service(db(), fx->session, &notifier);
    // Books at picking are b 5, a 10 and c 4; the counts are 4, 10 and 2.
    StockCheckBill picked = bill({line(b, 4), line(a, 10), line(c, 2)});   // a left at its book
    // After picking, a moves 10→7 and c moves 4→3, while b does not move.
    issue(a, 3);
    issue(c, 1);
    try {
        service.save(picked, day);
        FAIL() << "saved over a changed book";
    } catch (const StockCheckBookChangedError &e) {
        // Only the two moved lines are reported. Each carries its zero-based index into the bill's
        // lines, which the message shows as a line number counted from 1.
        ASSERT_EQ(e.changes().size(), 2);
        EXPECT_EQ(e.changes().at(0).line, 1);
        EXPECT_DOUBLE_EQ(e.changes().at(0).shown, 10);
        EXPECT_DOUBLE_EQ(e.changes().at(0).book, 7);
        EXPECT_TRUE(e.message().contains(QStringLiteral("第2行 螺丝: 10 → 7"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("第3行 垫片: 4 → 3")));
        // Applying a change sets the line's new book. The checks below show that the count follows
        // it only where the count equalled the shown book.
        for (const StockCheckBookChange &change : e.changes())
            change.apply(picked.lines[change.line]);
    }
    // The refused save stored and posted nothing; a stays at 7 from the issue.
    EXPECT_EQ(intValue(db().scalar("SELECT COUNT(*) FROM StockCheck")), 0);
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 7);
    // The untouched count follows the new book; a typed count stays what was counted.
    EXPECT_DOUBLE_EQ(picked.lines.at(1).amount, 7);
    EXPECT_DOUBLE_EQ(*picked.lines.at(1).checkAmount, 7);
    EXPECT_DOUBLE_EQ(picked.lines.at(2).amount, 3);
    EXPECT_DOUBLE_EQ(*picked.lines.at(2).checkAmount, 2);
    EXPECT_DOUBLE_EQ(picked.lines.at(0).amount, 5);           // b did not move

    // Saved with the new books, b goes 5→4 (−1 at 3), c goes 3→2 (−1 at 1.5) and a stays at 7, so
    // the balance is −4.5.
    const StockCheckBill saved = service.save(picked, day);
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 7);
    EXPECT_DOUBLE_EQ(fx->amount(b, 1), 4);
    EXPECT_DOUBLE_EQ(fx->amount(c, 1), 2);
    EXPECT_DOUBLE_EQ(saved.balance, -1 * 3 - 1 * 1.5);
}

} // namespace

namespace {

// Uses the plain database fixture, which seeds no goods or stock, so the test inserts its bin rows
// directly.
class CheckBinCountsTest : public DbTest
{
};

TEST_F(CheckBinCountsTest, ValidatesBeforeWritingAndKeepsFractions)
{
    // There are two bins in storage 1 and one in storage 2; the load below returns only storage
    // 1's two.
    db().exec("INSERT INTO GoodsSectionInfo (StorageID, GoodsSectionName) VALUES (1, 'A-01'), (1, 'A-02'), (2, 'B-01')");
    // Two movements of goods 7 into bin 1 add up to 3 + 1.5 = 4.5, and the fraction is kept.
    db().exec("INSERT INTO GoodsSectionChangeDetail (GoodsID, GoodsSectionID, StorageID, Amount) VALUES (7, 1, 1, 3), (7, 1, 1, 1.5)");
    CheckBinCounts bins(db());
    QList<BinCount> rows = bins.load(1, 7, QStringLiteral("g-1"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_DOUBLE_EQ(rows[0].stock, 4.5);
    EXPECT_FALSE(rows[0].ticked);

    // A save with nothing ticked is refused. The g-1 row inserted next must also survive a second
    // refused save.
    EXPECT_THROW(bins.save(QStringLiteral("g-1"), rows), RuleError);          // nothing ticked
    db().exec("INSERT INTO GoodsCheckGoodsSection (GUID, GoodsSectionID, CheckAmount) VALUES ('g-1', 2, 9)");
    EXPECT_THROW(bins.save(QStringLiteral("g-1"), rows), RuleError);
    EXPECT_EQ(intValue(db().scalar("SELECT COUNT(*) FROM GoodsCheckGoodsSection")), 1);   // the old rows stay

    rows[0].ticked = true;
    rows[0].counted = 2.5;
    rows[1].ticked = true;
    rows[1].counted = 1;
    // The ticked counts add up to 2.5 + 1 = 3.5, which differs from 3 and matches 3.5.
    EXPECT_TRUE(CheckBinCounts::sumDiffers(rows, 3));
    EXPECT_FALSE(CheckBinCounts::sumDiffers(rows, 3.5));
    // The save returns the ticked bins' names joined by commas, in row order.
    EXPECT_EQ(bins.save(QStringLiteral("g-1"), rows), QStringLiteral("A-01,A-02"));
    const QList<BinCount> again = bins.load(1, 7, QStringLiteral("g-1"));
    EXPECT_TRUE(again[0].ticked);
    EXPECT_DOUBLE_EQ(again[0].counted, 2.5);
    // There are two rows, not three, so the earlier g-1 row does not remain beside the two saved
    // ones.
    EXPECT_EQ(intValue(db().scalar("SELECT COUNT(*) FROM GoodsCheckGoodsSection")), 2);
}

} // namespace
