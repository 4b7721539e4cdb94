#pragma once
#include "LedgerSql.h"
#include "data/SqlDialect.h"
#include <QString>
#include <QVariantList>

class Database;

// The statements that turn ledger rows into balance rows. A posting and a whole-ledger rebuild
// run the same text and differ only in the scope filter, so they store bit-identical values: on
// SQLite every sum reads its rows through one index in its order (the additions happen in the
// same order on both paths), on PostgreSQL the sums are exact NUMERIC. Quantities, the inbound
// sums and averages are stored rounded to kDecimals decimals; an inbound quantity that rounds to
// 0 gives the average 0. A goods's average comes from the inbound sums on its balance rows, so a
// posting reads the ledger rows of its own pairs only. Internal to the engine.
namespace BalanceSql {

constexpr int kDecimals = 8;

// How the statements read the ledger on one database.
struct Reader
{
    SqlDialect dialect{DbConfig::Engine::Sqlite};
    // SQLite: the covering index the sums are bound to (INDEXED BY); empty where a database
    // lacks it, and the planner chooses.
    QString pairIndex;
    static Reader of(Database &db);
};

// Which ledger rows and balance rows a statement covers.
struct Scope
{
    enum class Kind { All, Goods, Pairs };
    Kind kind = Kind::All;
    LedgerSql::GoodsSet goods;      // Goods and Pairs
    std::set<int> storages;         // Pairs: every goods of the set in every storage of this set

    static Scope all() { return {}; }
    static Scope ofGoods(LedgerSql::GoodsSet goods) { return {Kind::Goods, std::move(goods), {}}; }
    static Scope ofPairs(const LedgerSql::PairSet &pairs);
    // The same scope narrowed to its goods (averages are per goods).
    Scope goodsOnly() const { return kind == Kind::Pairs ? ofGoods(goods) : *this; }
};

struct Statement
{
    QString sql;
    QVariantList params;
};

// Balance rows of the scope's ledger pairs get the signed ledger quantity and their inbound
// quantity and value (rows created when missing); the scope's other balance rows get 0.
Statement writeAmounts(const Reader &reader, const Scope &scope);
// Every balance row of the scope's goods gets its goods's average inbound price, from the inbound
// quantities and values of the goods's balance rows. Run after the amounts.
Statement updateAverages(const Reader &reader, const Scope &scope);
// GoodsID, AvePrice of the scope's goods with a balance row (the values updateAverages stores).
Statement averages(const Reader &reader, const Scope &scope);
// The goods's average computed from its ledger rows the same way (equal to the stored one when
// its balances are current).
Statement ledgerAverage(const Reader &reader, int goodsId);
// GoodsID, StorageID, HasRow (0 without a balance row), Stored and Ledger of every pair whose balance
// quantity is not the ledger sum the recompute would store, ordered by goods and storage. One
// pass over the ledger, aggregated in the database.
Statement differences(const Reader &reader);

}
