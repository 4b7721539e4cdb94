/*
 * Runs whole-document stock operations for every document kind: rights check, posting, total check
 * and deletion. Each public operation first reads the document's number, then opens the engine
 * write, locks the document and throws DocumentMissingError if it is gone. It then hands the work
 * to StockLedger, choosing the ledger call by kind. Bills (stock in and out) go through the
 * balance-update calls, while checks, transfers and opening stock go through their posting calls
 * and a goods-total repair.
 */
#include "StockDocuments.h"
#include "BatchLayers.h"
#include "DocumentRules.h"
#include "EngineWork.h"
#include "StockLedger.h"
#include "access/AccessGuard.h"
#include "access/Rights.h"
#include "access/Session.h"

StockDocuments::StockDocuments(Database &db, const Session &session, StockNotifier *notifier)
    : m_db(db), m_session(session), m_notifier(notifier)
{
}

bool StockDocuments::Exists(StockDocKind kind, int id) const
{
    const LedgerSql::DocTables t = LedgerSql::tablesOf(kind);
    // A found row gives a valid value and no row gives an invalid one, so this is a plain
    // existence test.
    return m_db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(QLatin1String(t.key), QLatin1String(t.header)), {id})
        .isValid();
}

namespace {

// The right of the register a document kind belongs to.
int rightOf(StockDocKind kind)
{
    // Opening stock, and any value the switch does not name, fall through to the opening-stock
    // right.
    switch (kind) {
    case StockDocKind::StockIn:
        return RightId::StockIn;
    case StockDocKind::StockOut:
        return RightId::StockOut;
    case StockDocKind::Check:
        return RightId::StockCheck;
    case StockDocKind::Transfer:
        return RightId::Transfer;
    case StockDocKind::Init:
        break;
    }
    return RightId::OpeningStock;
}

int ledgerRowCount(Database &db, StockDocKind kind, int id)
{
    // Counts the rows under every operation type the kind may use, so a bill that changed kind is
    // still counted fully.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM StockHistory WHERE OperTypeID IN (") + LedgerSql::operTypeList(kind)
                         + QStringLiteral(") AND PrikeyID = ?"),
                     {id})
        .toInt();
}

}

QString DocumentMissingError::text(StockDocKind kind, int id, const QString &number)
{
    return QStringLiteral("单据不存在: ") + stockDocKindCaption(kind)
           + (number.isEmpty() ? QStringLiteral(" (ID %1)").arg(id) : QStringLiteral(" ") + number);
}

QString StockDocuments::numberOf(StockDocKind kind, int id) const
{
    const QString column = stockDocNumberColumn(kind);
    // Kinds without a number column give an empty number, and the error then names the document by
    // ID.
    if (column.isEmpty())
        return {};
    const LedgerSql::DocTables t = LedgerSql::tablesOf(kind);
    return textValue(m_db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, QLatin1String(t.header), QLatin1String(t.key)),
                                 {id}));
}

void StockDocuments::lockExisting(StockDocKind kind, int id, const QString &number)
{
    // The existence check and the lock are one statement, so a document deleted by another
    // connection meanwhile is seen as gone.
    if (!DocumentRules::lockDocument(m_db, kind, id))
        throw DocumentMissingError(kind, id, number);
}

