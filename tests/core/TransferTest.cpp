/*
 * Checks the transfer service against a stock database seeded by the fixture: saving posts paired
 * ledger rows and moves balances, invalid or over-stock bills write nothing, stale and executed
 * bills are refused, and the picker and batch lines pick from the source store. Each test builds
 * bills through the fixture helpers, then reads balances, ledger rows and detail tables back to
 * compare. SetUp seeds three stores and one stock-in that every test starts from. Rebuild checks
 * confirm that rebuilding the ledger reproduces the balances the save left.
 */
#include "StockFixture.h"
#include "inventory/StockPick.h"
#include "inventory/TransferService.h"

namespace {

class TransferTest : public StockDbTest
{
protected:
    void SetUp() override
    {
        // The base SetUp may mark the test skipped when no database is available; seeding after a
        // skip would run against nothing, so the early return follows it.
        StockDbTest::SetUp();
        if (IsSkipped())
            return;
        // The third store is licensed to a different ID than the other two, so the source-store
        // check refuses it as a source.
        db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('一号库', '0'), ('二号库', '0'), ('财务库', '1')");
        a = fx->goods(QStringLiteral("螺丝"));
        b = fx->goods(QStringLiteral("螺母"));
        // After this stock-in, goods a holds 10 in store 1 at an average price of 3 in the
        // assertions below.
        ledger->PostStockIn(fx->stockIn(1, {{a, 1, 10, 2}, {a, 2, 10, 4}, {b, 1, 5, 1}}));
    }
    // Starts from newBill so the bill carries a fresh code and defaults for the day, then sets
    // only the stores and lines under test.
    TransferBill bill(int source, int dest, QList<TransferLine> lines)
    {
        TransferBill t = TransferService(db(), fx->session).newBill(day);
        t.sourceId = source;
        t.destId = dest;
        t.lines = lines;
        return t;
    }
    // Collects only the messages so a case can compare the first reported problem as text.
    QStringList problems(const TransferBill &t)
    {
        QStringList out;
        for (const BillProblem &p : TransferService(db(), fx->session).validate(t))
            out << p.message;
        return out;
    }
    // Snapshots every balance, rebuilds ledger and balances from scratch, and requires the same
    // dump.
    void expectRebuildKeepsBalances()
    {
        const QStringList before = fx->balanceDump();
        rebuild->RebuildLedgerAndBalances();
        EXPECT_EQ(fx->balanceDump(), before);
    }
    QDate day{2026, 3, 1};
    int a = 0, b = 0;
};

TEST_F(TransferTest, SaveMovesStockAtTheAveragePriceAndEditingRepostsOnce)
{
    TransferService service(db(), fx->session, &notifier);
    TransferLine line;
    line.goodsId = a;
    line.amount = 10;
    line.moveAmount = 2.5;
    TransferBill saved = service.save(bill(1, 2, {line}), day);
    // The first bill of the day gets sequence 000001 in the code.
    EXPECT_EQ(saved.code, QStringLiteral("DB-20260301-000001"));
    // Moving 2.5 from 10 leaves 7.5 in store 1 and raises store 2 from 10 to 12.5.
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 7.5);
    EXPECT_DOUBLE_EQ(fx->amount(a, 2), 12.5);
    EXPECT_DOUBLE_EQ(fx->avePrice(a, 1), 3);                // unchanged by the transfer
    EXPECT_DOUBLE_EQ(saved.lines.at(0).price, 3);           // the source's average at save
    // Each line posts two ledger rows, one per store; row order puts the destination first.
    const auto rows = fx->ledger(QStringLiteral("61, 62"), saved.id);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].storage, 2);
    EXPECT_EQ(rows[1].storage, 1);

    // Unchanged save, then a second line and a changed quantity: still two rows per line.
    saved = service.save(saved, day);
    TransferLine second;
    second.goodsId = b;
    second.amount = 5;
    second.moveAmount = 5;
    saved.lines[0].moveAmount = 4;
    saved.lines.append(second);
    saved = service.save(saved, day);
    EXPECT_EQ(fx->ledger(QStringLiteral("61, 62"), saved.id).size(), 4);
    // The quantity is reposted, not added: 10 − 4 = 6, rather than 10 − 2.5 − 4.
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 6);
    EXPECT_DOUBLE_EQ(fx->amount(b, 2), 5);
    // The next code advances to 000002 even though the same bill was saved three times.
    EXPECT_EQ(service.newBill(day).code, QStringLiteral("DB-20260301-000002"));
    expectRebuildKeepsBalances();

    saved.lines.removeFirst();
    saved = service.save(saved, day);
    // Dropping the line for a returns its 4 units, restoring store 1 to 10.
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 10);
    service.remove(saved.id);
    EXPECT_DOUBLE_EQ(fx->amount(b, 1), 5);
    EXPECT_DOUBLE_EQ(fx->amount(b, 2), 0);
    EXPECT_EQ(fx->ledger(QStringLiteral("61, 62"), saved.id).size(), 0);
    // Removing the bill must also delete its detail rows, not only reverse balances.
    EXPECT_EQ(intValue(db().scalar("SELECT COUNT(*) FROM GoodsMoveDetail")), 0);
}

