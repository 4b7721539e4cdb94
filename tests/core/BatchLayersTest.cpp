/*
 * Exercises BatchLayers, which keeps one GoodsStockDetail row per received batch of a goods in a
 * storage, with the amount still left in RetainAmount. Documents are created through the stock
 * fixture and adjusted with direct updates for batch numbers, dates and chosen source batches.
 * They are then posted or deleted through StockDocuments, which updates the batches as well. The
 * tests read the remainders in first-in-first-out order and compare them with the ledger balance.
 * BatchLayers' own calls are also run directly to consume, recalculate and rebuild the batches.
 */
#include "StockFixture.h"
#include "engine/BatchLayers.h"
#include "engine/StockRebuild.h"
#include "engine/LedgerSql.h"
#include "engine/StockDocuments.h"
#include <random>

namespace {

class BatchLayersTest : public StockDbTest
{
protected:
    void SetUp() override
    {
        StockDbTest::SetUp();
        if (IsSkipped())
            return;
        // Created after the base setup, which may skip the test; both work on the test database
        // with the fixture's session.
        docs = std::make_unique<StockDocuments>(db(), fx->session);
        batches = std::make_unique<BatchLayers>(db(), fx->session);
    }

    // A posted one-line stock-in bill; returns the batch it made.
    int receipt(int goods, int storage, double amount, const QString &batchNo = {}, const QDate &date = {})
    {
        // The bill is made empty and its line added separately, so the line's id is known; the
        // line's price is 2.
        const int bill = fx->stockIn(1, {});
        const int line = fx->addStockInLine(bill, {goods, storage, amount, 2});
        // Every batch gets produce date 2024-01-02. The stock date is set only when given;
        // otherwise the fixture's bill date stays, and receipts then tie on date.
        db().exec(QStringLiteral("UPDATE StockDetail SET BatchNo = ?, ProduceDate = ? WHERE DetailID = ?"),
                  {batchNo, Database::dateParam(QDate(2024, 1, 2)), line});
        if (date.isValid())
            db().exec(QStringLiteral("UPDATE StockBill SET StockDate = ? WHERE StockBillID = ?"), {Database::dateParam(date), bill});
        docs->Post(StockDocKind::StockIn, bill);
        // The batch is found through the receipt line it came from.
        return db().scalar(QStringLiteral("SELECT DetailID FROM GoodsStockDetail WHERE StockDetailID = ?"), {line}).toInt();
    }
    int issue(int goods, int storage, double amount, const QString &batchNo = {})
    {
        // A one-line stock-out at price 9; an empty batchNo leaves the issue to first in first
        // out.
        const int bill = fx->stockOut(1, {{goods, storage, amount, 9}});
        db().exec(QStringLiteral("UPDATE ShipmentDetail SET BatchNo = ? WHERE ShipmentBillID = ?"), {batchNo, bill});
        docs->Post(StockDocKind::StockOut, bill);
        return bill;
    }
    int move(int goods, int source, int dest, double amount, QVariant sourceBatch = {})
    {
        const int id = fx->transfer(source, dest, {{goods, amount, 2}});
        // An empty sourceBatch stores null, which leaves the source side to first in first out.
        db().exec(QStringLiteral("UPDATE GoodsMoveDetail SET DetailID = ? WHERE MoveID = ?"), {sourceBatch, id});
        docs->Post(StockDocKind::Transfer, id);
        return id;
    }
    int count(int goods, int storage, double book, double counted, QVariant batch = {})
    {
        // One check line with book and counted amounts; batch names the counted batch or is null.
        const int id = fx->check(storage, {{goods, storage, book, counted, 2}});
        db().exec(QStringLiteral("UPDATE StockCheckDetail SET DetailID = ? WHERE CheckID = ?"), {batch, id});
        docs->Post(StockDocKind::Check, id);
        return id;
    }
    // Remainders of the pair, first in first out.
    QList<double> remains(int goods, int storage)
    {
        // Ordered by receipt date, then DetailID, which is the order first in first out consumes
        // in, so index 0 is the batch issued first.
        QSqlQuery q = db().exec(QStringLiteral("SELECT RetainAmount FROM GoodsStockDetail WHERE GoodsID = ? AND StorageID = ? "
                                               "ORDER BY AddDate, DetailID"),
                                {goods, storage});
        QList<double> rows;
        while (q.next())
            rows << doubleValue(q.value(0));
        return rows;
    }
    QVariant batchValue(int detailId, const char *column)
    {
        // Comes back invalid once the batch row is gone, which the tests use to see that a batch
        // was removed.
        return db().scalar(QStringLiteral("SELECT %1 FROM GoodsStockDetail WHERE DetailID = ?").arg(QLatin1String(column)), {detailId});
    }
    // Every pair with a balance or a batch: remainders add up to the balance, and the balance to the ledger.
    void expectRemainsMatchLedger(const QString &when)
    {
        // Pairs come from both the balance table and the batch table, so a pair present in only
        // one of them is still checked.
        QSqlQuery q = db().exec(QStringLiteral(
            "SELECT P.GoodsID, P.StorageID, (SELECT SUM(RetainAmount) FROM GoodsStockDetail D WHERE D.GoodsID = P.GoodsID "
            "AND D.StorageID = P.StorageID), (SELECT Amount FROM GoodsStock G WHERE G.GoodsID = P.GoodsID AND G.StorageID = P.StorageID) "
            "FROM (SELECT GoodsID, StorageID FROM GoodsStock UNION SELECT GoodsID, StorageID FROM GoodsStockDetail) P"));
        while (q.next()) {
            const int g = q.value(0).toInt(), s = q.value(1).toInt();
            ASSERT_NEAR(doubleValue(q.value(2)), doubleValue(q.value(3)), 1e-6) << when.toStdString() << " pair " << g << "/" << s;
            ASSERT_NEAR(doubleValue(q.value(3)), fx->ledgerSum(g, s), 1e-6) << when.toStdString() << " pair " << g << "/" << s;
        }
    }
    QStringList remainsDump()
    {
        // Every batch as DetailID=remainder with six decimals, so whole states can be compared
        // before and after a rebuild.
        QSqlQuery q = db().exec(QStringLiteral("SELECT DetailID, RetainAmount FROM GoodsStockDetail ORDER BY DetailID"));
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1=%2").arg(q.value(0).toInt()).arg(doubleValue(q.value(1)), 0, 'f', 6);
        return rows;
    }

