/*
 * Builds and runs the SQL that writes and reads ledger rows in StockHistory for documents.
 * sourceOf describes each document kind as a SELECT with ledger column names, whereOf adds the
 * filter, selectOf orders the rows, and insertRows feeds them into one INSERT … SELECT. Ledger
 * rows are found again by PrikeyID together with the kind's OperTypeID list, which ledgerPairs,
 * documentPairs and deleteDocumentRows share. Id and pair lists are bound as one parameter: a
 * PostgreSQL array literal that is unnested, or a JSON array read with json_each in SQLite.
 */
#include "LedgerSql.h"
#include "data/Database.h"
#include <QStringList>

namespace LedgerSql {
// Only the storages of the pairs are passed on, without duplicates; the goods are dropped.
void noteDocumentChange(Database &db, StockDocKind kind, const std::set<int> &ids, const PairSet &pairs)
{
    QList<qint64> keys;
    for (int id : ids)
        keys << id;
    std::set<int> storages;
    for (const StockPair &p : pairs)
        storages.insert(p.second);
    db.noteChange(stockDocKindName(kind), keys, QList<int>(storages.begin(), storages.end()));
}

namespace {

// INSERT … SELECT maps columns by position, so every SELECT in sourceOf must list its columns in
// this order.
const QString kInsert = QStringLiteral(
    "INSERT INTO StockHistory (OperDate, OperTypeID, PrikeyID, DetailID, GoodsID, StorageID, Amount, Price, "
    "AddDate, UserID) ");

struct Source
{
    QString sql;            // SELECT with the ledger's column names, then " WHERE " + filter
    // whereOf compares documentColumn and goodsColumn with the filter's id or ids.
    QString documentColumn;
    QString goodsColumn;
    QString order;          // row order inside the document
};

Source sourceOf(StockDocKind kind)
{
    switch (kind) {
    // A NULL kind gives OperTypeID 10, and kind 3 gives 13. A NULL amount or price is written as
    // 0.
    case StockDocKind::StockIn:
        return {QStringLiteral(
                    "SELECT A.StockDate AS OperDate, 10 + COALESCE(A.StockTypeID, 0) AS OperTypeID, "
                    "A.StockBillID AS PrikeyID, B.DetailID AS DetailID, B.GoodsID AS GoodsID, B.StorageID AS StorageID, "
                    "COALESCE(B.Amount, 0) AS Amount, COALESCE(B.UnitPrice, 0) AS Price, A.AddDate AS AddDate, "
                    "A.UserID AS UserID FROM StockBill A JOIN StockDetail B ON A.StockBillID = B.StockBillID"),
                QStringLiteral("A.StockBillID"), QStringLiteral("B.GoodsID"), QStringLiteral("B.DetailID")};
    case StockDocKind::StockOut:
        return {QStringLiteral(
                    "SELECT A.ShipmentDate AS OperDate, 20 + COALESCE(A.ShipmentTypeID, 0) AS OperTypeID, "
                    "A.ShipmentBillID AS PrikeyID, B.DetailID AS DetailID, B.GoodsID AS GoodsID, "
                    "B.StorageID AS StorageID, COALESCE(B.Amount, 0) AS Amount, COALESCE(B.UnitPrice, 0) AS Price, "
                    "A.AddDate AS AddDate, A.UserID AS UserID "
                    "FROM ShipmentBill A JOIN ShipmentDetail B ON A.ShipmentBillID = B.ShipmentBillID"),
                QStringLiteral("A.ShipmentBillID"), QStringLiteral("B.GoodsID"), QStringLiteral("B.DetailID")};
    // The ledger amount is the counted quantity minus the booked one; for example, CheckAmount 8
    // against Amount 10 gives -2.
    case StockDocKind::Check:
        return {QStringLiteral(
                    "SELECT A.CheckDate AS OperDate, 51 AS OperTypeID, A.CheckID AS PrikeyID, B.DetailID AS DetailID, "
                    "B.GoodsID AS GoodsID, B.StorageID AS StorageID, "
                    "COALESCE(B.CheckAmount, 0) - COALESCE(B.Amount, 0) AS Amount, COALESCE(B.Price, 0) AS Price, "
                    "A.CheckDate AS AddDate, A.UserID AS UserID "
                    "FROM StockCheck A JOIN StockCheckDetail B ON A.CheckID = B.CheckID"),
                QStringLiteral("A.CheckID"), QStringLiteral("B.GoodsID"), QStringLiteral("B.CheckDetailID")};
    // %1 takes the operation type and %2 the header storage column, both filled in by selectOf;
    // order is empty because the union is ordered as a whole.
    case StockDocKind::Transfer:
        // Written below as two halves (61 destination, 62 source) merged line by line.
        return {QStringLiteral(
                    "SELECT A.MoveDate AS OperDate, %1 AS OperTypeID, A.MoveID AS PrikeyID, B.MoveDetailID AS DetailID, "
                    "B.GoodsID AS GoodsID, A.%2 AS StorageID, COALESCE(B.MoveAmount, 0) AS Amount, "
                    "COALESCE(B.Price, 0) AS Price, A.MoveDate AS AddDate, A.UserID AS UserID "
                    "FROM GoodsMove A JOIN GoodsMoveDetail B ON A.MoveID = B.MoveID"),
                QStringLiteral("A.MoveID"), QStringLiteral("B.GoodsID"), QString()};
    // UserID is a bound parameter cast to INTEGER. Its ? comes before the WHERE's, which is why
    // selectOf binds userId first.
    case StockDocKind::Init:
        return {QStringLiteral(
                    "SELECT A.InitDate AS OperDate, 1 AS OperTypeID, A.InitID AS PrikeyID, 0 AS DetailID, "
                    "A.GoodsID AS GoodsID, A.StorageID AS StorageID, COALESCE(A.Amount, 0) AS Amount, "
                    "COALESCE(A.Price, 0) AS Price, A.InitDate AS AddDate, CAST(? AS INTEGER) AS UserID "
                    "FROM StockInit A"),
                QStringLiteral("A.InitID"), QStringLiteral("A.GoodsID"), QStringLiteral("A.InitID")};
    }
    return {};
}

// Document and Goods bind filter.id as a single ?. Documents goes through inIds behind 1 = 1. All
// adds no WHERE at all.
QString whereOf(const SqlDialect &dialect, const Source &source, const Filter &filter, QVariantList &params)
{
    switch (filter.scope) {
    case Scope::Document:
        params << filter.id;
        return QStringLiteral(" WHERE ") + source.documentColumn + QStringLiteral(" = ?");
    case Scope::Documents:
        return QStringLiteral(" WHERE 1 = 1") + inIds(dialect, source.documentColumn, filter.ids, params);
    case Scope::Goods:
        params << filter.id;
        return QStringLiteral(" WHERE ") + source.goodsColumn + QStringLiteral(" = ?");
    case Scope::All:
        break;
    }
    return {};
}

// The SELECT producing the kind's ledger rows (columns named as in StockHistory), in ledger order.
QString selectOf(const SqlDialect &dialect, StockDocKind kind, const Filter &filter, int userId, QVariantList &params)
{
    const Source source = sourceOf(kind);
    if (kind == StockDocKind::Init)
        params << userId;
    if (kind != StockDocKind::Transfer)
        return source.sql + whereOf(dialect, source, filter, params) + QStringLiteral(" ORDER BY ") + source.order;
    const QString in = source.sql.arg(OperTypes::TransferIn).arg(QStringLiteral("DestStorageID"))
                       + whereOf(dialect, source, filter, params);
    const QString out = source.sql.arg(OperTypes::TransferOut).arg(QStringLiteral("SourceStorageID"))
                        + whereOf(dialect, source, filter, params);
    return QStringLiteral("SELECT * FROM (") + in + QStringLiteral(" UNION ALL ") + out
           + QStringLiteral(") T ORDER BY DetailID, OperTypeID");
}

} // namespace

// Returns the count that execAffected reports for the single INSERT … SELECT.
int insertRows(Database &db, StockDocKind kind, Filter filter, int userId)
{
    QVariantList params;
    const QString select = selectOf(db.dialect(), kind, filter, userId, params);
    return db.execAffected(kInsert + select, params);
}

// The text is pasted into an IN (…) list. An unknown kind gives 0.
QString operTypeList(StockDocKind kind)
{
    switch (kind) {
    // Every type a bill can have written, an empty kind (10, 20) included.
    case StockDocKind::StockIn:
        return QStringLiteral("10, 11, 12, 13, 14, 15, 16, 17, 18, 19");
    case StockDocKind::StockOut:
        return QStringLiteral("20, 21, 22, 23, 24, 25, 26, 27, 28, 29");
    case StockDocKind::Check:
        return QStringLiteral("51");
    case StockDocKind::Transfer:
        return QStringLiteral("61, 62");
    case StockDocKind::Init:
        return QStringLiteral("1");
    }
    return QStringLiteral("0");
}

// Reads only pairs already posted in the ledger, skipping rows with a NULL goods or storage.
PairSet ledgerPairs(Database &db, StockDocKind kind, int prikeyId)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT GoodsID, StorageID FROM StockHistory WHERE OperTypeID IN (")
                              + operTypeList(kind)
                              + QStringLiteral(") AND PrikeyID = ? AND GoodsID IS NOT NULL AND StorageID IS NOT NULL"),
                          {prikeyId});
    PairSet pairs;
    while (q.next())
        pairs.insert({q.value(0).toInt(), q.value(1).toInt()});
    return pairs;
}

