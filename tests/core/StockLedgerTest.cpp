/*
 * Tests the stock ledger engine. Posting each document kind writes ledger rows and updates balance
 * rows, reposting replaces a document's rows, and unposting removes them. It also covers averages,
 * drift checks, notifications and failures. Documents are written into the tables by the fixture,
 * posted through StockLedger, and read back as ledger rows and balances.
 */
#include "StockFixture.h"
#include "TestDatabase.h"
#include "app/AppContext.h"
#include "engine/StockLedger.h"

namespace {

class StockLedgerTest : public StockDbTest
{
protected:
    void SetUp() override
    {
        StockDbTest::SetUp();
        if (IsSkipped())
            return;
        // Goods a and b serve most tests. Storage ids are used as bare numbers and are not seeded
        // here.
        a = fx->goods(QStringLiteral("螺丝"));
        b = fx->goods(QStringLiteral("螺母"));
    }
    int a = 0, b = 0;
};

TEST_F(StockLedgerTest, EachDocumentKindWritesItsLedgerRows)
{
    // Kind-2 receipts give type 12 rows, kind-3 shipments type 23, checks type 51, transfers 61
    // and 62, and opening stock type 1, as the ledger queries below read them.
    const int in = fx->stockIn(2, {{a, 1, 10, 2.5}, {b, 2, 4, 1}});
    const int out = fx->stockOut(3, {{a, 1, 3, 9}});
    const int chk = fx->check(1, {{a, 1, 7, 5, 2}, {b, 2, 4, 4, 1}});
    const int mv = fx->transfer(1, 2, {{a, 2, 2.5}, {b, 1, 1}});
    const int ini = fx->init(b, 3, 6, 0.5);

    EXPECT_TRUE(ledger->PostStockIn(in));
    EXPECT_TRUE(ledger->PostStockOut(out));
    ledger->PostStockCheck(chk);
    ledger->PostTransfer(mv);
    ledger->PostStockInit(ini);

    const auto inRows = fx->ledger(QStringLiteral("12"), in);
    ASSERT_EQ(inRows.size(), 2);
    EXPECT_EQ(inRows[0].storage, 1);
    EXPECT_EQ(inRows[1].storage, 2);
    EXPECT_DOUBLE_EQ(inRows[0].amount, 10);
    EXPECT_DOUBLE_EQ(inRows[0].price, 2.5);
    EXPECT_EQ(inRows[0].user, 7);

    const auto outRows = fx->ledger(QStringLiteral("23"), out);
    ASSERT_EQ(outRows.size(), 1);
    EXPECT_DOUBLE_EQ(outRows[0].amount, 3);   // unsigned; OperType.Direct gives the sign

    const auto checkRows = fx->ledger(QStringLiteral("51"), chk);
    ASSERT_EQ(checkRows.size(), 2);
    EXPECT_DOUBLE_EQ(checkRows[0].amount, -2);   // counted 5 of 7
    EXPECT_DOUBLE_EQ(checkRows[1].amount, 0);    // no difference still writes its row

    const auto moveRows = fx->ledger(QStringLiteral("61, 62"), mv);
    ASSERT_EQ(moveRows.size(), 4);
    // Each transfer line writes its 61 row into the destination before its 62 row out of the
    // source, one line after another.
    const int expectedTypes[] = {61, 62, 61, 62};
    const int expectedStorages[] = {2, 1, 2, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(moveRows[i].operType, expectedTypes[i]) << i;
        EXPECT_EQ(moveRows[i].storage, expectedStorages[i]) << i;
    }
    EXPECT_EQ(moveRows[0].goods, a);
    EXPECT_EQ(moveRows[2].goods, b);

    const auto initRows = fx->ledger(QStringLiteral("1"), ini);
    ASSERT_EQ(initRows.size(), 1);
    // Opening stock has no detail line, so its detail reads as 0.
    EXPECT_EQ(initRows[0].detail.toInt(), 0);
    EXPECT_EQ(initRows[0].user, 3);   // the session's user, not the row's creator

    // a: +10 in 1, -3 out of 1, -2 check in 1, -2 moved 1→2.
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 3);
    EXPECT_DOUBLE_EQ(fx->amount(a, 2), 2);
    // b loses 1 in storage 1 through the move, while storage 2 holds 4 in + 0 from the check + 1
    // moved = 5. The goods total of a is 3 + 2 = 5, and goods 0 has no rows, giving 0.
    EXPECT_DOUBLE_EQ(fx->amount(b, 1), -1);
    EXPECT_DOUBLE_EQ(fx->amount(b, 2), 5);
    EXPECT_DOUBLE_EQ(fx->amount(b, 3), 6);
    EXPECT_DOUBLE_EQ(ledger->GetGoodsStockTotal(a), 5);
    EXPECT_DOUBLE_EQ(ledger->GetStockAmount(b, 2), 5);
    EXPECT_DOUBLE_EQ(ledger->GetGoodsStockTotal(0), 0);
}