TEST_F(TransferTest, RefusedBillsWriteNothing)
{
    TransferLine line;
    line.goodsId = a;
    line.moveAmount = 1;
    TransferLine zero = line;
    zero.moveAmount = 0;
    TransferLine huge = line;
    huge.moveAmount = 1e10;
    // The case list pairs each bill with the first validation message expected.
    struct Case { TransferBill bill; QString first; };
    const QList<Case> cases{
        {bill(0, 2, {line}), QStringLiteral("请选择源仓库")},
        {bill(3, 2, {line}), QStringLiteral("请选择源仓库")},          // not licensed to this user
        {bill(1, 0, {line}), QStringLiteral("请选择目标仓库")},
        {bill(1, 1, {line}), QStringLiteral("目标仓库与源仓库不能相同!")},
        {bill(1, 2, {}), QStringLiteral("请选择要调拨的商品!")},
        {bill(1, 2, {line, zero}), QStringLiteral("第2行的调拨数量必须大于0!")},
        {bill(1, 2, {huge}), QStringLiteral("第1行的调拨数量必须小于10,000,000,000。")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(problems(c.bill).value(0), c.first);
        // Each invalid bill must also make save throw, so the count check below proves nothing was
        // written.
        EXPECT_THROW(TransferService(db(), fx->session).save(c.bill, day), BillValidationError);
    }
    EXPECT_EQ(intValue(db().scalar("SELECT COUNT(*) FROM GoodsMove")), 0);
}

TEST_F(TransferTest, BeyondTheSourceStockIsAskedOrRefusedWithTheLimit)
{
    TransferService service(db(), fx->session);
    TransferLine line;
    line.goodsId = a;
    line.goodsName = QStringLiteral("螺丝");
    line.moveAmount = 12;
    const TransferBill t = bill(1, 2, {line});
    // Asking for 12 against 10 in store 1 yields one shortage that reports 10 as available.
    const QList<StockShortage> shortages = service.shortages(t);
    ASSERT_EQ(shortages.size(), 1);
    EXPECT_EQ(shortages[0].question(), QStringLiteral("螺丝(一号库): 调出数量大于库存数量，是否继续?"));
    EXPECT_DOUBLE_EQ(shortages[0].available, 10);
    // Not agreed, or the limit on: refused and nothing written.
    EXPECT_THROW(service.save(t, day), StockShortageError);
    try {
        // With the limit rule on, even agreed shortages are refused with a RuleError, not a new
        // question.
        service.save(t, day, TransferRules{true}, shortages);
        FAIL() << "saved beyond the stock with the limit on";
    } catch (const StockShortageError &) {
        FAIL() << "asked with the limit on";
    } catch (const RuleError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("螺丝(一号库): 调出数量不能大于库存数量!"));
    }
    EXPECT_EQ(intValue(db().scalar("SELECT COUNT(*) FROM GoodsMove")), 0);
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 10);

    // Agreed: saved below zero. Saved again, its own 12 count as available: 10 fits the limit.
    TransferBill saved = service.save(t, day, {}, shortages);
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), -2);
    // On resave the bill's own 12 count as available: −2 + 12 = 10, so 12 still exceeds the limit.
    EXPECT_THROW(service.save(saved, day, TransferRules{true}), RuleError);
    saved.lines[0].moveAmount = 10;
    EXPECT_TRUE(service.shortages(saved).isEmpty());
    // Moving 10 fits that 10 exactly, so the limit passes and store 1 ends at 0.
    service.save(saved, day, TransferRules{true});
    EXPECT_DOUBLE_EQ(fx->amount(a, 1), 0);
}