// Collects the pairs from the posted ledger rows, from the current line rows when the kind has a
// line table, and, when withSource is set or the kind has no lines, from the rows the document
// would post now. So both the old and the new pairs are covered. Params follow the text: id, id,
// then selectOf's own, with userId 0 for Init. DISTINCT and the NULL filter are applied over the
// whole union.
PairSet documentPairs(Database &db, StockDocKind kind, int id, bool withSource)
{
    QVariantList params{id};
    QString sql = QStringLiteral("SELECT GoodsID, StorageID FROM StockHistory WHERE OperTypeID IN (") + operTypeList(kind)
                  + QStringLiteral(") AND PrikeyID = ?");
    const DocTables t = tablesOf(kind);
    if (t.lines) {
        sql += QStringLiteral(" UNION ALL SELECT GoodsID, StorageID FROM %1 WHERE %2 = ?")
                   .arg(QLatin1String(t.lines), QLatin1String(t.lineKey));
        params << id;
    }
    if (withSource || !t.lines)
        sql += QStringLiteral(" UNION ALL SELECT GoodsID, StorageID FROM (") + selectOf(db.dialect(), kind, Filter::document(id), 0, params)
               + QStringLiteral(") S");
    QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT GoodsID, StorageID FROM (") + sql
                              + QStringLiteral(") P WHERE GoodsID IS NOT NULL AND StorageID IS NOT NULL"),
                          params);
    PairSet pairs;
    while (q.next())
        pairs.insert({q.value(0).toInt(), q.value(1).toInt()});
    return pairs;
}