TEST_F(StockLedgerTest, RepostingReplacesRowsAndUnpostingRemovesThem)
{
    const int in = fx->stockIn(1, {{a, 1, 10, 2}});
    const int out = fx->stockOut(2, {{a, 1, 4, 3}});
    const int mv = fx->transfer(1, 2, {{a, 1, 2}});
    // Two rounds must not double anything. That leaves 4 rows (one in, one out, two for the
    // transfer), and a in storage 1 = 10 − 4 − 1 = 5.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(ledger->PostStockIn(in));
        EXPECT_TRUE(ledger->PostStockOut(out));
        ledger->PostTransfer(mv);
    }
    EXPECT_EQ(fx->ledgerCount(), 4);
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 5);
    EXPECT_DOUBLE_EQ(fx->amount(a, 2), 1);

    // Passing true unposts: the rows go, but the balance row stays at 0.
    ledger->PostTransfer(mv, true);
    EXPECT_EQ(fx->ledger(QStringLiteral("61, 62"), mv).size(), 0);
    EXPECT_DOUBLE_EQ(fx->amount(a, 2), 0);
    EXPECT_TRUE(fx->balance(a, 2).has_value());   // rows with 0 stay

    // Unposting the out bill also deletes its lines, and storage 1 returns to 5 + 1 + 4 = 10.
    ledger->UpdateStockOutBalances(out, true);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ShipmentDetail WHERE ShipmentBillID = ?"), {out}).toInt(), 0);
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 10);
}

TEST_F(StockLedgerTest, BillWithoutLinesPostsNothingAndClearsItsOldRows)
{
    const int in = fx->stockIn(1, {{a, 1, 10, 2}});
    ASSERT_TRUE(ledger->PostStockIn(in));
    db().exec(QStringLiteral("DELETE FROM StockDetail WHERE StockBillID = ?"), {in});
    // A bill without lines returns false but still clears its earlier rows, so the balance falls
    // back to 0.
    EXPECT_FALSE(ledger->PostStockIn(in));
    EXPECT_EQ(fx->ledgerCount(), 0);
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 0);

    const int out = fx->stockOut(1, {});
    EXPECT_FALSE(ledger->WriteStockOutLedger(out));
    EXPECT_FALSE(ledger->PostStockOut(out));
    EXPECT_FALSE(ledger->PostStockIn(4242));   // unknown bill
}

TEST_F(StockLedgerTest, LinesMovedToAnotherStorageOrGoodsLeaveNoPhantomStock)
{
    const int in = fx->stockIn(1, {{a, 1, 10, 2}, {a, 2, 5, 2}});
    ASSERT_TRUE(ledger->PostStockIn(in));
    db().exec(QStringLiteral("UPDATE StockDetail SET StorageID = 3 WHERE StockBillID = ? AND StorageID = 1"), {in});
    db().exec(QStringLiteral("UPDATE StockDetail SET GoodsID = ? WHERE StockBillID = ? AND StorageID = 2"), {b, in});
    // The bill's kind changed too: its old type-11 rows must not survive beside the new 12 rows.
    db().exec(QStringLiteral("UPDATE StockBill SET StockTypeID = 2 WHERE StockBillID = ?"), {in});
    // Reposting recomputes the old pairs as well as the new ones: a leaves storages 1 and 2 at 0,
    // 10 lands in 3, b gets 5 in 2, and only type 12 rows remain.
    ASSERT_TRUE(ledger->PostStockIn(in));

    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 0);
    EXPECT_DOUBLE_EQ(fx->amount(a, 2), 0);
    EXPECT_DOUBLE_EQ(fx->amount(a, 3), 10);
    EXPECT_DOUBLE_EQ(fx->amount(b, 2), 5);
    EXPECT_EQ(fx->ledger(QStringLiteral("11"), in).size(), 0);
    EXPECT_EQ(fx->ledger(QStringLiteral("12"), in).size(), 2);
}

TEST_F(StockLedgerTest, OpeningStockMovedToAnotherStorage)
{
    const int ini = fx->init(a, 1, 8, 3);
    ledger->PostStockInit(ini);
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 8);
    // The opening row moves to storage 2 and shrinks to 6. Reposting empties storage 1 and still
    // keeps a single row.
    db().exec(QStringLiteral("UPDATE StockInit SET StorageID = 2, Amount = 6 WHERE InitID = ?"), {ini});
    ledger->PostStockInit(ini);
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 0);
    EXPECT_DOUBLE_EQ(fx->amount(a, 2), 6);
    EXPECT_EQ(fx->ledgerCount(), 1);
    ledger->UnpostStockInit(ini);
    EXPECT_DOUBLE_EQ(fx->amount(a, 2), 0);
}

