#pragma once
#include "StockCheckBill.h"
#include "documents/BillProblem.h"
#include "documents/RegisterPeriod.h"
#include "reports/BoundSql.h"

class Database;
class StockNotifier;
struct Session;

// Stock checks (库存盘点). A save is one transaction: the number of a new check, the header, the
// lines — each goods once (a goods picked twice keeps its first line) — the check's Balance
// rounded to the money decimals, and the posting (PostStockCheck, type 51). A line's book
// quantity and price are fixed when it is first saved: read again from the ledger then (without
// this check's own posting); when that differs from the book the screen showed, the save stops
// with StockCheckBookChangedError. Later saves keep the stored Amount and Price, so movements
// made since the count are not undone.
class StockCheckService
{
public:
    StockCheckService(Database &db, const Session &session, StockNotifier *notifier = nullptr);

    static BoundSql registerSql(const DateRange &period = {});
    static BoundSql linesSql(int checkId);
    // Every balance row of the storage (zero and negative ones too), optionally matching a text
    // in name, spec, model or code; with Brand and AvePrice.
    // byBatch (the workstation issues by batch): one row per batch with stock (or short of it)
    // instead, oldest first, with DetailID, BatchNo, AddDate and PeriodOfValidity; Amount and
    // AvePrice stay the balance's (a check counts the goods in the storage; the batch takes the
    // difference).
    static BoundSql pickerSql(int storageId, const QString &text, bool byBatch = false);

    StockCheckBill newBill(const QDate &today) const;
    StockCheckBill load(int checkId) const;
    BillProblems validate(const StockCheckBill &bill) const;
    StockCheckBill save(const StockCheckBill &bill, const QDate &today, int moneyDecimals = 2);
    void remove(int checkId);
    // Posts the stored check again (the register does after every edit).
    void repost(int checkId);

private:
    QByteArray storedVersion(int checkId) const;
    // The batch a line names when it is the goods's in the checked storage; NULL otherwise.
    QVariant countedBatch(int goodsId, int storageId, int batchId) const;
    Database &m_db;
    const Session &m_session;
    StockNotifier *m_notifier;
};