void deleteDocumentRows(Database &db, StockDocKind kind, int prikeyId)
{
    db.exec(QStringLiteral("DELETE FROM StockHistory WHERE OperTypeID IN (") + operTypeList(kind)
                + QStringLiteral(") AND PrikeyID = ?"),
            {prikeyId});
}

// Init has no line table, and its nullptr lines and lineKey are what documentPairs tests. The
// fallback repeats Init.
DocTables tablesOf(StockDocKind kind)
{
    switch (kind) {
    case StockDocKind::StockIn:
        return {"StockBill", "StockBillID", "StockDetail", "StockBillID"};
    case StockDocKind::StockOut:
        return {"ShipmentBill", "ShipmentBillID", "ShipmentDetail", "ShipmentBillID"};
    case StockDocKind::Check:
        return {"StockCheck", "CheckID", "StockCheckDetail", "CheckID"};
    case StockDocKind::Transfer:
        return {"GoodsMove", "MoveID", "GoodsMoveDetail", "MoveID"};
    case StockDocKind::Init:
        return {"StockInit", "InitID", nullptr, nullptr};
    }
    return {"StockInit", "InitID", nullptr, nullptr};
}

GoodsSet goodsOf(const PairSet &pairs)
{
    GoodsSet goods;
    for (const StockPair &p : pairs)
        goods.insert(p.first);
    return goods;
}

