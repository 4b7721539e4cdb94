/*
 * Writes and removes the ledger rows of stock documents and keeps the stored balances and batches
 * in step with them. Each public call runs its work in one engine write. Posting calls go through
 * postDocument, which locks the document, gathers the affected (goods, storage) pairs, locks their
 * balances, changes the ledger rows, recomputes the balances and refreshes the batches. The other
 * calls either only rewrite the ledger rows or recompute the balances of one goods or one pair.
 */
#include "StockLedger.h"
#include "BatchLayers.h"
#include "DocumentRules.h"
#include "EngineWork.h"
#include "access/Session.h"

using namespace LedgerSql;

StockLedger::StockLedger(Database &db, const Session &session, StockNotifier *notifier)
    : m_db(db), m_session(session), m_notifier(notifier)
{
}

void StockLedger::DeleteHistory(int operTypeId, int prikeyId)
{
    // Removes one operation type only, outside any engine write, and leaves the balances
    // untouched.
    m_db.exec(QStringLiteral("DELETE FROM StockHistory WHERE OperTypeID = ? AND PrikeyID = ?"), {operTypeId, prikeyId});
}

// ---- writing ledger rows only

namespace {
int rewriteLedger(Database &db, StockDocKind kind, int id, int userId)
{
    // Runs before anything is deleted, so a bill of an unknown kind fails without losing rows.
    DocumentRules::requireKnownKind(db, kind, id);
    // Every operation type of the kind is cleared first, so a bill that changed kind leaves no
    // rows under its old type.
    deleteDocumentRows(db, kind, id);
    return insertRows(db, kind, Filter::document(id), userId);
}
}

bool StockLedger::WriteStockInLedger(int stockBillId)
{
    // No notifier and no balance recompute here; true only when at least one row was written.
    return runEngineWrite(m_db, nullptr, [&] { return rewriteLedger(m_db, StockDocKind::StockIn, stockBillId, m_session.UserID) > 0; });
}

bool StockLedger::WriteStockOutLedger(int shipmentBillId)
{
    return runEngineWrite(m_db, nullptr, [&] { return rewriteLedger(m_db, StockDocKind::StockOut, shipmentBillId, m_session.UserID) > 0; });
}

void StockLedger::WriteStockCheckLedger(int checkId)
{
    runEngineWrite(m_db, nullptr, [&] { rewriteLedger(m_db, StockDocKind::Check, checkId, m_session.UserID); });
}

void StockLedger::WriteTransferLedger(int moveId)
{
    runEngineWrite(m_db, nullptr, [&] { rewriteLedger(m_db, StockDocKind::Transfer, moveId, m_session.UserID); });
}

// ---- posting: ledger rows and the balances of every goods before and after

namespace {

struct PostingOptions
{
    // Only the unpost path deletes rows; with unpost false and writeLedger false, the ledger is
    // left as it is and only the recompute runs.
    bool unpost = false;       // remove the ledger rows instead of writing them
    bool writeLedger = true;   // false: recompute only
    bool deleteLines = false;  // with unpost: delete the document's lines too
    bool checkTotals = false;  // rebuild goods whose documents and balances drifted
};

int postDocument(Database &db, StockDocKind kind, int id, const Session &session, PostingOptions options)
{
    const int userId = session.UserID;
    // Serialises postings of the same document across connections.
    DocumentRules::lockDocument(db, kind, id);
    // When new rows will be written, the pairs also include those the rewritten rows will have.
    // For example, a line moved from storage 2 to 3 gives both (g,2) and (g,3), so the old and the
    // new balance are recomputed.
    const PairSet pairs = documentPairs(db, kind, id, !options.unpost && options.writeLedger);
    BalanceUpdater balances(db);
    // Balances are locked before any ledger change, and the recompute below reads the ledger as it
    // is after the change.
    balances.lock(pairs);
    int written = 0;
    if (options.unpost) {
        // Unposting writes no rows, so written stays 0.
        deleteDocumentRows(db, kind, id);
    } else if (options.writeLedger) {
        written = rewriteLedger(db, kind, id, userId);
    }
    if (options.deleteLines) {
        const DocTables t = tablesOf(kind);
        if (t.lines)
            db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(t.lines), QLatin1String(t.lineKey)), {id});
    }
    balances.recompute(pairs);
    if (options.checkTotals)
        repairDriftingGoods(db, balances, goodsOf(pairs), session);
    // An unposting that keeps the lines is followed by its caller's delete, which updates the batches.
    if (!options.unpost || options.deleteLines)
        refreshDocumentBatches(db, pairs, kind, {id}, session.IssueByBatchNo);
    // Runs for every posting, unposting or recompute, with the same pairs that were recomputed.
    noteDocumentChange(db, kind, {id}, pairs);
    return written;
}

}

