#pragma once
#include "StockTypes.h"
#include "data/DbError.h"

class Database;
class StockNotifier;
struct Session;

// What a posting did to the document's ledger rows.
struct PostResult
{
    int previousRows = 0;   // ledger rows the document had before (all replaced)
    int ledgerRows = 0;     // ledger rows it has now
    bool posted() const { return ledgerRows > 0; }   // false: no line, nothing posted
};

// The document is not stored (never was, or another workstation deleted it): "单据不存在", named
// by its number when that is known.
class DocumentMissingError : public RuleError
{
public:
    DocumentMissingError(StockDocKind kind, int id, const QString &number = {})
        : RuleError(text(kind, id, number)), m_kind(kind), m_id(id) {}
    StockDocKind kind() const { return m_kind; }
    int id() const { return m_id; }
    // "单据不存在: 出库单 CK-02-20250301-000001"; without a number "单据不存在: 出库单 (ID 296)".
    static QString text(StockDocKind kind, int id, const QString &number);
private:
    StockDocKind m_kind;
    int m_id;
};

// Whole-document stock operations as the registers run them, for any document kind: posting with
// the balances and the total check, and deleting (unpost, then lines and header). The document is
// locked and looked up under that lock, so of several workstations working on the same document
// the later ones find out it is gone.
class StockDocuments
{
public:
    StockDocuments(Database &db, const Session &session, StockNotifier *notifier = nullptr);

    bool Exists(StockDocKind kind, int id) const;
    // Writes the ledger rows, recomputes the balances and checks the goods totals.
    // Throws RuleError "单据不存在" for an unknown document and for a bill of an unknown kind.
    PostResult Post(StockDocKind kind, int id);
    // Recomputes the balances of the document's goods and checks their totals (a bill editor has
    // posted it already). Throws DocumentMissingError for an unknown document.
    void CheckTotals(StockDocKind kind, int id);
    // Unposts and deletes lines and header (for opening stock: the row). Throws RuleError
    // "单据不存在" for an unknown document, also one another connection deleted first.
    void Delete(StockDocKind kind, int id);

private:
    void checkTotalsLocked(StockDocKind kind, int id);
    // Inside the operation's transaction: locks the document, or throws DocumentMissingError
    // naming it by number (read before the transaction, for a document deleted meanwhile).
    void lockExisting(StockDocKind kind, int id, const QString &number);
    QString numberOf(StockDocKind kind, int id) const;

    Database &m_db;
    const Session &m_session;
    StockNotifier *m_notifier;
};
