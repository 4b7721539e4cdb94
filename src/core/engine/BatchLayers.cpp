/*
 * Keeps the receipt batch rows (GoodsStockDetail) and their remainders in step with the documents,
 * and repairs balance rows (GoodsStock) from the documents, the ledger or the batches.
 * refreshBatches and refreshDocumentBatches run the BatchSql statements that match batch rows to
 * receipts, then hand the remainder walk to BatchRemains::write. The BatchLayers methods run each
 * operation through runEngineWrite and mostly take BalanceUpdater's row locks before touching a
 * pair or goods. The whole-table repairs walk the goods in slices of 1000, reporting progress
 * between slices and throwing the local Stopped type to abandon the run.
 */
#include "BatchLayers.h"
#include "BatchRemains.h"
#include "BatchSql.h"
#include "EngineWork.h"
#include "access/Session.h"
#include <cmath>
#include <optional>
#include <vector>

using LedgerSql::GoodsSet;
using LedgerSql::PairSet;
using BalanceSql::Scope;

namespace {

// Magnitude below which a computed remainder is stored as 0: 0.00005 becomes 0, while 0.0002 is
// kept.
constexpr double kZeroRemainder = 0.0001;
// Goods per slice in inSlices; each slice is fully processed and reported before the next one
// starts.
constexpr qsizetype kGoodsPerStep = 1000;

// Executes a prebuilt statement with its bound parameters and discards any result.
void run(Database &db, const BalanceSql::Statement &s)
{
    db.exec(s.sql, s.params);
}

// Clears the rounding residue left after subtracting quantities: -0.00003 and 0.00009 both become
// 0, but -0.0001 stays because the test is strictly less than.
double rounded(double remainder)
{
    return std::fabs(remainder) < kZeroRemainder ? 0.0 : remainder;
}

// Stopped through the progress callback: unwinds the transaction.
struct Stopped
{
};

// One batch row's DetailID and its current RetainAmount, as consumeFifo walks them.
struct Remainder
{
    int detailId;
    double value;
};

// The rows come back in BatchSql::fifoOrder, and consumeFifo depends on that order to charge the
// oldest batch first.
std::vector<Remainder> remainders(Database &db, int goodsId, int storageId)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT D.DetailID, D.RetainAmount FROM GoodsStockDetail D WHERE D.GoodsID = ? "
                                         "AND D.StorageID = ? ORDER BY ")
                              + BatchSql::fifoOrder(QStringLiteral("D")),
                          {goodsId, storageId});
    std::vector<Remainder> rows;
    while (q.next())
        rows.push_back({q.value(0).toInt(), doubleValue(q.value(1))});
    return rows;
}

// Overwrites only RetainAmount of one batch row; the received Amount is untouched.
void setRemainder(Database &db, int detailId, double value)
{
    db.exec(QStringLiteral("UPDATE GoodsStockDetail SET RetainAmount = ? WHERE DetailID = ?"), {value, detailId});
}

// Takes quantity off the pair's remainders in order. A batch that cannot cover what is still owed
// is emptied to 0, and the first batch that can, or else the last one, takes the rest. Example:
// remainders 3, 5, 4 and quantity 6 give 0, 2, 4; quantity 15 gives 0, 0, -3, because the last
// batch absorbs the shortfall.
void consumeFifo(Database &db, int goodsId, int storageId, double quantity)
{
    std::vector<Remainder> rows = remainders(db, goodsId, storageId);
    // With no batch row at all, a nonzero quantity inserts a placeholder row (Amount 0) that holds
    // the negated quantity, so issuing 2 from an empty pair stores RetainAmount -2. A zero
    // quantity inserts nothing.
    if (rows.empty()) {
        if (quantity != 0.0)
            db.exec(QStringLiteral("INSERT INTO GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount) VALUES (?, ?, 0, ?)"),
                    {goodsId, storageId, -quantity});
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double r = rows[i].value;
        const bool last = i + 1 == rows.size();
        // Reaching the last row ends the walk even when it cannot cover the quantity, so that
        // batch may go negative; rounded clears near-zero leftovers.
        if (r >= quantity || last) {
            setRemainder(db, rows[i].detailId, rounded(r - quantity));
            return;
        }
        setRemainder(db, rows[i].detailId, 0);
        quantity -= r;
    }
}