    std::unique_ptr<StockDocuments> docs;
    std::unique_ptr<BatchLayers> batches;
};

TEST_F(BatchLayersTest, IssuesTakeTheNamedBatchOrTheOldestFirst)
{
    struct Case
    {
        const char *name;
        double issued;
        QString batchNo;
        bool byBatchNo;
        QList<double> expected;   // older batch "A-1" of 10, newer "B'2" of 5
    };
    // Each case uses a fresh goods with batch A-1 of 10 received 2024-01-01 and B'2 of 5 received
    // 2024-02-01. Issuing 12 first in first out empties A-1 and takes 2 from B'2, leaving 0 and 3.
    // Issuing 20 drives the newest batch to 15 - 20 = -5. A named issue of 7 takes only from B'2,
    // leaving 10 and -2.
    const QList<Case> cases = {
        {"first in first out", 12, {}, false, {0, 3}},
        {"more than received drives the newest negative", 20, {}, false, {0, -5}},
        {"named batch, apostrophe in the number", 4, QStringLiteral("B'2"), true, {10, 1}},
        {"named batch may go negative alone", 7, QStringLiteral("B'2"), true, {10, -2}},
        {"unknown number falls back to first in first out", 4, QStringLiteral("C-3"), true, {6, 5}},
        {"number ignored when the workstation issues first in first out", 4, QStringLiteral("B'2"), false, {6, 5}},
        {"a remainder under 0.0001 is stored as 0", 9.99995, {}, false, {0, 5}},
        {"a remainder of 0.0002 stays", 9.9998, {}, false, {0.0002, 5}},
    };
    for (const Case &c : cases) {
        // Issue by batch number is switched per case; without it a given number is ignored.
        fx->session.IssueByBatchNo = c.byBatchNo;
        const int g = fx->goods(QString::fromUtf8(c.name));
        receipt(g, 1, 10, QStringLiteral("A-1"), QDate(2024, 1, 1));
        receipt(g, 1, 5, QStringLiteral("B'2"), QDate(2024, 2, 1));
        // Remainders under 0.0001 are zeroed: 9.99995 leaves 0.00005 on A-1, stored as 0, while
        // 9.9998 keeps 0.0002.
        issue(g, 1, c.issued, c.batchNo);
        const QList<double> got = remains(g, 1);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (qsizetype i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-9) << c.name << " batch " << i;
    }
}

TEST_F(BatchLayersTest, TiesInReceiptDateGoInDetailOrderAndAStorageThatOnlyIssuedHoldsAPlaceholder)
{
    const int g = fx->goods(QStringLiteral("螺母"));
    // Both receipts keep the fixture's bill date, so the tie goes to detail order: issuing 5 takes
    // 3 from the first and 2 from the second, leaving 0 and 2.
    receipt(g, 1, 3);
    receipt(g, 1, 4);
    issue(g, 1, 5);
    EXPECT_EQ(remains(g, 1), (QList<double>{0, 2}));

    // Storage 2 has received nothing, so the issue makes one placeholder batch with amount 0 and
    // remainder -7.
    issue(g, 2, 7);
    QSqlQuery q = db().exec(QStringLiteral("SELECT Amount, RetainAmount FROM GoodsStockDetail WHERE GoodsID = ? AND StorageID = 2"), {g});
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(doubleValue(q.value(0)), 0);
    EXPECT_DOUBLE_EQ(doubleValue(q.value(1)), -7);
    EXPECT_FALSE(q.next());
    // The first receipt there replaces the placeholder and covers the shortfall.
    receipt(g, 2, 10);
    // A single row: 10 - 7 = 3.
    EXPECT_EQ(remains(g, 2), (QList<double>{3}));
}

TEST_F(BatchLayersTest, OpeningStockRowsAreBatches)
{
    const int g = fx->goods(QStringLiteral("垫片"));
    // Opening stock of 8 at 2.5 in storage 1, and of 0 in storage 2.
    const int init = fx->init(g, 1, 8, 2.5);
    const int none = fx->init(g, 2, 0, 1);
    docs->Post(StockDocKind::Init, init);
    docs->Post(StockDocKind::Init, none);
    QSqlQuery q = db().exec(QStringLiteral("SELECT StockType, StockBillID, Amount, RetainAmount, Price, StorageID FROM GoodsStockDetail "
                                           "WHERE GoodsID = ?"),
                            {g});
    ASSERT_TRUE(q.next());
    // An opening row has stock type 2 and refers to its document by the negated id.
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_EQ(q.value(1).toInt(), -init);
    EXPECT_DOUBLE_EQ(doubleValue(q.value(2)), 8);
    EXPECT_DOUBLE_EQ(doubleValue(q.value(3)), 8);
    EXPECT_DOUBLE_EQ(doubleValue(q.value(4)), 2.5);
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_FALSE(q.next()) << "a row of quantity 0 makes no batch";
    q.finish();

    // Of the 9 issued, all 8 opening units go first, then 1 of the receipt's 5, leaving 0 and 4.
    receipt(g, 1, 5);
    issue(g, 1, 9);
    EXPECT_EQ(remains(g, 1), (QList<double>{0, 4})) << "opening stock goes out first";
    // Without the opening batch, the 9 issued fall on the receipt alone: 5 - 9 = -4, on a single
    // row.
    docs->Delete(StockDocKind::Init, init);
    EXPECT_EQ(remains(g, 1), (QList<double>{-4}));
}

TEST_F(BatchLayersTest, ATransferCarriesItsSourceBatchIntoTheDestination)
{
    const int g = fx->goods(QStringLiteral("轴承"));
    const int old = receipt(g, 1, 10, QStringLiteral("L'7"), QDate(2024, 1, 1));
    const int named = receipt(g, 1, 6, QStringLiteral("L8"), QDate(2024, 2, 1));

    // Named source: split off the newer batch, the rest stays.
    const int m1 = move(g, 1, 2, 4, named);
    EXPECT_EQ(remains(g, 1), (QList<double>{10, 2}));
    // The carried batch keeps the source's number, receipt date and produce date. It records the
    // source batch in SubDetailID and the transfer in MoveID.
    QSqlQuery q = db().exec(QStringLiteral("SELECT DetailID, BatchNo, Amount, RetainAmount, SubDetailID, MoveID, AddDate, ProduceDate "
                                           "FROM GoodsStockDetail WHERE GoodsID = ? AND StorageID = 2"),
                            {g});
    ASSERT_TRUE(q.next());
    const int carried = q.value(0).toInt();
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("L8"));
    EXPECT_DOUBLE_EQ(doubleValue(q.value(3)), 4);
    EXPECT_EQ(q.value(4).toInt(), named);
    EXPECT_EQ(q.value(5).toInt(), m1);
    EXPECT_EQ(Database::toDateTime(q.value(6)).date(), QDate(2024, 2, 1));
    EXPECT_EQ(Database::toDateTime(q.value(7)).date(), QDate(2024, 1, 2));
    q.finish();

