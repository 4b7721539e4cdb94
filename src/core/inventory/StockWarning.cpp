/*
 * Finds goods whose total stock over all storages lies outside their lower or upper limit, colours
 * a quantity against those limits, and proposes restock quantities. listSql feeds rows(); plan()
 * keeps the rows under their lower limit and sizes them with apply(). apply can be run again on
 * the same plan with another rule.
 */
#include "StockWarning.h"
#include "data/Database.h"
#include "data/TextHelpers.h"

BoundSql StockWarning::listSql()
{
    // The second branch adds goods with no balance row at all but a positive lower limit, as
    // quantity 0 and sale price 0. The first branch needs at least one GoodsStock row, so a goods
    // appears in at most one branch.
    return {QStringLiteral(
                "SELECT * FROM ("
                "SELECT B.GoodsID, B.GoodsName, B.GoodCode, B.Spec, B.Model, D.GoodsUnitName, A.Amount, B.LowerStorage, "
                "B.TopStorage, C.GoodsTypeName, B.SalePrice FROM "
                "(SELECT GoodsID, SUM(Amount) AS Amount FROM GoodsStock GROUP BY GoodsID) A "
                "JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
                "LEFT JOIN GoodsType C ON B.GoodsTypeID = C.GoodsTypeID "
                "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID "
                "WHERE B.IsValid = 1 AND ((B.TopStorage IS NOT NULL AND A.Amount > B.TopStorage) "
                "OR (B.LowerStorage IS NOT NULL AND A.Amount < B.LowerStorage)) "
                "UNION ALL "
                "SELECT T1.GoodsID, T1.GoodsName, T1.GoodCode, T1.Spec, T1.Model, T3.GoodsUnitName, 0, T1.LowerStorage, "
                "T1.TopStorage, T2.GoodsTypeName, 0 FROM GoodsInfo T1 "
                "LEFT JOIN GoodsType T2 ON T1.GoodsTypeID = T2.GoodsTypeID "
                "LEFT JOIN GoodsUnit T3 ON T1.GoodsUnitID = T3.GoodsUnitID "
                "WHERE T1.IsValid = 1 AND T1.LowerStorage > 0 "
                "AND NOT EXISTS (SELECT 1 FROM GoodsStock S WHERE S.GoodsID = T1.GoodsID)"
                ") W ORDER BY GoodsName, GoodsID"),
            {}};
}

QList<WarningRow> StockWarning::rows() const
{
    const BoundSql sql = listSql();
    QSqlQuery q = m_db.exec(sql.sql, sql.params);
    QList<WarningRow> out;
    while (q.next()) {
        WarningRow row;
        row.goodsId = q.value(0).toInt();
        row.goodsName = textValue(q.value(1));
        row.goodCode = textValue(q.value(2));
        row.spec = textValue(q.value(3));
        row.model = textValue(q.value(4));
        row.unitName = textValue(q.value(5));
        row.amount = doubleValue(q.value(6));
        // A NULL limit stays an invalid QVariant, so a missing limit remains distinguishable from
        // a limit of 0.
        row.lower = q.value(7).isNull() ? QVariant() : QVariant(q.value(7).toDouble());
        row.top = q.value(8).isNull() ? QVariant() : QVariant(q.value(8).toDouble());
        out.append(row);
    }
    return out;
}

namespace {
// A limit the colours compare with: a plain non-negative decimal.
bool limitOf(const QVariant &value, double &limit)
{
    if (!value.isValid() || value.isNull())
        return false;
    // Doubles are first formatted with six decimals (5.0 becomes "5.000000") so IsDecimalText sees
    // plain digits. Other values are trimmed text, and a leading minus rejects the limit.
    const QString text = value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'f', 6) : value.toString().trimmed();
    if (!IsDecimalText(text) || text.startsWith(QLatin1Char('-')))
        return false;
    limit = text.toDouble();
    return true;
}
}

WarningColour StockWarning::colour(const QVariant &amount, const QVariant &lower, const QVariant &top)
{
    if (!amount.isValid() || amount.isNull())
        return WarningColour::None;
    const double stock = amount.toDouble();
    double limit = 0;
    // The lower limit is tested first, so when both could apply (a top below the lower), Olive
    // wins.
    if (limitOf(lower, limit) && stock < limit)
        return WarningColour::Olive;
    if (limitOf(top, limit) && stock > limit)
        return WarningColour::Red;
    return WarningColour::None;
}

QList<PlanRow> StockWarning::plan(const QList<WarningRow> &rows)
{
    QList<PlanRow> out;
    for (const WarningRow &row : rows) {
        // Rows with a NULL lower limit have an invalid lower and are skipped; a lower equal to the
        // stock is not planned.
        if (row.lower.isValid() && row.lower.toDouble() > row.amount)
            out.append({row, 0});
    }
    apply(out, PlanRule::ByLower);
    return out;
}

void StockWarning::apply(QList<PlanRow> &plan, PlanRule rule)
{
    for (PlanRow &row : plan) {
        const double lower = row.goods.lower.toDouble();
        const double top = row.goods.top.toDouble();
        switch (rule) {
        case PlanRule::ByLower: row.proposed = lower - row.goods.amount; break;
        case PlanRule::ByTop: row.proposed = top - row.goods.amount; break;
        case PlanRule::ByAverage: row.proposed = (lower + top) / 2 - row.goods.amount; break;
        }
    }
}