// Every goods id found in the balances, the ledger or the batch table. UNION drops duplicates and
// NULL ids are skipped, so goods that appear only in the batch table are visited too.
GoodsSet goodsWithStock(Database &db)
{
    GoodsSet goods;
    QSqlQuery q = db.exec(QStringLiteral("SELECT GoodsID FROM GoodsStock UNION SELECT GoodsID FROM StockHistory "
                                         "UNION SELECT GoodsID FROM GoodsStockDetail"));
    while (q.next()) {
        if (!q.value(0).isNull())
            goods.insert(q.value(0).toInt());
    }
    return goods;
}

// Runs step over the goods in slices, reporting after each; throws Stopped when told to stop.
template <typename Step>
void inSlices(const GoodsSet &goods, const BatchLayers::Progress &progress, Step step)
{
    GoodsSet slice;
    qint64 done = 0;
    const qint64 total = qint64(goods.size());
    // Runs step on the current slice, counts it as done and asks progress whether to go on. A
    // false answer throws Stopped after that slice's statements were already issued, so the catch
    // in the caller ends the run.
    auto flush = [&] {
        step(slice);
        done += qint64(slice.size());
        slice.clear();
        if (progress && !progress(done, total))
            throw Stopped{};
    };
    for (int g : goods) {
        slice.insert(g);
        if (qint64(slice.size()) >= kGoodsPerStep)
            flush();
    }
    // Flushes the last partial slice; an empty goods set still flushes once, so progress hears (0,
    // 0). Example: 2500 goods give slices of 1000, 1000 and 500, reported as 1000, 2000 and 2500
    // of 2500.
    if (!slice.empty() || total == 0)
        flush();
}

}

// A scope other than All that names no goods returns at once. Order matters here: orphaned batches
// are deleted first (skipped when fresh), each receipt kind updates its existing rows before
// inserting new ones, and BatchRemains::write runs last so the remainders are computed over the
// final set of rows.
void refreshBatches(Database &db, const Scope &scope, bool byBatchNo, bool fresh)
{
    if (scope.kind != Scope::Kind::All && scope.goods.empty())
        return;
    const SqlDialect &dialect = db.dialect();
    const BatchSql::Reach reach = BatchSql::Reach::of(scope);
    if (!fresh)
        run(db, BatchSql::deleteOrphans(dialect, scope));
    for (BatchSql::Receipt kind : BatchSql::kReceipts) {
        if (!fresh)
            run(db, BatchSql::updateReceipts(dialect, kind, reach));
        run(db, BatchSql::insertReceipts(dialect, kind, reach));
    }
    // A transfer of a batch that arrived by transfer in the same pass copies it now.
    if (scope.kind != Scope::Kind::Pairs)
        run(db, BatchSql::updateReceipts(dialect, BatchSql::Receipt::TransferIn, reach));
    BatchRemains::write(db, scope, byBatchNo);
}

// Maps the document kind to the receipt it creates: opening stock, stock-in and transfers have
// one, while stock-out and checks have none, so for those only the remainders of the touched pairs
// are rewritten. Receipts are reached through the document ids, not the pairs; an empty ids set
// skips them, and an empty pairs set skips the remainders.
void refreshDocumentBatches(Database &db, const PairSet &pairs, StockDocKind kind, const std::set<int> &ids, bool byBatchNo)
{
    std::optional<BatchSql::Receipt> receipt;
    switch (kind) {
    case StockDocKind::Init:
        receipt = BatchSql::Receipt::Opening;
        break;
    case StockDocKind::StockIn:
        receipt = BatchSql::Receipt::StockIn;
        break;
    case StockDocKind::Transfer:
        receipt = BatchSql::Receipt::TransferIn;
        break;
    case StockDocKind::StockOut:
    case StockDocKind::Check:
        break;
    }
    if (receipt && !ids.empty()) {
        const SqlDialect &dialect = db.dialect();
        const BatchSql::Reach reach = BatchSql::Reach::ofDocuments(ids);
        run(db, BatchSql::deleteOrphans(dialect, *receipt, reach));
        run(db, BatchSql::updateReceipts(dialect, *receipt, reach));
        run(db, BatchSql::insertReceipts(dialect, *receipt, reach));
    }
    if (!pairs.empty())
        BatchRemains::write(db, Scope::ofPairs(pairs), byBatchNo);
}

