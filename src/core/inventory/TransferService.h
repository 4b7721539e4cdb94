#pragma once
#include "TransferBill.h"
#include "documents/BillProblem.h"
#include "documents/RegisterPeriod.h"
#include "reports/BoundSql.h"
#include "stockout/StockLimit.h"

class Database;
class Ini;
class StockNotifier;
struct Session;

struct TransferRules
{
    bool stockLimit = false;   // a transfer beyond the source's stock is refused, not asked about
};

// Transfers between storages (仓库调拨). A save is one transaction: the number of a new transfer,
// header, lines with the source's average prices, and the posting (PostTransfer: 62 out of the
// source, 61 into the destination) with the balances of both storages.
class TransferService
{
public:
    TransferService(Database &db, const Session &session, StockNotifier *notifier = nullptr);

    // Transfers dated within the period (all when it is not valid), newest first.
    static BoundSql registerSql(const DateRange &period = {});
    static BoundSql linesSql(int moveId);
    // Goods with a positive balance in the source, optionally matching a text in name, code,
    // pinyin initials or spec: GoodsID, GoodsName, GoodCode, Spec, Model, GoodsUnitName,
    // StorageName, Amount. byBatch (the workstation issues by batch): the source's batches with
    // stock left instead, oldest first, with DetailID, BatchNo, AddDate and PeriodOfValidity.
    static BoundSql pickerSql(int sourceId, const QString &text, bool byBatch = false);

    TransferBill newBill(const QDate &today) const;
    // Throws ConcurrentChangeError when the transfer is gone.
    TransferBill load(int moveId) const;
    // The checks of a save, in order (the first is shown).
    BillProblems validate(const TransferBill &bill) const;
    // The rules of this workstation (System/ShipmentAmount for the stock limit).
    TransferRules rules(const Ini &ini) const;
    // The goods the transfer takes out of its source beyond the source's stock (the transfer as
    // last saved given back), to ask about before saving.
    QList<StockShortage> shortages(const TransferBill &bill) const;
    // Checks, saves and posts; returns the transfer as stored. The source's stock is checked again
    // under the lock of its balances: with the stock limit a shortage is refused (RuleError),
    // without it one not among agreed throws StockShortageError. Throws BillValidationError,
    // ConcurrentChangeError or DbError; on failure the stored transfer is unchanged.
    TransferBill save(const TransferBill &bill, const QDate &today, const TransferRules &rules = {},
                      const QList<StockShortage> &agreed = {});
    // Unposts, then deletes lines and header, in one transaction.
    void remove(int moveId);

private:
    QByteArray storedVersion(int moveId) const;
    // DetailID, StockBillID, StockDate and StockPrice of a line naming a batch of the goods in the
    // source (the receipt the destination's batch copies); NULLs when it names none or the batch
    // is no longer there.
    QVariantList sourceBatch(int goodsId, int sourceId, int batchId) const;
    Database &m_db;
    const Session &m_session;
    StockNotifier *m_notifier;
};
