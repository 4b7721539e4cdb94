#pragma once
#include "StockTypes.h"
#include <QList>
#include <optional>
#include <set>
#include <utility>

class Database;
class StockNotifier;
struct Session;

// The movement ledger (StockHistory) and the balances (GoodsStock) built from it.
// Every public operation that writes runs as one transaction (joining the caller's when one is
// open) and throws DbError on failure; nothing half-written stays behind. After a successful
// posting that committed, the notifier's stockChanged() is emitted.
//
// Balances: Amount = signed sum of the ledger rows of the (goods, storage) pair; AvePrice =
// quantity-weighted price of the goods's inbound rows over all storages, transfers in excluded,
// the same on every balance row of the goods. A posting recomputes every pair it touched, before
// and after the change, so lines moved to another goods or storage leave nothing behind, and the
// average of their goods. Quantities and averages are stored rounded to 8 decimals, exactly as a
// whole-ledger rebuild stores them; an inbound quantity that rounds to 0 gives the average 0.
class StockLedger
{
public:
    StockLedger(Database &db, const Session &session, StockNotifier *notifier = nullptr);

    // Removes a document's ledger rows of one operation type. Balances are not touched.
    void DeleteHistory(int operTypeId, int prikeyId);

    // Stock-in bills (operation type 10 + StockTypeID). Write* replace the ledger rows only;
    // they return false when the bill has no line (its old rows are removed all the same).
    bool WriteStockInLedger(int stockBillId);
    // Rewrites the ledger rows and recomputes the balances of the goods before and after.
    // Returns false when the bill has no line (nothing posted).
    bool PostStockIn(int stockBillId);
    // Recomputes the balances of the bill's goods and checks their totals. With unpost the
    // bill's ledger rows and lines are removed first (the caller deletes the header).
    bool UpdateStockInBalances(int stockBillId, bool unpost);
    void DeleteStockInLine(int detailId);

    // Stock-out bills (operation type 20 + ShipmentTypeID), the same contract.
    bool WriteStockOutLedger(int shipmentBillId);
    bool PostStockOut(int shipmentBillId);
    bool UpdateStockOutBalances(int shipmentBillId, bool unpost);
    void DeleteStockOutLine(int detailId);

    // Stock checks (type 51, Amount = CheckAmount - Amount).
    void WriteStockCheckLedger(int checkId);
    bool PostStockCheck(int checkId, bool unpost = false);

    // Transfers: per line a 61 row (destination) then a 62 row (source).
    void WriteTransferLedger(int moveId);
    bool PostTransfer(int moveId, bool unpost = false);

    // Opening stock: one type-1 row per StockInit row, DetailID 0, UserID = the session's user.
    // A row whose goods or storage changed leaves no stock at its old place.
    void PostStockInit(int initId);
    // The same for many rows at once, set-based (an import's rows): their ledger rows written in
    // InitID order and the balances of their old and new places recomputed once.
    void PostStockInits(const std::set<int> &initIds);
    // Removes the ledger row of an opening-stock row and recomputes its old place.
    void UnpostStockInit(int initId);

    // Inside the caller's save, before it checks the stock its posting will change: locks the
    // balance rows of the pairs' goods and of the document's stored goods (missing rows of the
    // pairs are created with 0, so a first posting of a pair is serialised too), in key order so
    // that two documents cannot deadlock. Until the commit no other posting changes those goods.
    void LockBalances(StockDocKind kind, int id, const std::set<std::pair<int, int>> &pairs);

    // Balances.
    void RecalcStockFromHistory(int goodsId, int storageId);
    double GetAveragePrice(int goodsId) const;
    // Rebuilds the goods's ledger and balances when |documents total - balance total| > 0.00001.
    // Returns true when it rebuilt.
    bool CheckGoodsTotal(int goodsId);
    // Recomputes every balance row of the goods, then checks its total. Does nothing on a
    // read-only database, so that the inquiry screens that refresh through it still show the stock.
    void RecalcGoodsStock(int goodsId);
    double GetGoodsStockTotal(int goodsId) const;
    double GetStockAmount(int goodsId, int storageId) const;
    // Balance rows ordered by goods and storage, optionally filtered.
    QList<StockBalance> Balances(std::optional<int> goodsId = {}, std::optional<int> storageId = {}) const;

private:
    Database &m_db;
    const Session &m_session;
    StockNotifier *m_notifier;
};