TEST_F(StockLedgerTest, AveragePriceCountsReceiptsOnly)
{
    // 10 at 10 in storage 1, 10 at 20 in storage 2, 5 returned to the supplier, 4 moved 1 → 3.
    ledger->PostStockIn(fx->stockIn(1, {{a, 1, 10, 10}, {a, 2, 10, 20}}));
    ledger->PostStockOut(fx->stockOut(1, {{a, 2, 5, 99}}));
    ledger->PostTransfer(fx->transfer(1, 3, {{a, 4, 50}}));
    // The average is (10 × 10 + 10 × 20) / 20 = 15. The return at 99 and the transfer at 50 do not
    // count, and every storage shows the same per-goods figure.
    EXPECT_DOUBLE_EQ(ledger->GetAveragePrice(a), 15);
    for (int storage : {1, 2, 3})
        EXPECT_DOUBLE_EQ(fx->avePrice(a, storage), 15) << storage;

    // Bought at 10 and moved: still 10.
    ledger->PostStockIn(fx->stockIn(1, {{b, 1, 10, 10}}));
    ledger->PostTransfer(fx->transfer(1, 2, {{b, 10, 10}}));
    EXPECT_DOUBLE_EQ(fx->avePrice(b, 2), 10);

    // Only outbound rows, or inbound quantities summing to 0: 0.
    const int c = fx->goods(QStringLiteral("垫圈"));
    ledger->PostStockOut(fx->stockOut(2, {{c, 1, 3, 5}}));
    EXPECT_DOUBLE_EQ(ledger->GetAveragePrice(c), 0);
    ledger->PostStockIn(fx->stockIn(1, {{c, 1, 2, 5}}));
    // A receipt of 2 plus a check of −2 gives an inbound total of 0, and the expected average is
    // 0.
    ledger->PostStockCheck(fx->check(1, {{c, 1, 2, 0, 5}}));
    EXPECT_DOUBLE_EQ(ledger->GetAveragePrice(c), 0);
}

TEST_F(StockLedgerTest, CheckGoodsTotalToleratesExactlyOneHundredThousandth)
{
    struct Case { double balance; bool rebuilds; };
    // The tolerance is 1e-5 inclusive. 9.99999 is 1e-5 off and stays, while 9.999989 is 1.1e-5 off
    // and is rebuilt to 10; the same holds above 10. The return value tells whether a rebuild
    // happened.
    const Case cases[] = {{9.99999, false}, {9.999989, true}, {10.00001, false}, {10.000011, true}};
    const int in = fx->stockIn(1, {{a, 1, 10, 1}});
    ledger->PostStockIn(in);
    for (const Case &c : cases) {
        fx->setBalance(a, 1, c.balance);
        EXPECT_EQ(ledger->CheckGoodsTotal(a), c.rebuilds) << c.balance;
        EXPECT_DOUBLE_EQ(fx->amount(a, 1), c.rebuilds ? 10 : c.balance) << c.balance;
    }
}

TEST_F(StockLedgerTest, UpdateBalancesRebuildsADriftedLedger)
{
    const int in = fx->stockIn(1, {{a, 1, 10, 1}});
    ledger->PostStockIn(in);
    // A line added behind the engine's back: documents say 15, the ledger 10.
    fx->addStockInLine(in, {a, 2, 5, 1});
    // Updating the balances rewrites the ledger from the bill's current lines, picking up the
    // added storage-2 line.
    ledger->UpdateStockInBalances(in, false);
    EXPECT_DOUBLE_EQ(fx->amount(a, 2), 5);
    EXPECT_EQ(fx->ledgerCount(), 2);
}

TEST_F(StockLedgerTest, NotifiesAfterCommitAndNotInsideACallersTransaction)
{
    int emitted = 0;
    QObject::connect(&notifier, &StockNotifier::stockChanged, [&] { ++emitted; });
    const int in = fx->stockIn(1, {{a, 1, 10, 1}});
    ledger->PostStockIn(in);
    // A post outside any transaction emits exactly once.
    EXPECT_EQ(emitted, 1);
    {
        Transaction tx(db());
        // Inside the caller's transaction nothing is emitted. The unchanged count after the block
        // shows that neither the commit nor WriteStockInLedger emitted either.
        ledger->PostStockIn(in);
        EXPECT_EQ(emitted, 1);
        tx.commit();
    }
    ledger->WriteStockInLedger(in);
    EXPECT_EQ(emitted, 1);
}

TEST_F(StockLedgerTest, FailureLeavesNothingHalfWritten)
{
    const int in = fx->stockIn(1, {{a, 1, 10, 1}});
    ledger->PostStockIn(in);
    // Dropping the table makes the repost fail after the bill's amount has changed to 20.
    db().execRaw(QStringLiteral("DROP TABLE OperType"));   // balances can no longer be computed
    db().exec(QStringLiteral("UPDATE StockDetail SET Amount = 20 WHERE StockBillID = ?"), {in});
    EXPECT_THROW(ledger->PostStockIn(in), DbError);
    // The old row of 10 survives, so the deletion of the earlier rows was undone together with the
    // failed write.
    EXPECT_DOUBLE_EQ(fx->ledger(QStringLiteral("11"), in).value(0).amount, 10);
}

}