bool StockLedger::PostStockIn(int stockBillId)
{
    return runEngineWrite(m_db, m_notifier, [&] {
        // Default options: write the ledger, recompute, no total check; true when rows were
        // written.
        return postDocument(m_db, StockDocKind::StockIn, stockBillId, m_session, {}) > 0;
    });
}

bool StockLedger::PostStockOut(int shipmentBillId)
{
    return runEngineWrite(m_db, m_notifier, [&] {
        return postDocument(m_db, StockDocKind::StockOut, shipmentBillId, m_session, {}) > 0;
    });
}

bool StockLedger::UpdateStockInBalances(int stockBillId, bool unpost)
{
    runEngineWrite(m_db, m_notifier, [&] {
        // Unposting here also deletes the lines; either way the ledger is not rewritten and the
        // goods totals are checked.
        postDocument(m_db, StockDocKind::StockIn, stockBillId, m_session,
                     {.unpost = unpost, .writeLedger = false, .deleteLines = unpost, .checkTotals = true});
    });
    // Always true; a failure can only come through an exception.
    return true;
}

bool StockLedger::UpdateStockOutBalances(int shipmentBillId, bool unpost)
{
    runEngineWrite(m_db, m_notifier, [&] {
        postDocument(m_db, StockDocKind::StockOut, shipmentBillId, m_session,
                     {.unpost = unpost, .writeLedger = false, .deleteLines = unpost, .checkTotals = true});
    });
    return true;
}

void StockLedger::DeleteStockInLine(int detailId)
{
    // Removes the line only; the ledger rows and balances are changed by a later posting or
    // recompute.
    m_db.exec(QStringLiteral("DELETE FROM StockDetail WHERE DetailID = ?"), {detailId});
}

void StockLedger::DeleteStockOutLine(int detailId)
{
    m_db.exec(QStringLiteral("DELETE FROM ShipmentDetail WHERE DetailID = ?"), {detailId});
}

bool StockLedger::PostStockCheck(int checkId, bool unpost)
{
    runEngineWrite(m_db, m_notifier, [&] {
        // With unpost the lines stay, and no batch refresh runs until the caller deletes the
        // document.
        postDocument(m_db, StockDocKind::Check, checkId, m_session, {.unpost = unpost});
    });
    return true;
}

bool StockLedger::PostTransfer(int moveId, bool unpost)
{
    runEngineWrite(m_db, m_notifier, [&] {
        postDocument(m_db, StockDocKind::Transfer, moveId, m_session, {.unpost = unpost});
    });
    return true;
}

void StockLedger::PostStockInit(int initId)
{
    runEngineWrite(m_db, m_notifier, [&] { postDocument(m_db, StockDocKind::Init, initId, m_session, {}); });
}

void StockLedger::PostStockInits(const std::set<int> &initIds)
{
    // An empty set returns before any transaction is opened.
    if (initIds.empty())
        return;
    runEngineWrite(m_db, m_notifier, [&] {
        const SqlDialect &dialect = m_db.dialect();
        QVariantList params;
        // Pairs of the stored rows and of the existing ledger rows of type 1 for these ids are
        // united, so storages that lose rows are recomputed too.
        QString sql = QStringLiteral("SELECT GoodsID, StorageID FROM StockInit WHERE GoodsID IS NOT NULL AND StorageID IS NOT NULL")
                      + inIds(dialect, QStringLiteral("InitID"), initIds, params)
                      + QStringLiteral(" UNION SELECT GoodsID, StorageID FROM StockHistory WHERE OperTypeID = 1 "
                                       "AND GoodsID IS NOT NULL AND StorageID IS NOT NULL")
                      + inIds(dialect, QStringLiteral("PrikeyID"), initIds, params);
        QSqlQuery q = m_db.exec(sql, params);
        PairSet pairs;
        while (q.next())
            pairs.insert({q.value(0).toInt(), q.value(1).toInt()});
        BalanceUpdater balances(m_db);
        balances.lock(pairs);
        // Cleared because the delete binds its own id list.
        params.clear();
        m_db.exec(QStringLiteral("DELETE FROM StockHistory WHERE OperTypeID = 1") + inIds(dialect, QStringLiteral("PrikeyID"), initIds, params),
                  params);
        // One insert covers all the ids, instead of one posting per document.
        insertRows(m_db, StockDocKind::Init, Filter::documents(initIds), m_session.UserID);
        balances.recompute(pairs);
        refreshDocumentBatches(m_db, pairs, StockDocKind::Init, initIds, m_session.IssueByBatchNo);
        noteDocumentChange(m_db, StockDocKind::Init, initIds, pairs);
    });
}

