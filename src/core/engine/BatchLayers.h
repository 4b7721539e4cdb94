#pragma once
#include "BalanceSql.h"
#include "StockTypes.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

class Database;
class StockNotifier;
struct Session;

// One receipt batch with stock left, as a batch picker lists it.
struct OpenBatch
{
    int detailId = 0;          // GoodsStockDetail.DetailID (what a stock-out, transfer or check line names)
    QString batchNo;
    double remaining = 0;      // RetainAmount
    double price = 0;
    QDateTime produceDate;     // invalid when empty
    QDateTime expiryDate;      // PeriodOfValidity
    QDateTime addDate;         // receipt date
};

// Inside an engine operation's transaction, after the balances of the scope were recomputed:
// brings the scope's receipt batches in line with every saved document (rows of receipts that
// are gone removed, changed ones updated, new ones appended; a batch keeps its DetailID while its
// receipt exists) and recomputes their remainders. Balances are not touched. byBatchNo: a
// stock-out line's batch number names the batch it issues from ([System] OutType "2").
// fresh: the scope holds no batches yet (nothing to match or remove).
void refreshBatches(Database &db, const BalanceSql::Scope &scope, bool byBatchNo, bool fresh = false);
// The same after saving or deleting documents of one kind: only their own receipts are brought in
// line (a stock-out bill or a check has none), then the remainders of the pairs they touch.
void refreshDocumentBatches(Database &db, const LedgerSql::PairSet &pairs, StockDocKind kind, const std::set<int> &ids,
                            bool byBatchNo);

// The receipt batches (GoodsStockDetail): one row per opening-stock row, stock-in line and
// transfer line into a storage, with what is left of it. Every document save and delete keeps
// the batches of the pairs it touches current, so that the remainders of a pair always add up to
// its balance (GoodsStock.Amount, the ledger sum). Remainders: the received quantity, plus check
// differences and minus transfers out that name the batch (DetailID), minus stock-out lines whose
// batch number names it when the session issues by batch number; every other issue is taken first
// in, first out (receipt date, then DetailID); more than the batches hold drives the newest batch
// negative; a pair with stock but no receipt holds a placeholder batch (Amount 0). A remainder
// below 0.0001 is stored as 0. Each public operation is one transaction (joining the caller's)
// and throws DbError.
class BatchLayers
{
public:
    // Called with the goods done so far and their number; return false to stop (nothing is kept).
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    BatchLayers(Database &db, const Session &session, StockNotifier *notifier = nullptr);

    // Recreates the goods's batches from its documents and recomputes every remainder.
    void RebuildGoodsBatches(int goodsId);
    // Recomputes the remainders of the pair's batches.
    void RecalcBatchRemains(int goodsId, int storageId);
    // Takes the quantity off the pair's current remainders, oldest first (see above).
    void ConsumeBatchesFIFO(int goodsId, int storageId, double quantity);
    // Takes the quantity off the pair's oldest batch with that number; first in, first out when
    // no batch carries it. The named batch may go negative.
    void ConsumeBatch(int goodsId, int storageId, double quantity, const QString &batchNo);
    // Removes batches whose receipt is gone and sets the pair's balance row from the documents:
    // opening stock + stock-in - stock-out - transfers out + transfers in + check differences,
    // AvePrice their value over that quantity. Every saved document counts.
    void RecalcStockFromDocuments(int goodsId, int storageId);
    // Sets an existing balance row from the batches: the sum of remainders, AvePrice the
    // received-quantity-weighted receipt price. A missing row stays missing.
    void RecalcStockFromBatches(int goodsId, int storageId);

    // The maintenance repair of one pair: the balance recomputed from the documents, then from the
    // ledger again (the balances stay ledger-based), then the pair's batches rebuilt.
    void RepairPair(int goodsId, int storageId);
    // The same for every pair present in the batch table or the balances; false when stopped.
    bool RepairAll(const Progress &progress = {});
    // Recreates every goods's batches, goods by goods, in one transaction (data initialisation,
    // upgrade). False when stopped through progress: nothing is changed then.
    bool RebuildAllBatches(const Progress &progress = {});

    // The pair's batches with stock left, first in first out.
    QList<OpenBatch> OpenBatches(int goodsId, int storageId) const;

private:
    bool byBatchNo() const;
    Database &m_db;
    const Session &m_session;
    StockNotifier *m_notifier;
};