namespace {
// For {1, 2, 3} this gives "{1,2,3}" or "[1,2,3]", in ascending order since the ids are a
// std::set. The size test puts a comma before every id but the first. An empty set gives "{}" or
// "[]".
QString joined(const std::set<int> &ids, char open, char close)
{
    QString text{QLatin1Char(open)};
    for (int id : ids) {
        if (text.size() > 1)
            text += QLatin1Char(',');
        text += QString::number(id);
    }
    return text + QLatin1Char(close);
}
}

// Both forms yield one column named value, one row per id.
QString idRows(const SqlDialect &dialect)
{
    return dialect.isPostgres() ? QStringLiteral("SELECT value FROM unnest(CAST(? AS INTEGER[])) AS I(value)")
                                : QStringLiteral("SELECT value FROM json_each(?)");
}

QVariant idList(const SqlDialect &dialect, const std::set<int> &ids)
{
    return dialect.isPostgres() ? joined(ids, '{', '}') : joined(ids, '[', ']');
}

// An empty id set binds an empty array, so the IN list has no rows and matches nothing.
QString inIds(const SqlDialect &dialect, const QString &column, const std::set<int> &ids, QVariantList &params)
{
    params << idList(dialect, ids);
    return QStringLiteral(" AND ") + column + QStringLiteral(" IN (") + idRows(dialect) + QLatin1Char(')');
}

// PostgreSQL gets two parallel arrays that unnest zips row by row. SQLite gets one JSON array of
// [goods, storage]. For pairs (4, 2) and (7, 1), that is "{4,7}" with "{2,1}", or "[[4,2],[7,1]]".
// An empty set yields no rows.
QString pairRows(const SqlDialect &dialect, const PairSet &pairs, QVariantList &params)
{
    if (dialect.isPostgres()) {
        QStringList goods, storages;
        for (const StockPair &p : pairs) {
            goods << QString::number(p.first);
            storages << QString::number(p.second);
        }
        params << QStringLiteral("{%1}").arg(goods.join(QLatin1Char(','))) << QStringLiteral("{%1}").arg(storages.join(QLatin1Char(',')));
        return QStringLiteral("SELECT GoodsID, StorageID FROM unnest(CAST(? AS INTEGER[]), CAST(? AS INTEGER[])) AS P(GoodsID, StorageID)");
    }
    QStringList items;
    for (const StockPair &p : pairs)
        items << QStringLiteral("[%1,%2]").arg(p.first).arg(p.second);
    params << QStringLiteral("[%1]").arg(items.join(QLatin1Char(',')));
    return QStringLiteral("SELECT json_extract(value, '$[0]') AS GoodsID, json_extract(value, '$[1]') AS StorageID FROM json_each(?)");
}

// A count of 3 gives "?,?,?", and 0 gives an empty string.
QString placeholders(qsizetype count)
{
    QString text;
    text.reserve(count * 2);
    for (qsizetype i = 0; i < count; ++i)
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return text;
}

// The values come in ascending order, one for each ? that placeholders(goods.size()) writes.
QVariantList toParams(const GoodsSet &goods)
{
    QVariantList params;
    params.reserve(qsizetype(goods.size()));
    for (int g : goods)
        params << g;
    return params;
}

}