    // Unnamed: first in first out in the source, the oldest batch's number in the destination.
    move(g, 1, 3, 11);
    // 11 are taken first in first out: all 10 of L'7, then 1 of the 2 left in L8.
    EXPECT_EQ(remains(g, 1), (QList<double>{0, 1}));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT BatchNo FROM GoodsStockDetail WHERE GoodsID = ? AND StorageID = 3"), {g}).toString(),
              QStringLiteral("L'7"));

    // Saving the source receipts again keeps the batches (and what names them).
    docs->Post(StockDocKind::StockIn, batchValue(named, "StockBillID").toInt());
    EXPECT_EQ(batchValue(named, "DetailID").toInt(), named);
    EXPECT_EQ(batchValue(old, "DetailID").toInt(), old);
    EXPECT_EQ(remains(g, 1), (QList<double>{0, 1}));

    // Deleting the transfer gives the stock back and removes its batch.
    docs->Delete(StockDocKind::Transfer, m1);
    // The 4 moved return to L8: 1 + 4 = 5.
    EXPECT_EQ(remains(g, 1), (QList<double>{0, 5}));
    EXPECT_FALSE(batchValue(carried, "DetailID").isValid());
    expectRemainsMatchLedger(QStringLiteral("transfers"));
}

TEST_F(BatchLayersTest, CheckDifferencesGoToTheCountedBatchOrFirstInFirstOut)
{
    struct Case
    {
        const char *name;
        double book, counted;
        bool namesNewer;
        QList<double> expected;   // batches of 10 and 5
    };
    // Batches of 10, then 5. A named check sets the counted batch to the counted amount, 5 to 3 or
    // to 8. Unnamed, a loss of 15 - 12 = 3 comes out of the oldest, 10 to 7, and a gain of 2 goes
    // onto the oldest, 10 to 12.
    const QList<Case> cases = {
        {"loss on the counted batch", 5, 3, true, {10, 3}},
        {"gain on the counted batch", 5, 8, true, {10, 8}},
        {"unnamed loss first in first out", 15, 12, false, {7, 5}},
        {"unnamed gain on the oldest", 15, 17, false, {12, 5}},
    };
    for (const Case &c : cases) {
        const int g = fx->goods(QString::fromUtf8(c.name));
        receipt(g, 1, 10);
        const int newer = receipt(g, 1, 5);
        const int check = count(g, 1, c.book, c.counted, c.namesNewer ? QVariant(newer) : QVariant());
        EXPECT_EQ(remains(g, 1), c.expected) << c.name;
        // Deleting the check puts both batches back at 10 and 5.
        docs->Delete(StockDocKind::Check, check);
        EXPECT_EQ(remains(g, 1), (QList<double>{10, 5})) << c.name << ", check deleted";
    }
}