void StockLedger::UnpostStockInit(int initId)
{
    runEngineWrite(m_db, m_notifier, [&] {
        postDocument(m_db, StockDocKind::Init, initId, m_session, {.unpost = true});
    });
}

// ---- balances

void StockLedger::LockBalances(StockDocKind kind, int id, const PairSet &pairs)
{
    runEngineWrite(m_db, nullptr, [&] {
        // An id of 0 locks only the given pairs; otherwise the document's stored pairs are added,
        // so old and new storages are locked together.
        PairSet all = pairs;
        if (id != 0) {
            const PairSet stored = documentPairs(m_db, kind, id, false);
            all.insert(stored.begin(), stored.end());
        }
        BalanceUpdater(m_db).lock(all);
    });
}

void StockLedger::RecalcStockFromHistory(int goodsId, int storageId)
{
    runEngineWrite(m_db, m_notifier, [&] {
        BalanceUpdater balances(m_db);
        const PairSet pair{{goodsId, storageId}};
        // Locked before the recompute, like in postDocument.
        balances.lock(pair);
        balances.recompute(pair);
        refreshBatches(m_db, BalanceSql::Scope::ofPairs(pair), m_session.IssueByBatchNo);
    });
}

double StockLedger::GetAveragePrice(int goodsId) const
{
    return BalanceUpdater(m_db).averagePrice(goodsId);
}

bool StockLedger::CheckGoodsTotal(int goodsId)
{
    return runEngineWrite(m_db, m_notifier, [&] {
        BalanceUpdater balances(m_db);
        // Locks by goods with no pairs; the result is true when the repair returned any goods, so
        // false means nothing had drifted.
        balances.lock({}, {goodsId});
        return !repairDriftingGoods(m_db, balances, {goodsId}, m_session).empty();
    });
}

void StockLedger::RecalcGoodsStock(int goodsId)
{
    // Returns before any write, so balances stay as stored.
    if (m_db.isReadOnly())
        return;   // a database in a read-only folder is shown as it stands
    runEngineWrite(m_db, m_notifier, [&] {
        BalanceUpdater balances(m_db);
        balances.lock({}, {goodsId});
        // Recompute and repair run under the same goods lock, then the batches follow the
        // corrected balances.
        balances.recompute({goodsId});
        repairDriftingGoods(m_db, balances, {goodsId}, m_session);
        refreshBatches(m_db, BalanceSql::Scope::ofGoods({goodsId}), m_session.IssueByBatchNo);
    });
}

double StockLedger::GetGoodsStockTotal(int goodsId) const
{
    // A goods id of 0 returns 0 without a query.
    if (goodsId == 0)
        return 0;
    // Sums the amounts over all storages of the goods.
    return doubleValue(m_db.scalar(QStringLiteral("SELECT SUM(Amount) FROM GoodsStock WHERE GoodsID = ?"), {goodsId}));
}

double StockLedger::GetStockAmount(int goodsId, int storageId) const
{
    if (goodsId == 0)
        return 0;
    return doubleValue(m_db.scalar(QStringLiteral("SELECT SUM(Amount) FROM GoodsStock WHERE GoodsID = ? AND StorageID = ?"),
                                   {goodsId, storageId}));
}

QList<StockBalance> StockLedger::Balances(std::optional<int> goodsId, std::optional<int> storageId) const
{
    // The always-true condition lets each optional filter be appended with AND; with neither
    // filter set, every balance row is returned, ordered by goods and storage.
    QString sql = QStringLiteral("SELECT GoodsID, StorageID, Amount, AvePrice FROM GoodsStock WHERE 1 = 1");
    QVariantList params;
    if (goodsId) {
        sql += QStringLiteral(" AND GoodsID = ?");
        params << *goodsId;
    }
    if (storageId) {
        sql += QStringLiteral(" AND StorageID = ?");
        params << *storageId;
    }
    QSqlQuery q = m_db.exec(sql + QStringLiteral(" ORDER BY GoodsID, StorageID"), params);
    QList<StockBalance> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toInt(), doubleValue(q.value(2)), doubleValue(q.value(3))});
    return rows;
}
