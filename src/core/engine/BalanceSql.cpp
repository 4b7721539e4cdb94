#include "BalanceSql.h"
#include "data/Database.h"

using namespace LedgerSql;

namespace BalanceSql {
namespace {

const QString kPairIndex = QStringLiteral("IX_StockHistory_Pair");

// An operand of an exact sum: NUMERIC on PostgreSQL; on SQLite the order of the rows fixes the result.
QString exact(const Reader &reader, const QString &x)
{
    return reader.dialect.isPostgres() ? QStringLiteral("CAST(%1 AS NUMERIC)").arg(x) : x;
}

QString rounded(const QString &x)
{
    return QStringLiteral("ROUND(%1, %2)").arg(x).arg(kDecimals);
}

// The stored column type.
QString stored(const Reader &reader, const QString &x)
{
    return reader.dialect.isPostgres() ? QStringLiteral("CAST(%1 AS DOUBLE PRECISION)").arg(x) : x;
}

QString ledger(const QString &index)
{
    return QStringLiteral("StockHistory A") + (index.isEmpty() ? QString() : QStringLiteral(" INDEXED BY ") + index);
}

// " AND ..." restricting rows of a table (alias) to the scope.
QString filter(const Reader &reader, const Scope &scope, const QString &alias, QVariantList &params)
{
    const SqlDialect &dialect = reader.dialect;
    QString sql;
    if (scope.kind != Scope::Kind::All)
        sql += inIds(dialect, alias + QStringLiteral(".GoodsID"), scope.goods, params);
    if (scope.kind == Scope::Kind::Pairs)
        sql += inIds(dialect, alias + QStringLiteral(".StorageID"), scope.storages, params);
    return sql;
}

// Per ledger pair: the signed quantity, and the inbound quantity and value (transfers in move
// stock already bought between storages, so they are not receipts). Known operation types only:
// a type the program does not know moves no stock. CROSS JOIN keeps the ledger as the outer loop
// on SQLite, so its rows arrive in index order whatever the scope.
QString pairSums(const Reader &reader, const Scope &scope, QVariantList &params)
{
    const QString amount = exact(reader, QStringLiteral("A.Amount"));
    const QString receipt = QStringLiteral("CASE WHEN B.Direct = 1 AND A.OperTypeID <> %1 THEN %2 END")
                                .arg(OperTypes::TransferIn);
    auto sum = [&](const QString &x) {
        return QStringLiteral("COALESCE(%1, 0)").arg(stored(reader, rounded(QStringLiteral("SUM(%1)").arg(x))));
    };
    return QStringLiteral("SELECT A.GoodsID AS GoodsID, A.StorageID AS StorageID, %1 AS Amount, %2 AS ReceiptAmount, "
                          "%3 AS ReceiptValue FROM ")
               .arg(sum(amount + QStringLiteral(" * B.Direct")), sum(receipt.arg(amount)),
                    sum(receipt.arg(amount + QStringLiteral(" * ") + exact(reader, QStringLiteral("A.Price")))))
           + ledger(reader.pairIndex)
           + QStringLiteral(" CROSS JOIN OperType B WHERE B.OperTypeID = A.OperTypeID "
                            "AND A.GoodsID IS NOT NULL AND A.StorageID IS NOT NULL")
           + filter(reader, scope, QStringLiteral("A"), params) + QStringLiteral(" GROUP BY A.GoodsID, A.StorageID");
}

// The average of the receipt columns of rows R (one goods), in their order: an inbound quantity
// that rounds to 0 gives 0.
QString averageOf(const Reader &reader)
{
    const QString quantity = rounded(QStringLiteral("COALESCE(SUM(%1), 0)").arg(exact(reader, QStringLiteral("R.ReceiptAmount"))));
    const QString value = QStringLiteral("COALESCE(SUM(%1), 0)").arg(exact(reader, QStringLiteral("R.ReceiptValue")));
    return stored(reader, QStringLiteral("CASE WHEN %1 = 0 THEN 0 ELSE %2 END")
                              .arg(quantity, rounded(value + QStringLiteral(" / ") + quantity)));
}

}

Reader Reader::of(Database &db)
{
    Reader reader;
    reader.dialect = db.dialect();
    if (reader.dialect.isPostgres())
        return reader;
    QSqlQuery q = db.exec(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'index' "
                                         "AND tbl_name = 'StockHistory'"));
    while (q.next()) {
        if (q.value(0).toString() == kPairIndex.toLower())
            reader.pairIndex = kPairIndex;
    }
    return reader;
}

