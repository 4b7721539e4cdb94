#pragma once
#include "LedgerSql.h"
#include <QString>
#include <QVariantList>

class SqlDialect;

// The statements that turn ledger rows into balance rows. A posting and a whole-ledger rebuild
// run the same text and differ only in the scope filter, so they store bit-identical values:
// on SQLite every sum reads the ledger's pair index in its order (the same addition order on
// both paths), on PostgreSQL the sums are exact NUMERIC. Quantities and averages are stored
// rounded to kDecimals decimals; an inbound quantity that rounds to 0 gives the average 0.
// Internal to the engine.
namespace BalanceSql {

constexpr int kDecimals = 8;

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

// Balance rows of the scope's ledger pairs get the signed ledger quantity (rows created when
// missing); balance rows of the scope without a ledger row get 0.
Statement upsertAmounts(const SqlDialect &dialect, const Scope &scope);
Statement zeroAmountsWithoutLedger(const SqlDialect &dialect, const Scope &scope);
// Every balance row of the scope's goods gets its goods's average inbound price.
Statement updateAverages(const SqlDialect &dialect, const Scope &scope);
// GoodsID, AvePrice of the scope's goods that have inbound rows (the values updateAverages stores).
Statement averages(const SqlDialect &dialect, const Scope &scope);

}
