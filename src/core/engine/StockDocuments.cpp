#include "StockDocuments.h"
#include "EngineWork.h"
#include "StockLedger.h"
#include "access/Session.h"

StockDocuments::StockDocuments(Database &db, const Session &session, StockNotifier *notifier)
    : m_db(db), m_session(session), m_notifier(notifier)
{
}

bool StockDocuments::Exists(StockDocKind kind, int id) const
{
    const LedgerSql::DocTables t = LedgerSql::tablesOf(kind);
    return m_db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(QLatin1String(t.key), QLatin1String(t.header)), {id})
        .isValid();
}

namespace {
void requireDocument(const StockDocuments &docs, StockDocKind kind, int id)
{
    if (!docs.Exists(kind, id))
        throw RuleError(QStringLiteral("单据不存在: %1 %2").arg(stockDocKindName(kind)).arg(id));
}
}

void StockDocuments::Post(StockDocKind kind, int id)
{
    runEngineWrite(m_db, m_notifier, [&] {
        requireDocument(*this, kind, id);
        StockLedger ledger(m_db, m_session);
        switch (kind) {
        case StockDocKind::StockIn:
            ledger.PostStockIn(id);
            ledger.UpdateStockInBalances(id, false);
            return;
        case StockDocKind::StockOut:
            ledger.PostStockOut(id);
            ledger.UpdateStockOutBalances(id, false);
            return;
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
        // Checks, transfers and opening stock get the same total check the bills get.
        const LedgerSql::GoodsSet goods = LedgerSql::goodsOf(LedgerSql::ledgerPairs(m_db, kind, id));
        BalanceUpdater balances(m_db);
        repairDriftingGoods(m_db, balances, goods, m_session.UserID);
    });
}

void StockDocuments::Delete(StockDocKind kind, int id)
{
    runEngineWrite(m_db, m_notifier, [&] {
        requireDocument(*this, kind, id);
        StockLedger ledger(m_db, m_session);
        switch (kind) {
        case StockDocKind::StockIn:
            ledger.UpdateStockInBalances(id, true);
            break;
        case StockDocKind::StockOut:
            ledger.UpdateStockOutBalances(id, true);
            break;
        case StockDocKind::Check:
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
        if (t.lines)
            m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(t.lines), QLatin1String(t.lineKey)), {id});
        m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(t.header), QLatin1String(t.key)), {id});
    });
}