Scope Scope::ofPairs(const PairSet &pairs)
{
    Scope scope{Kind::Pairs, goodsOf(pairs), {}};
    for (const StockPair &p : pairs)
        scope.storages.insert(p.second);
    return scope;
}

Statement writeAmounts(const Reader &reader, const Scope &scope)
{
    // The sums of the scope's ledger pairs, and 0 for its balance rows without a ledger row.
    Statement s;
    s.sql = QStringLiteral("WITH S AS MATERIALIZED (") + pairSums(reader, scope, s.params)
            + QStringLiteral(") INSERT INTO GoodsStock (GoodsID, StorageID, Amount, ReceiptAmount, ReceiptValue, AvePrice) "
                             "SELECT S.GoodsID, S.StorageID, S.Amount, S.ReceiptAmount, S.ReceiptValue, 0 FROM S WHERE 1 = 1 "
                             "UNION ALL SELECT G.GoodsID, G.StorageID, 0, 0, 0, 0 FROM GoodsStock G WHERE NOT EXISTS "
                             "(SELECT 1 FROM S WHERE S.GoodsID = G.GoodsID AND S.StorageID = G.StorageID)")
            + filter(reader, scope, QStringLiteral("G"), s.params)
            + QStringLiteral(" ON CONFLICT (GoodsID, StorageID) DO UPDATE SET Amount = excluded.Amount, "
                             "ReceiptAmount = excluded.ReceiptAmount, ReceiptValue = excluded.ReceiptValue "
                             "WHERE GoodsStock.Amount IS DISTINCT FROM excluded.Amount "
                             "OR GoodsStock.ReceiptAmount IS DISTINCT FROM excluded.ReceiptAmount "
                             "OR GoodsStock.ReceiptValue IS DISTINCT FROM excluded.ReceiptValue");
    return s;
}

Statement averages(const Reader &reader, const Scope &scope)
{
    // Per goods from its balance rows, read by key (so in storage order on every path).
    Statement s;
    s.sql = QStringLiteral("SELECT K.GoodsID AS GoodsID, (SELECT %1 FROM GoodsStock R WHERE R.GoodsID = K.GoodsID) AS AvePrice "
                           "FROM (SELECT DISTINCT G.GoodsID FROM GoodsStock G WHERE 1 = 1")
                .arg(averageOf(reader))
            + filter(reader, scope.goodsOnly(), QStringLiteral("G"), s.params) + QStringLiteral(") K");
    return s;
}

Statement ledgerAverage(const Reader &reader, int goodsId)
{
    Statement s;
    s.sql = QStringLiteral("SELECT %1 FROM (").arg(averageOf(reader))
            + pairSums(reader, Scope::ofGoods({goodsId}), s.params) + QStringLiteral(") R");
    return s;
}

Statement differences(const Reader &reader)
{
    // A stored quantity is the rounded sum itself; what is left below a millionth is binary noise.
    // NULL quantities count as 0, and a ledger pair without its balance row as stored 0.
    Statement s;
    s.sql = QStringLiteral("WITH S AS MATERIALIZED (") + pairSums(reader, Scope::all(), s.params)
            + QStringLiteral(") SELECT D.GoodsID, D.StorageID, D.HasRow, D.Stored, D.Ledger FROM ("
                             "SELECT G.GoodsID AS GoodsID, G.StorageID AS StorageID, 1 AS HasRow, G.Amount AS Stored, "
                             "COALESCE(S.Amount, 0) AS Ledger FROM GoodsStock G LEFT JOIN S "
                             "ON S.GoodsID = G.GoodsID AND S.StorageID = G.StorageID "
                             "WHERE G.GoodsID IS NOT NULL AND G.StorageID IS NOT NULL "
                             "UNION ALL SELECT S.GoodsID, S.StorageID, 0, NULL, S.Amount FROM S WHERE NOT EXISTS "
                             "(SELECT 1 FROM GoodsStock G WHERE G.GoodsID = S.GoodsID AND G.StorageID = S.StorageID)) D "
                             "WHERE ABS(COALESCE(D.Stored, 0) - D.Ledger) > 0.000001 "
                             "ORDER BY D.GoodsID, D.StorageID");
    return s;
}

Statement updateAverages(const Reader &reader, const Scope &scope)
{
    // Materialised: flattened into the update, the average would be worked out again for every row.
    Statement s = averages(reader, scope);
    s.sql = QStringLiteral("WITH V AS MATERIALIZED (") + s.sql
            + QStringLiteral(") UPDATE GoodsStock SET AvePrice = V.AvePrice FROM V "
                             "WHERE GoodsStock.GoodsID = V.GoodsID AND GoodsStock.AvePrice IS DISTINCT FROM V.AvePrice");
    return s;
}

}