// Stores db and session as references, so both must outlive this object; notifier may be null.
BatchLayers::BatchLayers(Database &db, const Session &session, StockNotifier *notifier)
    : m_db(db), m_session(session), m_notifier(notifier)
{
}

// Read from the session on every call, so a change to IssueByBatchNo applies to the next
// operation.
bool BatchLayers::byBatchNo() const
{
    return m_session.IssueByBatchNo;
}

void BatchLayers::RebuildGoodsBatches(int goodsId)
{
    runEngineWrite(m_db, m_notifier, [&] {
        // Locks every balance row of the goods before the batch statements run; the BalanceUpdater
        // is built for this call only.
        BalanceUpdater(m_db).lock({}, {goodsId});
        refreshBatches(m_db, Scope::ofGoods({goodsId}), byBatchNo());
    });
}

void BatchLayers::RecalcBatchRemains(int goodsId, int storageId)
{
    runEngineWrite(m_db, m_notifier, [&] {
        // On PostgreSQL, this creates the pair's balance row with 0 if it is missing and locks
        // every balance row of the goods; the remainders are then recomputed against that balance.
        BalanceUpdater(m_db).lock({{goodsId, storageId}});
        BatchRemains::write(m_db, Scope::ofPairs({{goodsId, storageId}}), byBatchNo());
    });
}

void BatchLayers::ConsumeBatchesFIFO(int goodsId, int storageId, double quantity)
{
    // Takes no balance lock, unlike the recompute operations; the walk itself is in consumeFifo.
    runEngineWrite(m_db, m_notifier, [&] { consumeFifo(m_db, goodsId, storageId, quantity); });
}

void BatchLayers::ConsumeBatch(int goodsId, int storageId, double quantity, const QString &batchNo)
{
    // A zero quantity returns without starting a write.
    if (quantity == 0.0)
        return;
    runEngineWrite(m_db, m_notifier, [&] {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT D.DetailID, D.RetainAmount FROM GoodsStockDetail D WHERE D.GoodsID = ? "
                                               "AND D.StorageID = ? AND D.BatchNo = ? ORDER BY ")
                                    + BatchSql::fifoOrder(QStringLiteral("D")),
                                {goodsId, storageId, batchNo});
        // No batch of the pair carries the number, so the quantity goes through the
        // first-in-first-out walk over all of the pair's batches instead.
        if (!q.next()) {
            consumeFifo(m_db, goodsId, storageId, quantity);
            return;
        }
        // Only the first row, the oldest batch with that number, is charged, and it may go
        // negative: remainder 2 and quantity 5 store -3.
        const int detailId = q.value(0).toInt();
        const double remainder = doubleValue(q.value(1)) - quantity;
        // Releases the select's result before the update runs on the same connection.
        q.finish();
        setRemainder(m_db, detailId, rounded(remainder));
    });
}

