#pragma once
#include "AccountKind.h"
#include "AccountRecord.h"
#include "documents/BillProblem.h"
#include "reports/BoundSql.h"

class Database;
struct Session;

// The list filters of the accounts screen.
struct AccountListFilter
{
    QDate from, to;                  // 发生日期, whole days; invalid = open
    QString partnerName;             // contained in the partner's name
    QString goodsName;               // a line of the linked bill has such goods
    bool showAll = false;            // false: open balances only
};

// Receivables or payables and their settlement entries. Every write needs the financial right,
// runs in one transaction and keeps Balance = due − settled at once − sum of the entries.
// Settlement changes lock the record's row first, so two workstations cannot overdraw it.
class AccountService
{
public:
    AccountService(Database &db, const Session &session, AccountSide side);
    const AccountTables &tables() const { return m_t; }

    // Records with partner name (PartnerName), user name (UserName) and auditor (ExamUserName),
    // newest first.
    BoundSql listSql(const AccountListFilter &filter) const;
    // The entries of a record with the user name (UserName), in entry order.
    BoundSql settlementsSql(int recordId) const;

    AccountRecord newRecord() const;
    // Throws RuleError when the record is gone.
    AccountRecord load(int id) const;
    // The editor's checks in order (the first is shown).
    BillProblems validate(const AccountRecord &record) const;
    // Checks and stores; a new record's balance is due − settled at once, an existing one's is
    // recomputed from its entries. An audited record is refused. Returns the key.
    int save(const AccountRecord &record);
    // Deletes the record and its entries; an audited record is refused.
    void remove(int id);
    void audit(int id, const QDate &today);
    void cancelAudit(int id);

    AccountSettlement newSettlement(int recordId, const QDate &today) const;
    AccountSettlement loadSettlement(int regId) const;
    // Stores an entry, new or changed, and the record's balance. Refused when the record is
    // audited, or when the balance would fall below 0 by more than 0.001.
    int saveSettlement(const AccountSettlement &entry);
    void removeSettlement(int regId);

    // The record linked to the bill, 0 when none.
    int recordOfBill(int billId) const;
    // A record for a saved stock-out (receivables) or stock-in (payables) bill: its partner,
    // number, date and amounts, linked to it. Refused when the bill already has one.
    int generateFromBill(int billId);

private:
    void requireRight() const;
    // Takes the record's row for the rest of the transaction; throws RuleError when it is gone.
    void lockRecord(int id) const;
    void requireNotAudited(int id, const QString &message) const;
    // Balance from the stored amounts and entries; the new balance.
    double storeBalance(int id) const;
    Database &m_db;
    const Session &m_session;
    const AccountTables &m_t;
};
