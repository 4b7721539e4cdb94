/*
 * Turns the rows of the goods query dialog into one bound SQL condition. The field names and
 * operator texts are fixed lists whose order matches the indexes the dialog passes to makeRow.
 * build checks each field, collects each row's condition and values into a shared parameter list
 * in text order, groups the rows by their join and wraps the result in parentheses.
 */
#include "GoodsFilter.h"
#include "data/Database.h"
#include <QSqlQuery>

namespace {
const QStringList &standardCaptions()
{
    static const QStringList captions{QStringLiteral("商品名称"), QStringLiteral("商品编码"),
                                      QStringLiteral("商品规格"), QStringLiteral("商品型号")};
    return captions;
}

// Each value is appended to params in the same order its placeholder appears in the returned text,
// which keeps the bound values aligned with the placeholders.
QString rowCondition(const GoodsFilterRow &row, const QString &column, QVariantList &params)
{
    switch (row.op) {
    case GoodsFilterRow::Operator::Equals:
        // Case-blind like 包含: PostgreSQL's = is case-sensitive, and so is SQLite's.
        params << row.value;
        return QStringLiteral("LOWER(") + column + QStringLiteral(") = LOWER(?)");
    case GoodsFilterRow::Operator::IsEmpty:
        // The empty and non-empty tests bind no value, so the row's value is ignored for them.
        return QStringLiteral("(") + column + QStringLiteral(" IS NULL OR ") + column + QStringLiteral(" = '')");
    case GoodsFilterRow::Operator::IsNotEmpty:
        return QStringLiteral("(") + column + QStringLiteral(" IS NOT NULL AND ") + column + QStringLiteral(" <> '')");
    case GoodsFilterRow::Operator::Contains:
        // LOWER on both sides: the same matching on SQLite (case-blind LIKE) and PostgreSQL.
        params << Database::likeContains(row.value);
        return QStringLiteral("LOWER(") + column + QStringLiteral(") LIKE LOWER(?)") + Database::likeEscape();
    }
    return {};
}
}

const QStringList &GoodsFilter::fields()
{
    static const QStringList names{QStringLiteral("GoodsName"), QStringLiteral("GoodCode"), QStringLiteral("Spec"),
                                   QStringLiteral("Model")};
    return names;
}

const QStringList &GoodsFilter::operatorTexts()
{
    static const QStringList texts{QStringLiteral("等于"), QStringLiteral("为空"), QStringLiteral("不为空"),
                                   QStringLiteral("包含")};
    return texts;
}

QString GoodsFilter::operatorText(GoodsFilterRow::Operator op)
{
    // An operator outside the list gives an empty string, because value() returns a default value
    // for an index out of range.
    return operatorTexts().value(static_cast<int>(op));
}

QString GoodsFilter::joinText(GoodsFilterRow::Join join)
{
    return join == GoodsFilterRow::Join::And ? QStringLiteral("与") : QStringLiteral("或");
}

QStringList GoodsFilter::fieldCaptions(const Database &db)
{
    QStringList captions = standardCaptions();
    // Only the first settings row by ID is read; with no row at all, the standard captions are
    // kept. Column i of the query matches captions[i].
    QSqlQuery q = db.exec(QStringLiteral("SELECT GoodsName, GoodCode, Spec, Model FROM GoodFieldCustom ORDER BY ID"));
    if (q.next()) {
        for (int i = 0; i < captions.size(); ++i) {
            const QString custom = textValue(q.value(i)).trimmed();
            if (!custom.isEmpty())
                captions[i] = custom;
        }
    }
    return captions;
}

GoodsFilterRow GoodsFilter::makeRow(int fieldIndex, int operatorIndex, const QString &value, GoodsFilterRow::Join join)
{
    // The dialog's -1 for nothing chosen fails this check, just like any other index past the end
    // of the list.
    if (fieldIndex < 0 || fieldIndex >= fields().size())
        throw RuleError(QStringLiteral("请选择字段名称!"));
    if (operatorIndex < 0 || operatorIndex >= operatorTexts().size())
        throw RuleError(QStringLiteral("请选择操作符!"));
    GoodsFilterRow row;
    row.field = fields().at(fieldIndex);
    // The cast relies on operatorTexts() listing the operators in the same order as
    // GoodsFilterRow::Operator.
    row.op = static_cast<GoodsFilterRow::Operator>(operatorIndex);
    row.value = value;
    row.join = join;
    return row;
}

BoundSql GoodsFilter::build(const QList<GoodsFilterRow> &rows, const QString &alias)
{
    BoundSql result;
    if (rows.isEmpty())
        return result;
    QStringList groups;
    QStringList current;
    for (const GoodsFilterRow &row : rows) {
        // The field name is pasted into the SQL text, so only names from the fixed list are
        // accepted.
        if (!fields().contains(row.field))
            throw RuleError(QStringLiteral("请选择字段名称!"));
        // Trace of A, B (与), C (或): A starts the current group; B closes group (A) and starts a
        // new one; C joins B. The result is ((A) AND ((B) OR (C))). The first row's join has no
        // effect.
        if (row.join == GoodsFilterRow::Join::And && !current.isEmpty()) {
            groups << QStringLiteral("(") + current.join(QStringLiteral(" OR ")) + QStringLiteral(")");
            current.clear();
        }
        current << QStringLiteral("(") + rowCondition(row, alias + QLatin1Char('.') + row.field, result.params)
                       + QStringLiteral(")");
    }
    // The last group is still open after the loop, so it is added here; rows is known to be
    // non-empty, so this group is never empty.
    groups << QStringLiteral("(") + current.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    result.sql = QStringLiteral("(") + groups.join(QStringLiteral(" AND ")) + QStringLiteral(")");
    return result;
}