void BatchLayers::RecalcStockFromDocuments(int goodsId, int storageId)
{
    runEngineWrite(m_db, m_notifier, [&] {
        const PairSet pair{{goodsId, storageId}};
        BalanceUpdater(m_db).lock(pair);
        // Batches whose receipt is gone are removed before the balance is rebuilt from the
        // documents.
        run(m_db, BatchSql::deleteOrphans(m_db.dialect(), Scope::ofPairs(pair)));
        // Quantity and value per document kind; every saved document counts.
        QSqlQuery q = m_db.exec(
            QStringLiteral(
                "SELECT (SELECT SUM(Amount) FROM StockInit WHERE GoodsID = ? AND StorageID = ?), "
                "(SELECT SUM(Amount * Price) FROM StockInit WHERE GoodsID = ? AND StorageID = ?), "
                "(SELECT SUM(Amount) FROM StockDetail WHERE GoodsID = ? AND StorageID = ?), "
                "(SELECT SUM(Amount * UnitPrice) FROM StockDetail WHERE GoodsID = ? AND StorageID = ?), "
                "(SELECT SUM(Amount) FROM ShipmentDetail WHERE GoodsID = ? AND StorageID = ?), "
                "(SELECT SUM(Amount * UnitPrice) FROM ShipmentDetail WHERE GoodsID = ? AND StorageID = ?), "
                "(SELECT SUM(B.MoveAmount) FROM GoodsMove A JOIN GoodsMoveDetail B ON A.MoveID = B.MoveID "
                "WHERE B.GoodsID = ? AND A.SourceStorageID = ?), "
                "(SELECT SUM(B.MoveAmount * B.Price) FROM GoodsMove A JOIN GoodsMoveDetail B ON A.MoveID = B.MoveID "
                "WHERE B.GoodsID = ? AND A.SourceStorageID = ?), "
                "(SELECT SUM(B.MoveAmount) FROM GoodsMove A JOIN GoodsMoveDetail B ON A.MoveID = B.MoveID "
                "WHERE B.GoodsID = ? AND A.DestStorageID = ?), "
                "(SELECT SUM(B.MoveAmount * B.Price) FROM GoodsMove A JOIN GoodsMoveDetail B ON A.MoveID = B.MoveID "
                "WHERE B.GoodsID = ? AND A.DestStorageID = ?), "
                "(SELECT SUM(COALESCE(CheckAmount, 0) - COALESCE(Amount, 0)) FROM StockCheckDetail WHERE GoodsID = ? AND StorageID = ?), "
                "(SELECT SUM((COALESCE(CheckAmount, 0) - COALESCE(Amount, 0)) * Price) FROM StockCheckDetail "
                "WHERE GoodsID = ? AND StorageID = ?)"),
            [&] {
                QVariantList params;
                // Twelve subqueries, each bound to the same goods and storage, give 24 parameters
                // in this alternating order.
                for (int i = 0; i < 12; ++i)
                    params << goodsId << storageId;
                return params;
            }());
        q.next();
        // Signs for the six (quantity, value) column pairs in query order: opening +, stock-in +,
        // stock-out -, transfers out -, transfers in +, check differences +.
        constexpr int kSign[] = {1, 1, -1, -1, 1, 1};
        double amount = 0, value = 0;
        for (int k = 0; k < 6; ++k) {
            amount += kSign[k] * doubleValue(q.value(2 * k));
            value += kSign[k] * doubleValue(q.value(2 * k + 1));
        }
        q.finish();
        // A quantity within 0.00001 of zero counts as zero, so AvePrice becomes 0 instead of a
        // huge quotient. Example: opening 10 at 2 and stock-out 4 at 3 give amount 6 and value 20
        // - 12 = 8, so AvePrice is 8 / 6 ≈ 1.333.
        if (std::fabs(amount) < 0.00001)
            amount = 0;
        const double avePrice = amount != 0 ? value / amount : 0;
        // The upsert leaves the pair's row in place afterwards even if none existed; ON CONFLICT
        // needs a unique key on (GoodsID, StorageID).
        m_db.exec(QStringLiteral("INSERT INTO GoodsStock (GoodsID, StorageID, Amount, AvePrice) VALUES (?, ?, ?, ?) "
                                 "ON CONFLICT (GoodsID, StorageID) DO UPDATE SET Amount = excluded.Amount, AvePrice = excluded.AvePrice"),
                  {goodsId, storageId, amount, avePrice});
    });
}

void BatchLayers::RecalcStockFromBatches(int goodsId, int storageId)
{
    runEngineWrite(m_db, m_notifier, [&] {
        // Amount becomes the sum of every remainder, and AvePrice becomes SUM(Amount * Price) /
        // SUM(Amount) over rows with a nonzero Amount. HAVING avoids dividing by zero, and
        // COALESCE turns an empty result into 0. Example: receipts of 10 at 2 and 5 at 4 give 40 /
        // 15 ≈ 2.667.
        BalanceUpdater(m_db).lock({{goodsId, storageId}});
        // Placeholders (Amount 0) hold stock too; the price comes from real receipts.
        m_db.exec(QStringLiteral("UPDATE GoodsStock SET Amount = (SELECT COALESCE(SUM(RetainAmount), 0) FROM GoodsStockDetail "
                                 "WHERE GoodsID = ? AND StorageID = ?), AvePrice = COALESCE((SELECT SUM(Amount * Price) / SUM(Amount) "
                                 "FROM GoodsStockDetail WHERE Amount <> 0 AND GoodsID = ? AND StorageID = ? HAVING SUM(Amount) <> 0), 0) "
                                 "WHERE GoodsID = ? AND StorageID = ?"),
                  {goodsId, storageId, goodsId, storageId, goodsId, storageId});
    });
}

