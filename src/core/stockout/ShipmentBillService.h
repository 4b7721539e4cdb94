#pragma once
#include "ShipmentValidator.h"
#include "StockLimit.h"

class Database;
class Ini;
class StockNotifier;
struct DecimalSettings;
struct Session;

// Reading, saving and deleting stock-out bills. A save is one transaction: numbers (new bills),
// header, lines, the stock limit check, ledger rows and balances; on any failure the stored bill
// stays exactly as it was.
class ShipmentBillService
{
public:
    ShipmentBillService(Database &db, const Session &session, StockNotifier *notifier = nullptr);

    // A new bill of the kind (an unknown kind is a sales delivery) dated today, with the numbers
    // it would get if saved now and the user as maker.
    ShipmentBill newBill(int kind, const QDate &today) const;
    // Throws ConcurrentChangeError (deleted) when the bill is not stored.
    ShipmentBill load(int shipmentBillId) const;
    // The validator's problems, and first "请选择…" when the counterpart is no longer an
    // existing partner or department of the kind.
    BillProblems validate(const ShipmentBill &bill, const ShipmentRules &rules) const;
    // The pairs short of stock when the stock limit is on; empty otherwise.
    QList<StockShortage> shortages(const ShipmentBill &bill, const ShipmentRules &rules) const;
    // Validates, checks the stock limit again (a shortage not among agreed throws
    // StockShortageError), saves and posts; returns the bill as stored. Throws
    // BillValidationError, ConcurrentChangeError, StockShortageError or DbError.
    ShipmentBill save(const ShipmentBill &bill, const ShipmentRules &rules, const QDate &today,
                      const QList<StockShortage> &agreed = {});
    // Unposts the bill, then deletes its lines and header, in one transaction.
    void remove(int shipmentBillId);

    // The rules of this user and workstation, with System/ShipmentAmount for the stock limit.
    ShipmentRules rules(const Ini &ini, const DecimalSettings &decimals) const;
    QByteArray storedVersion(int shipmentBillId) const;

private:
    int insertHeader(const ShipmentBill &bill);
    void updateHeader(const ShipmentBill &bill);

    Database &m_db;
    const Session &m_session;
    StockNotifier *m_notifier;
};
