#pragma once
#include "StockTypes.h"

class Database;
class StockNotifier;
struct Session;

// Whole-document stock operations as the registers run them, for any document kind: posting with
// the balances and the total check, and deleting (unpost, then lines and header).
class StockDocuments
{
public:
    StockDocuments(Database &db, const Session &session, StockNotifier *notifier = nullptr);

    bool Exists(StockDocKind kind, int id) const;
    // Writes the ledger rows, recomputes the balances and checks the goods totals.
    // Throws RuleError "单据不存在" for an unknown document.
    void Post(StockDocKind kind, int id);
    // Unposts and deletes lines and header (for opening stock: the row). Throws RuleError for an
    // unknown document.
    void Delete(StockDocKind kind, int id);

private:
    Database &m_db;
    const Session &m_session;
    StockNotifier *m_notifier;
};
