#include "BalanceSql.h"
#include "data/SqlDialect.h"

using namespace LedgerSql;

namespace BalanceSql {
namespace {

// An operand of an exact sum: NUMERIC on PostgreSQL; on SQLite the order of the rows fixes the result.
QString exact(const SqlDialect &dialect, const QString &x)
{
    return dialect.isPostgres() ? QStringLiteral("CAST(%1 AS NUMERIC)").arg(x) : x;
}

QString rounded(const QString &x)
{
    return QStringLiteral("ROUND(%1, %2)").arg(x).arg(kDecimals);
}

// The stored column type.
QString stored(const SqlDialect &dialect, const QString &x)
{
    return dialect.isPostgres() ? QStringLiteral("CAST(%1 AS DOUBLE PRECISION)").arg(x) : x;
}

// " AND ..." restricting rows of a table (alias) to the scope.
QString filter(const SqlDialect &dialect, const Scope &scope, const QString &alias, QVariantList &params)
{
    QString sql;
    if (scope.kind != Scope::Kind::All)
        sql += inIds(dialect, alias + QStringLiteral(".GoodsID"), scope.goods, params);
    if (scope.kind == Scope::Kind::Pairs)
        sql += inIds(dialect, alias + QStringLiteral(".StorageID"), scope.storages, params);
    return sql;
}

// The ledger joined to its operation types. CROSS JOIN keeps the ledger as the outer loop on
// SQLite, so its rows arrive in pair-index order whatever the scope.
const QString kLedger = QStringLiteral("FROM StockHistory A CROSS JOIN OperType B WHERE B.OperTypeID = A.OperTypeID");

QString amountSums(const SqlDialect &dialect, const Scope &scope, QVariantList &params)
{
    const QString sum = QStringLiteral("SUM(%1 * B.Direct)").arg(exact(dialect, QStringLiteral("A.Amount")));
    return QStringLiteral("SELECT A.GoodsID AS GoodsID, A.StorageID AS StorageID, COALESCE(%1, 0) AS Amount ")
               .arg(stored(dialect, rounded(sum)))
           + kLedger + QStringLiteral(" AND A.GoodsID IS NOT NULL AND A.StorageID IS NOT NULL")
           + filter(dialect, scope, QStringLiteral("A"), params) + QStringLiteral(" GROUP BY A.GoodsID, A.StorageID");
}

}

Scope Scope::ofPairs(const PairSet &pairs)
{
    Scope scope{Kind::Pairs, goodsOf(pairs), {}};
    for (const StockPair &p : pairs)
        scope.storages.insert(p.second);
    return scope;
}

Statement upsertAmounts(const SqlDialect &dialect, const Scope &scope)
{
    Statement s;
    s.sql = QStringLiteral("INSERT INTO GoodsStock (GoodsID, StorageID, Amount, AvePrice) "
                           "SELECT S.GoodsID, S.StorageID, S.Amount, 0 FROM (")
            + amountSums(dialect, scope, s.params)
            + QStringLiteral(") S WHERE 1 = 1 ON CONFLICT (GoodsID, StorageID) DO UPDATE SET Amount = excluded.Amount "
                             "WHERE GoodsStock.Amount IS DISTINCT FROM excluded.Amount");
    return s;
}

Statement zeroAmountsWithoutLedger(const SqlDialect &dialect, const Scope &scope)
{
    Statement s;
    s.sql = QStringLiteral("UPDATE GoodsStock SET Amount = 0 WHERE Amount IS DISTINCT FROM 0")
            + filter(dialect, scope, QStringLiteral("GoodsStock"), s.params)
            + QStringLiteral(" AND NOT EXISTS (SELECT 1 ") + kLedger
            + QStringLiteral(" AND A.GoodsID = GoodsStock.GoodsID AND A.StorageID = GoodsStock.StorageID)");
    return s;
}

Statement averages(const SqlDialect &dialect, const Scope &scope)
{
    // Inbound rows count towards the average, except transfers in: they move stock already
    // bought between storages.
    const QString quantity = QStringLiteral("SUM(%1)").arg(exact(dialect, QStringLiteral("COALESCE(A.Amount, 0)")));
    const QString value = QStringLiteral("SUM(%1 * %2)")
                              .arg(exact(dialect, QStringLiteral("COALESCE(A.Amount, 0)")),
                                   exact(dialect, QStringLiteral("COALESCE(A.Price, 0)")));
    const QString average = QStringLiteral("CASE WHEN %1 = 0 THEN 0 ELSE %2 END")
                                .arg(rounded(quantity), rounded(value + QStringLiteral(" / ") + rounded(quantity)));
    Statement s;
    s.sql = QStringLiteral("SELECT A.GoodsID AS GoodsID, %1 AS AvePrice ").arg(stored(dialect, average)) + kLedger
            + QStringLiteral(" AND B.Direct = 1 AND A.OperTypeID <> %1 AND A.GoodsID IS NOT NULL").arg(OperTypes::TransferIn)
            + filter(dialect, scope.goodsOnly(), QStringLiteral("A"), s.params) + QStringLiteral(" GROUP BY A.GoodsID");
    return s;
}

Statement updateAverages(const SqlDialect &dialect, const Scope &scope)
{
    Statement s;
    s.sql = QStringLiteral("UPDATE GoodsStock SET AvePrice = V.AvePrice FROM (SELECT K.GoodsID AS GoodsID, "
                           "COALESCE(X.AvePrice, 0) AS AvePrice FROM (SELECT DISTINCT G.GoodsID FROM GoodsStock G WHERE 1 = 1")
            + filter(dialect, scope.goodsOnly(), QStringLiteral("G"), s.params) + QStringLiteral(") K LEFT JOIN (");
    const Statement inner = averages(dialect, scope);
    s.sql += inner.sql + QStringLiteral(") X ON X.GoodsID = K.GoodsID) V "
                                        "WHERE GoodsStock.GoodsID = V.GoodsID AND GoodsStock.AvePrice IS DISTINCT FROM V.AvePrice");
    s.params += inner.params;
    return s;
}

}
