/*
 * Builds the extra WHERE conditions of a register query from its search panel. Each condition's
 * SQL and its bound values are appended together, so the placeholders and parameters stay in step.
 */
#include "RegisterConditions.h"
#include "data/Database.h"

BoundSql registerConditions(const RegisterColumns &columns, const DateRange &period, int kind, const RegisterTexts &texts)
{
    BoundSql sql;
    if (period.isValid()) {
        // Dates compare as dates: up to the start of the day after the end.
        sql.append(QStringLiteral(" AND A.%1 >= ? AND A.%1 < ?").arg(columns.date),
                   {Database::dateParam(period.start), Database::dateParam(period.end.addDays(1))});
    }
    // A kind of 0 or below adds no condition, so every kind is listed.
    if (kind > 0)
        sql.append(QStringLiteral(" AND A.%1 = ?").arg(columns.kind), {kind});
    // One LIKE suffix, with the database's escape clause, is shared by every text condition below.
    const QString like = QStringLiteral(" LIKE ?") + Database::likeEscape();
    if (!texts.paperCode.isEmpty())
        sql.append(QStringLiteral(" AND A.PaperCode") + like, {Database::likeContains(texts.paperCode)});
    if (!texts.counterpart.isEmpty())
        sql.append(QStringLiteral(" AND ") + columns.counterpart + like, {Database::likeContains(texts.counterpart)});
    const std::pair<const char *, const QString *> goods[] = {
        {"GoodsName", &texts.goodsName}, {"GoodCode", &texts.goodCode}, {"Spec", &texts.spec}, {"Model", &texts.model}};
    for (const auto &[column, text] : goods) {
        if (text->isEmpty())
            continue;
        // A goods text keeps a header when any of its lines has goods whose column contains the
        // text. For example, goodsName "螺丝" keeps bills with at least one such line. columns.key
        // names both the header column and the line-table column compared.
        sql.append(QStringLiteral(" AND A.%1 IN (SELECT X.%1 FROM %2 X, GoodsInfo Y WHERE X.GoodsID = Y.GoodsID AND Y.%3")
                           .arg(columns.key, columns.lineTable, QLatin1String(column))
                       + like + QLatin1Char(')'),
                   {Database::likeContains(*text)});
    }
    return sql;
}