void BatchLayers::RepairPair(int goodsId, int storageId)
{
    runEngineWrite(m_db, m_notifier, [&] {
        // Runs RecalcStockFromDocuments as a nested engine write, then the ledger recompute of the
        // same pair, then the batch refresh. Because BatchRemains::write reads GoodsStock, the
        // remainders settle against the balance left by the ledger step.
        RecalcStockFromDocuments(goodsId, storageId);
        const PairSet pair{{goodsId, storageId}};
        BalanceUpdater(m_db).recompute(pair);
        refreshBatches(m_db, Scope::ofPairs(pair), byBatchNo());
    });
}

bool BatchLayers::RepairAll(const Progress &progress)
{
    try {
        runEngineWrite(m_db, m_notifier, [&] {
            BalanceUpdater balances(m_db);
            // The table lock comes before any read. Batch rows without goods or storage belong to
            // no pair, and BatchRemains never reads them, so they are deleted here.
            balances.lockAll();
            m_db.exec(QStringLiteral("DELETE FROM GoodsStockDetail WHERE GoodsID IS NULL OR StorageID IS NULL"));
            // Each slice first recomputes its balances from the ledger, then refreshes its batches
            // against them; a Stopped thrown between slices leaves runEngineWrite and turns into
            // false.
            inSlices(goodsWithStock(m_db), progress, [&](const GoodsSet &goods) {
                balances.recompute(goods);
                refreshBatches(m_db, Scope::ofGoods(goods), byBatchNo());
            });
        });
    } catch (const Stopped &) {
        return false;
    }
    return true;
}

bool BatchLayers::RebuildAllBatches(const Progress &progress)
{
    try {
        runEngineWrite(m_db, m_notifier, [&] {
            BalanceUpdater(m_db).lockAll();
            m_db.exec(QStringLiteral("DELETE FROM GoodsStockDetail WHERE GoodsID IS NULL OR StorageID IS NULL"));
            // fresh is decided once, before any slice runs: an empty batch table lets every slice
            // skip orphan removal and receipt updates. LIMIT 1 keeps the probe from counting the
            // whole table.
            const bool fresh = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM GoodsStockDetail LIMIT 1) X")).toInt() == 0;
            inSlices(goodsWithStock(m_db), progress,
                     [&](const GoodsSet &goods) { refreshBatches(m_db, Scope::ofGoods(goods), byBatchNo(), fresh); });
        });
    } catch (const Stopped &) {
        return false;
    }
    return true;
}

QList<OpenBatch> BatchLayers::OpenBatches(int goodsId, int storageId) const
{
    // Only rows with RetainAmount above 0 are listed, so emptied and negative batches are left
    // out; the order matches the FIFO walk.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT D.DetailID, D.BatchNo, D.RetainAmount, D.Price, D.ProduceDate, D.PeriodOfValidity, "
                                           "D.AddDate FROM GoodsStockDetail D WHERE D.GoodsID = ? AND D.StorageID = ? "
                                           "AND D.RetainAmount > 0 ORDER BY ")
                                + BatchSql::fifoOrder(QStringLiteral("D")),
                            {goodsId, storageId});
    QList<OpenBatch> rows;
    while (q.next()) {
        rows.append({q.value(0).toInt(), textValue(q.value(1)), doubleValue(q.value(2)), doubleValue(q.value(3)),
                     Database::toDateTime(q.value(4)), Database::toDateTime(q.value(5)), Database::toDateTime(q.value(6))});
    }
    return rows;
}