TEST_F(BatchLayersTest, DeletingDocumentsRestoresTheRemainders)
{
    const int g = fx->goods(QStringLiteral("齿轮"));
    receipt(g, 1, 10);
    const int second = receipt(g, 1, 5);
    // Issuing 12 empties the first batch and leaves 3 of the second. Deleting the issue returns
    // all of it, and deleting the second receipt removes its batch.
    const int out = issue(g, 1, 12);
    EXPECT_EQ(remains(g, 1), (QList<double>{0, 3}));
    docs->Delete(StockDocKind::StockOut, out);
    EXPECT_EQ(remains(g, 1), (QList<double>{10, 5}));
    docs->Delete(StockDocKind::StockIn, batchValue(second, "StockBillID").toInt());
    EXPECT_EQ(remains(g, 1), (QList<double>{10}));
    expectRemainsMatchLedger(QStringLiteral("deletes"));
}

TEST_F(BatchLayersTest, OpenBatchesListWhatIsLeftFirstInFirstOut)
{
    const int g = fx->goods(QStringLiteral("链条"));
    receipt(g, 1, 10, QStringLiteral("N1"), QDate(2024, 3, 1));
    // Received later but dated earlier, N0 is the oldest batch and goes first: issuing 6 takes its
    // 5, then 1 of N1.
    const int older = receipt(g, 1, 5, QStringLiteral("N0"), QDate(2024, 1, 1));
    receipt(g, 1, 2, QStringLiteral("N2"), QDate(2024, 4, 1));
    issue(g, 1, 6);
    // Only batches with something left are listed, oldest first: N1 with 9, then N2 with 2; the
    // empty N0 is left out.
    const QList<OpenBatch> open = batches->OpenBatches(g, 1);
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(open[0].batchNo, QStringLiteral("N1"));
    EXPECT_DOUBLE_EQ(open[0].remaining, 9);
    EXPECT_EQ(open[1].batchNo, QStringLiteral("N2"));
    EXPECT_EQ(open[0].addDate.date(), QDate(2024, 3, 1));
    EXPECT_EQ(open[0].produceDate.date(), QDate(2024, 1, 2));
    EXPECT_DOUBLE_EQ(open[0].price, 2);
    EXPECT_DOUBLE_EQ(batchValue(older, "RetainAmount").toDouble(), 0);
}

