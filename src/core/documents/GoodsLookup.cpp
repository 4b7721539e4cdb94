/*
 * Builds and runs the goods queries, always over active goods joined to their unit name.
 * selectList is the shared column list. searchWords and ofType return statements with bound values
 * for the picker lists. The lookups by bar code, id, code or name run that same list through
 * rows(), which reads the columns by position. Type filtering expands a type into its whole
 * sub-tree from GoodsType before it binds the ids.
 */
#include "GoodsLookup.h"
#include "data/Database.h"
#include <QHash>

QString GoodsLookup::selectList(const QString &columns, const QString &joins)
{
    // rows() reads columns by position, so it always calls this without extra columns. Extra
    // columns are placed after GoodsID, which shifts every later index. The statement ends in the
    // IsValid condition, so callers append " AND …".
    return QStringLiteral("SELECT A.GoodsID") + columns + QStringLiteral(", A.GoodsName, A.GoodCode, A.Spec, A.Model, B.GoodsUnitName, A.Color, "
                          "A.ProducingArea, A.LowerStorage, A.StockPrice, A.Brand, A.SalePrice, A.Manufacturer, A.Remark, "
                          "A.BarCode, A.UnitPrice, A.HasSubUnit, A.SubUnitID, A.SubUnitRate, A.KeepQualityTerm, "
                          "A.GoodsTypeID, A.ProduceDate FROM (GoodsInfo A LEFT JOIN GoodsUnit B ON A.GoodsUnitID = B.GoodsUnitID)") + joins
           + QStringLiteral(" WHERE A.IsValid = 1");
}

BoundSql GoodsLookup::searchWords(const QString &text, const QString &columns, const QString &joins) const
{
    BoundSql sql{selectList(columns, joins), {}};
    const QStringList words = text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Letters match in either case on both engines (pinyin initials are stored in capitals).
    const QString like = QStringLiteral(") LIKE UPPER(?)") + Database::likeEscape();
    for (const QString &word : words) {
        const QString pattern = Database::likeContains(word);
        // Each word adds its own AND group of five ORs, so "red 500" keeps only goods that match
        // both words, in any of the columns. A blank text adds no group and lists every active
        // goods.
        sql.append(QStringLiteral(" AND (UPPER(A.GoodsName%1 OR UPPER(A.GoodCode%1 OR UPPER(A.Spec%1 OR UPPER(A.Model%1 "
                                  "OR UPPER(A.PY%1)")
                       .arg(like),
                   {pattern, pattern, pattern, pattern, pattern});
    }
    return sql;
}

BoundSql GoodsLookup::ofType(int goodsTypeId, const QString &columns, const QString &joins) const
{
    BoundSql sql{selectList(columns, joins), {}};
    QVariantList params;
    // Each id of the sub-tree is bound as its own parameter of the IN list.
    const QString list = placeholderList(typeWithDescendants(goodsTypeId), params);
    sql.append(QStringLiteral(" AND A.GoodsTypeID IN (%1)").arg(list), params);
    return sql;
}

QList<int> GoodsLookup::typeWithDescendants(int goodsTypeId) const
{
    // The whole GoodsType table is read into a parent-to-children map, so the walk below needs no
    // further queries.
    QHash<int, QList<int>> children;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT GoodsTypeID, ParentGoodsTypeID FROM GoodsType"));
    while (q.next())
        children[intValue(q.value(1))].append(q.value(0).toInt());
    QList<int> ids{goodsTypeId};
    // ids grows while it is walked, so this is breadth-first. Example: when type 3 has children 5
    // and 6, and 5 has child 9, the result is 3, 5, 6, 9. The starting type is always included.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        for (int child : children.value(ids.at(i))) {
            if (!ids.contains(child))    // a broken tree with a cycle must not loop
                ids.append(child);
        }
    }
    return ids;
}

bool GoodsLookup::hasGoodsTypes() const
{
    return intValue(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsType"))) > 0;
}

QList<GoodsRow> GoodsLookup::rows(const QString &where, const QVariantList &params, bool firstOnly) const
{
    // Rows come in GoodsID order, so firstOnly returns the lowest matching id.
    QSqlQuery q = m_db.exec(selectList() + where + QStringLiteral(" ORDER BY A.GoodsID"), params);
    QList<GoodsRow> result;
    while (q.next()) {
        GoodsRow g;
        g.goodsId = q.value(0).toInt();
        g.goodsName = textValue(q.value(1));
        g.goodCode = textValue(q.value(2));
        g.spec = textValue(q.value(3));
        g.model = textValue(q.value(4));
        g.unitName = textValue(q.value(5));
        g.color = textValue(q.value(6));
        g.producingArea = textValue(q.value(7));
        g.stockPrice = doubleValue(q.value(9));
        g.barCode = textValue(q.value(14));
        g.unitPrice = doubleValue(q.value(15));
        g.hasSubUnit = intValue(q.value(16)) == 1;
        g.subUnitId = intValue(q.value(17));
        g.subUnitRate = doubleValue(q.value(18));
        g.keepQualityTerm = intValue(q.value(19));
        g.goodsTypeId = intValue(q.value(20));
        result.append(g);
        // With firstOnly set, reading stops after one row.
        if (firstOnly)
            break;
    }
    return result;
}

std::optional<GoodsRow> GoodsLookup::byBarCode(const QString &code) const
{
    const QString trimmed = code.trimmed();
    // Blank input returns no goods without running a query.
    if (trimmed.isEmpty())
        return std::nullopt;
    // Two lookups instead of an OR so each can use its index.
    for (const char *column : {"BarCode", "GoodCode"}) {
        const QList<GoodsRow> found = rows(QStringLiteral(" AND A.%1 = ?").arg(QLatin1String(column)), {trimmed}, true);
        if (!found.isEmpty())
            return found.first();
    }
    return std::nullopt;
}

std::optional<GoodsRow> GoodsLookup::byId(int goodsId) const
{
    const QList<GoodsRow> found = rows(QStringLiteral(" AND A.GoodsID = ?"), {goodsId}, true);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QList<GoodsRow> GoodsLookup::withCode(const QString &code) const
{
    // All matches are returned, not just the first, so an import can tell a code that names
    // several goods from one that names one.
    return rows(QStringLiteral(" AND A.GoodCode = ?"), {code}, false);
}

QList<GoodsRow> GoodsLookup::named(const QString &name) const
{
    return rows(QStringLiteral(" AND A.GoodsName = ?"), {name}, false);
}

double GoodsLookup::stockTotal(int goodsId) const
{
    return doubleValue(m_db.scalar(QStringLiteral("SELECT SUM(Amount) FROM GoodsStock WHERE GoodsID = ?"), {goodsId}));
}

QString GoodsLookup::unitName(int goodsUnitId) const
{
    return textValue(m_db.scalar(QStringLiteral("SELECT GoodsUnitName FROM GoodsUnit WHERE GoodsUnitID = ?"), {goodsUnitId}));
}
