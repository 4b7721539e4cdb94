#pragma once
#include "BalanceSql.h"
#include <optional>

class Database;
struct Session;

// Recomputes balance rows (GoodsStock) from the ledger for a set of goods, and locks them first so
// that concurrent postings of the same goods serialise. Internal to the engine.
class BalanceUpdater
{
public:
    explicit BalanceUpdater(Database &db) : m_db(db) {}

    // PostgreSQL: makes sure a balance row exists for every pair (new rows hold 0), then locks
    // every balance row of the pairs' goods and of extraGoods, in (GoodsID, StorageID) order.
    // Call it before the ledger rows of those goods change and read the ledger only afterwards.
    // SQLite: nothing to do, the engine's transaction holds the write lock.
    void lock(const LedgerSql::PairSet &pairs, const LedgerSql::GoodsSet &extraGoods = {});
    // Sets Amount of every balance row of the goods (and of every ledger pair of them) to the
    // signed ledger sum and AvePrice of all of them to the goods's average price.
    void recompute(const LedgerSql::GoodsSet &goods);
    // The same for the pairs only (their goods in their storages); AvePrice still goes to every
    // balance row of their goods.
    void recompute(const LedgerSql::PairSet &pairs);
    // The same for every balance row and every ledger pair, set-based. Returns the number of balance rows.
    int recomputeAll();
    // Goods whose documents total differs from their balance total by more than 0.00001.
    LedgerSql::GoodsSet drifting(const LedgerSql::GoodsSet &goods);
    // Every goods with a balance row or a ledger row.
    LedgerSql::GoodsSet allGoods();
    // Average inbound price of the goods (transfers in do not count as receipts), as stored.
    double averagePrice(int goodsId);
    // On PostgreSQL, keeps other connections from posting while a whole-table rebuild runs.
    void lockAll();

private:
    const BalanceSql::Reader &reader();
    void run(const BalanceSql::Statement &statement);
    void recomputeScope(const BalanceSql::Scope &scope);
    // PostgreSQL: locks every balance row of the goods, in key order.
    void lockRows(const LedgerSql::GoodsSet &goods);
    Database &m_db;
    std::optional<BalanceSql::Reader> m_reader;
};

// Runs a write operation as one transaction; emits nothing itself.
// On SQLite the write lock is taken first, so a concurrent writer waits instead of failing.
void beginEngineWrite(Database &db);

// Replaces the goods's ledger rows from its documents and recomputes all its balance rows and
// batches. The session's user is the ledger UserID of opening-stock rows.
void rebuildGoodsLedger(Database &db, BalanceUpdater &balances, int goodsId, const Session &session);
// Rebuilds every goods of the set whose documents and balances drifted apart; returns them.
LedgerSql::GoodsSet repairDriftingGoods(Database &db, BalanceUpdater &balances, const LedgerSql::GoodsSet &goods,
                                        const Session &session);