PostResult StockDocuments::Post(StockDocKind kind, int id)
{
    AccessGuard::requireRight(m_session, rightOf(kind));
    // Read before the transaction, so the error can still name a document another workstation
    // deletes before the lock.
    const QString number = numberOf(kind, id);
    return runEngineWrite(m_db, m_notifier, [&] {
        lockExisting(kind, id, number);
        PostResult result;
        // Counted under the lock and before posting, because posting replaces all of the
        // document's rows.
        result.previousRows = ledgerRowCount(m_db, kind, id);
        StockLedger ledger(m_db, m_session);
        switch (kind) {
        case StockDocKind::StockIn:
            ledger.PostStockIn(id);
            break;
        case StockDocKind::StockOut:
            ledger.PostStockOut(id);
            break;
        case StockDocKind::Check:
            ledger.PostStockCheck(id, false);
            break;
        case StockDocKind::Transfer:
            ledger.PostTransfer(id, false);
            break;
        case StockDocKind::Init:
            ledger.PostStockInit(id);
            break;
        }
        // Bills go through a second pass here (balance update with the total check), because their
        // posting calls do not run the total check themselves.
        checkTotalsLocked(kind, id);
        // Counted again after posting; zero rows means the document had no lines and
        // PostResult::posted() is false.
        result.ledgerRows = ledgerRowCount(m_db, kind, id);
        return result;
    });
}

void StockDocuments::CheckTotals(StockDocKind kind, int id)
{
    const QString number = numberOf(kind, id);
    runEngineWrite(m_db, m_notifier, [&] {
        lockExisting(kind, id, number);
        checkTotalsLocked(kind, id);
    });
}

void StockDocuments::checkTotalsLocked(StockDocKind kind, int id)
{
    StockLedger ledger(m_db, m_session);
    switch (kind) {
    case StockDocKind::StockIn:
        // The false argument recomputes without unposting, and the update also runs the total
        // repair for the bill's goods.
        ledger.UpdateStockInBalances(id, false);
        break;
    case StockDocKind::StockOut:
        ledger.UpdateStockOutBalances(id, false);
        break;
    case StockDocKind::Check:
    case StockDocKind::Transfer:
    case StockDocKind::Init: {
        // Checks, transfers and opening stock get the same total check the bills get.
        const LedgerSql::GoodsSet goods = LedgerSql::goodsOf(LedgerSql::ledgerPairs(m_db, kind, id));
        BalanceUpdater balances(m_db);
        repairDriftingGoods(m_db, balances, goods, m_session);
        break;
    }
    }
}

void StockDocuments::Delete(StockDocKind kind, int id)
{
    AccessGuard::requireRight(m_session, rightOf(kind));
    const QString number = numberOf(kind, id);
    runEngineWrite(m_db, m_notifier, [&] {
        lockExisting(kind, id, number);
        // Captured before unposting, while the ledger rows and lines still exist; afterwards the
        // pairs could no longer be found to refresh the batches.
        const LedgerSql::PairSet pairs = LedgerSql::documentPairs(m_db, kind, id, false);
        StockLedger ledger(m_db, m_session);
        switch (kind) {
        case StockDocKind::StockIn:
            // Unposting a bill also deletes its lines, so the lines delete below finds none.
            ledger.UpdateStockInBalances(id, true);
            break;
        case StockDocKind::StockOut:
            ledger.UpdateStockOutBalances(id, true);
            break;
        case StockDocKind::Check:
            // Checks and transfers are unposted with their lines kept and without a batch refresh;
            // the refresh runs below, after lines and header are deleted.
            ledger.PostStockCheck(id, true);
            break;
        case StockDocKind::Transfer:
            ledger.PostTransfer(id, true);
            break;
        case StockDocKind::Init:
            ledger.UnpostStockInit(id);
            break;
        }
        const LedgerSql::DocTables t = LedgerSql::tablesOf(kind);
        // A kind without a lines table (opening stock is a single row) skips this step.
        if (t.lines)
            m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(t.lines), QLatin1String(t.lineKey)), {id});
        // Anything but exactly one deleted header row means the document vanished under the lock,
        // and the whole write fails.
        if (m_db.execAffected(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(t.header), QLatin1String(t.key)), {id}) != 1)
            throw DocumentMissingError(kind, id, number);
        // The batches follow once the document is gone (a bill's unposting removed its lines already).
        if (kind != StockDocKind::StockIn && kind != StockDocKind::StockOut)
            refreshDocumentBatches(m_db, pairs, kind, {id}, m_session.IssueByBatchNo);
    });
}