TEST_F(BatchLayersTest, PrimitivesAndRepairs)
{
    const int g = fx->goods(QStringLiteral("弹簧"));
    receipt(g, 1, 10, QStringLiteral("P1"));
    receipt(g, 1, 5, QStringLiteral("P2"));
    // Consuming by number takes from the named batch only: P2 goes from 5 to 2.
    batches->ConsumeBatch(g, 1, 3, QStringLiteral("P2"));
    EXPECT_EQ(remains(g, 1), (QList<double>{10, 2}));
    // 11 first in first out: 10 from P1, then 1 from P2.
    batches->ConsumeBatchesFIFO(g, 1, 11);
    EXPECT_EQ(remains(g, 1), (QList<double>{0, 1}));
    // An unknown number falls back to first in first out, which with P1 empty drives P2 to 1 - 4 =
    // -3.
    batches->ConsumeBatch(g, 1, 4, QStringLiteral("none"));
    EXPECT_EQ(remains(g, 1), (QList<double>{0, -3}));
    // A storage with no batches gets a placeholder carrying the shortfall.
    batches->ConsumeBatchesFIFO(g, 4, 2);
    EXPECT_EQ(remains(g, 4), (QList<double>{-2}));

    // The balance is set from the batches, 0 + (-3) = -3, at the batch price of 2.
    batches->RecalcStockFromBatches(g, 1);
    EXPECT_DOUBLE_EQ(fx->amount(g, 1), -3);
    EXPECT_DOUBLE_EQ(fx->avePrice(g, 1), 2);
    // The ledger holds the two receipts, 15 in all, and the remainders are rebuilt from it to 10
    // and 5.
    ledger->RecalcStockFromHistory(g, 1);
    EXPECT_EQ(remains(g, 1), (QList<double>{10, 5})) << "remainders follow the ledger balance";
    batches->ConsumeBatchesFIFO(g, 1, 1);
    // Recalculating the remainders undoes the direct consumption of 1.
    batches->RecalcBatchRemains(g, 1);
    batches->RecalcBatchRemains(g, 4);
    EXPECT_EQ(remains(g, 1), (QList<double>{10, 5}));
    EXPECT_EQ(remains(g, 4), QList<double>{}) << "a placeholder goes once its storage holds nothing";

    // From the documents: 10 + 5 received at 2, 4 issued at 9.
    issue(g, 1, 4);
    // A wrong balance of 99 is written, so the recalculations below must take their result from
    // the documents.
    fx->setBalance(g, 1, 99);
    batches->RecalcStockFromDocuments(g, 1);
    EXPECT_DOUBLE_EQ(fx->amount(g, 1), 11);
    // Value: 15 received at 2 is 30, 4 issued at 9 is 36, so (30 - 36) over the 11 left.
    EXPECT_NEAR(fx->avePrice(g, 1), (30.0 - 36.0) / 11.0, 1e-9);
    fx->setBalance(g, 1, 99);
    // Repairing the pair rebuilds balance and batches: 11 in stock, with the issue of 4 taken from
    // the first batch, 10 to 6.
    batches->RepairPair(g, 1);
    EXPECT_DOUBLE_EQ(fx->amount(g, 1), 11);
    EXPECT_EQ(remains(g, 1), (QList<double>{6, 5}));
    expectRemainsMatchLedger(QStringLiteral("repairs"));
}

