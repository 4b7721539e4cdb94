#pragma once
#include "StockInValidator.h"

class Database;
class Ini;
class StockNotifier;
struct DecimalSettings;
struct Session;

// Reading, saving and deleting stock-in bills. A save is one transaction: numbers (new bills),
// header, lines, ledger rows and the balances of every goods and storage before and after; on any
// failure the stored bill stays exactly as it was.
class StockInBillService
{
public:
    StockInBillService(Database &db, const Session &session, StockNotifier *notifier = nullptr);

    // A new bill of the kind dated today, with the numbers it would get if saved now, the user as
    // maker and the first allowed storage.
    StockInBill newBill(int kind, const QDate &today) const;
    // Throws ConcurrentChangeError (deleted) when the bill is not stored.
    StockInBill load(int stockBillId) const;
    // The validator's problems, and first "请选择…" when the counterpart is no longer an
    // existing partner or department of the kind.
    BillProblems validate(const StockInBill &bill, const StockInRules &rules) const;
    // Validates, saves and posts; returns the bill as stored. A new bill gets its numbers here,
    // from the day and year of today. Throws BillValidationError, ConcurrentChangeError (the
    // stored bill changed or vanished since it was read), SerialInStockError (serials added to
    // the bill that another purchase receipt holds in stock, other than acceptedSerials) or DbError.
    StockInBill save(const StockInBill &bill, const StockInRules &rules, const QDate &today,
                     const QStringList &acceptedSerials = {});
    // Unposts the bill, then deletes its lines and header, in one transaction.
    void remove(int stockBillId);

    QList<int> allowedStorages() const;
    // The rules of this user and workstation: allowed storages, the start date of the settings
    // (System/SetStartDate, System/BillStartDate), the decimals.
    StockInRules rules(const Ini &ini, const DecimalSettings &decimals) const;
    // A fingerprint of the stored header and lines; empty when the bill is not stored.
    QByteArray storedVersion(int stockBillId) const;

private:
    int insertHeader(const StockInBill &bill, const QDate &today);
    void updateHeader(const StockInBill &bill);
    void writeLines(int stockBillId, const StockInBill &bill);

    Database &m_db;
    const Session &m_session;
    StockNotifier *m_notifier;
};