TEST_F(TransferTest, ConcurrentChangeAndExecutedTransfersAreRefused)
{
    TransferService service(db(), fx->session);
    TransferLine line;
    line.goodsId = a;
    line.moveAmount = 1;
    TransferBill saved = service.save(bill(1, 2, {line}), day);
    TransferBill stale = saved;
    saved.remark = QStringLiteral("改");
    service.save(saved, day);
    // The stale copy predates the remark change, so saving it is refused as a concurrent change.
    EXPECT_THROW(service.save(stale, day), ConcurrentChangeError);
    db().exec("UPDATE GoodsMove SET IsExec = 1");
    TransferBill executed = service.load(saved.id);
    EXPECT_TRUE(executed.executed);
    EXPECT_THROW(service.save(executed, day), RuleError);
}

TEST_F(TransferTest, PickerOffersPositiveBalancesOfTheSource)
{
    // A negative balance of b in store 2 must keep b out of that store's picker.
    fx->setBalance(b, 2, -1);
    const auto names = [&](int source, const QString &text) {
        const BoundSql sql = TransferService::pickerSql(source, text);
        QSqlQuery q = db().exec(sql.sql, sql.params);
        QStringList out;
        while (q.next())
            out << textValue(q.value(QStringLiteral("GoodsName")));
        out.sort();
        return out;
    };
    QStringList both{QStringLiteral("螺母"), QStringLiteral("螺丝")};
    both.sort();
    EXPECT_EQ(names(1, {}), both);
    EXPECT_EQ(names(2, {}), QStringList{QStringLiteral("螺丝")});
    EXPECT_EQ(names(1, QStringLiteral("丝")), QStringList{QStringLiteral("螺丝")});
    // Store 3 is not licensed to the session, so the picker returns nothing for it.
    EXPECT_TRUE(names(3, {}).isEmpty());
}

// Issuing by batch: the picker lists the source's batches and a line naming one moves that batch;
// the destination's batch copies its number, receipt and price.
TEST_F(TransferTest, ALineNamingASourceBatchMovesThatBatch)
{
    // A second stock-in of 6 at price 5 is tagged N2 before posting, so store 1 holds an unbatched
    // lot and an N2 lot of a.
    const int later = fx->stockIn(1, {{a, 1, 6, 5}});
    db().exec(QStringLiteral("UPDATE StockDetail SET BatchNo = 'N2' WHERE StockBillID = ?"), {later});
    ledger->PostStockIn(later);
    // The last argument asks for one row per batch; the unbatched lot is listed first with an
    // empty batch number.
    const BoundSql picker = TransferService::pickerSql(1, QStringLiteral("螺丝"), true);
    const QList<StockPick> picks = readStockPicks(db(), picker);
    ASSERT_EQ(picks.size(), 2);
    EXPECT_EQ(picks[0].batchNo, QString());
    EXPECT_EQ(picks[1].batchNo, QStringLiteral("N2"));
    EXPECT_DOUBLE_EQ(picks[1].amount, 6);

    TransferService service(db(), fx->session);
    TransferLine line;
    line.goodsId = a;
    line.amount = picks[1].amount;
    line.moveAmount = 4;
    line.batchId = picks[1].batchId;
    const TransferBill saved = service.save(bill(1, 2, {line}), day);
    EXPECT_EQ(saved.lines.at(0).batchId, picks[1].batchId);
    EXPECT_EQ(saved.lines.at(0).batchNo, QStringLiteral("N2"));
    QSqlQuery q = db().exec(QStringLiteral("SELECT StockBillID, StockPrice FROM GoodsMoveDetail WHERE MoveID = ?"), {saved.id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), later);
    // The detail row points back to the N2 stock-in and takes its price of 5, not the store
    // average.
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 5);
    q.finish();
    const auto remaining = [&](int storage, const QString &batchNo) {
        return db().scalar(QStringLiteral("SELECT SUM(RetainAmount) FROM GoodsStockDetail WHERE GoodsID = ? AND StorageID = ? "
                                          "AND COALESCE(BatchNo, '') = ?"),
                           {a, storage, batchNo}).toDouble();
    };
    // Only the named batch is drawn: N2 keeps 6 − 4 = 2 and the unbatched 10 is untouched, while
    // store 2 receives an N2 lot of 4.
    EXPECT_DOUBLE_EQ(remaining(1, QStringLiteral("N2")), 2);
    EXPECT_DOUBLE_EQ(remaining(1, QStringLiteral("")), 10);
    EXPECT_DOUBLE_EQ(remaining(2, QStringLiteral("N2")), 4);

    // A batch that is not in the source is not named.
    line.batchId = picks[1].batchId;
    TransferBill other = bill(2, 1, {line});
    // The batch ID belongs to store 1 but the source is now store 2, so save clears it to 0.
    const TransferBill back = service.save(other, day);
    EXPECT_EQ(back.lines.at(0).batchId, 0);
}

} // namespace