TEST_F(BatchLayersTest, WholeRebuildBuildsMissingBatchesAndStopsWithoutChanges)
{
    const int g = fx->goods(QStringLiteral("阀门"));
    receipt(g, 1, 10);
    receipt(g, 1, 5);
    issue(g, 1, 12);
    move(g, 1, 2, 2);
    const QStringList kept = remainsDump();
    // All batches are deleted, so the rebuild has to create them from the documents.
    db().exec(QStringLiteral("DELETE FROM GoodsStockDetail"));
    // A progress callback that returns false stops the rebuild, which then reports false and
    // writes no batch.
    EXPECT_FALSE(batches->RebuildAllBatches([](qint64, qint64) { return false; }));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsStockDetail")).toInt(), 0);
    qint64 reported = -1;
    // With a callback that continues, the rebuild completes, and the last progress count it
    // reports is 1.
    EXPECT_TRUE(batches->RebuildAllBatches([&](qint64 done, qint64) { reported = done; return true; }));
    EXPECT_EQ(reported, 1);
    // The same state as before: 0 and 1 in storage 1 after the issue of 12 and the transfer of 2,
    // and the transferred 2 in storage 2.
    EXPECT_EQ(remains(g, 1), (QList<double>{0, 1}));
    EXPECT_EQ(remains(g, 2), (QList<double>{2}));
    EXPECT_EQ(remainsDump().size(), kept.size());
    expectRemainsMatchLedger(QStringLiteral("rebuild"));

    // The ledger rebuild from the documents brings the batches along.
    const QStringList rebuilt = remainsDump();
    // Remainders are overwritten with 99; the ledger rebuild must restore exactly the state just
    // rebuilt.
    db().exec(QStringLiteral("UPDATE GoodsStockDetail SET RetainAmount = 99"));
    StockRebuild(db(), fx->session).RebuildLedgerAndBalances();
    EXPECT_EQ(remainsDump(), rebuilt);
}

// Random saves and deletes of every document kind: after each one the remainders add up to the
// ledger, and a whole rebuild at the end finds nothing to change.
TEST_F(BatchLayersTest, RemaindersAddUpToTheLedgerAfterEveryOperation)
{
    // A fixed seed, so every run makes the same sequence and a failing step can be reproduced.
    std::mt19937 rng(20261213);
    // A value from 0 to n - 1.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    QList<int> goods;
    for (int i = 0; i < 3; ++i)
        goods << fx->goods(QStringLiteral("随机%1").arg(i));
    QList<std::pair<StockDocKind, int>> saved;
    // The fixture numbers documents by count; deleted ones would make numbers repeat.
    auto keep = [&](StockDocKind kind, int id) {
        const LedgerSql::DocTables t = LedgerSql::tablesOf(kind);
        const QString column = stockDocNumberColumn(kind);
        if (!column.isEmpty())
            db().exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(QLatin1String(t.header), column, QLatin1String(t.key)),
                      {QStringLiteral("R%1").arg(id), id});
        saved.append({kind, id});
    };
    // Half the time no source batch; otherwise the lowest DetailID of the pair, which is null when
    // the pair has none.
    auto anyBatch = [&](int g, int s) -> QVariant {
        if (pick(2) == 0)
            return {};
        return db().scalar(QStringLiteral("SELECT DetailID FROM GoodsStockDetail WHERE GoodsID = ? AND StorageID = ? ORDER BY DetailID"),
                           {g, s});
    };
    for (int step = 0; step < 200; ++step) {
        // The first 100 steps issue first in first out, the rest by batch number.
        fx->session.IssueByBatchNo = step >= 100;
        const int g = goods[pick(3)];
        const int s = 1 + pick(3);
        const double q = 1 + pick(20);
        // 0 and 1 post a stock-in, 2 a stock-out, 3 a transfer, 4 a check and 5 opening stock. 6
        // deletes a saved document, or falls through to opening stock when nothing is saved.
        const int what = pick(7);
        if (what == 6 && !saved.isEmpty()) {
            const auto [kind, id] = saved.takeAt(pick(int(saved.size())));
            docs->Delete(kind, id);
        } else if (what <= 1) {
            const int bill = fx->stockIn(1, {});
            const int line = fx->addStockInLine(bill, {g, s, q, double(1 + pick(5))});
            // Receipt batch numbers run from B0 to B3, while issues below may also name B4, which
            // no receipt carries.
            db().exec(QStringLiteral("UPDATE StockDetail SET BatchNo = ? WHERE DetailID = ?"), {QStringLiteral("B%1").arg(pick(4)), line});
            fx->addStockInLine(bill, {goods[pick(3)], 1 + pick(3), double(1 + pick(9)), 3});
            docs->Post(StockDocKind::StockIn, bill);
            keep(StockDocKind::StockIn, bill);
        } else if (what == 2) {
            const int bill = fx->stockOut(1 + pick(5), {{g, s, q, 9}, {goods[pick(3)], 1 + pick(3), double(1 + pick(5)), 9}});
            db().exec(QStringLiteral("UPDATE ShipmentDetail SET BatchNo = ? WHERE ShipmentBillID = ?"),
                      {pick(2) ? QStringLiteral("B%1").arg(pick(5)) : QString(), bill});
            docs->Post(StockDocKind::StockOut, bill);
            keep(StockDocKind::StockOut, bill);
        } else if (what == 3) {
            // The destination 1 + s % 3 always differs from s: 1 to 2, 2 to 3, 3 to 1.
            const int id = fx->transfer(s, 1 + (s % 3), {{g, q, 2}});
            db().exec(QStringLiteral("UPDATE GoodsMoveDetail SET DetailID = ? WHERE MoveID = ?"), {anyBatch(g, s), id});
            docs->Post(StockDocKind::Transfer, id);
            keep(StockDocKind::Transfer, id);
        } else if (what == 4) {
            // Counted amounts range from 0 to 24 against book amounts of 1 to 20, so both gains
            // and losses occur.
            const int id = fx->check(s, {{g, s, q, double(pick(25)), 2}});
            db().exec(QStringLiteral("UPDATE StockCheckDetail SET DetailID = ? WHERE CheckID = ?"), {anyBatch(g, s), id});
            docs->Post(StockDocKind::Check, id);
            keep(StockDocKind::Check, id);
        } else {
            const int id = fx->init(g, s, q, 2);
            docs->Post(StockDocKind::Init, id);
            keep(StockDocKind::Init, id);
        }
        expectRemainsMatchLedger(QStringLiteral("step %1").arg(step));
        // A failed ASSERT inside the helper only ends the helper; this check stops the test at the
        // first broken step.
        if (HasFatalFailure())
            return;
    }
    const QStringList incremental = remainsDump();
    // A rebuild with the default callback must complete and reproduce exactly the remainders that
    // the step-by-step updates left.
    ASSERT_TRUE(batches->RebuildAllBatches());
    EXPECT_EQ(remainsDump(), incremental);
}

}
