#pragma once
#include "BoundSql.h"
#include <QList>
#include <QString>
#include <QStringList>

class Database;

// One row of the goods condition: field, operator, value and how it joins the rows before it.
struct GoodsFilterRow
{
    enum class Operator { Equals, IsEmpty, IsNotEmpty, Contains };
    enum class Join { And, Or };

    QString field;          // one of GoodsFilter::fields()
    Operator op = Operator::Equals;
    QString value;
    Join join = Join::And;
};

// The goods condition ("查询" dialog): rows of field / operator / value / 与-或 over the goods table,
// turned into a parameterised condition. Fields come from a fixed list; every value is bound.
//
// Grouping: a row joined with 或 belongs to the group of the row before it; groups are joined with
// 与. So "A, 与 B, 或 C" means A AND (B OR C), and the whole condition sits in one pair of
// parentheses: an 或 never escapes into the conditions the caller adds around it.
// 等于 and 包含 ignore the case of Latin letters on both engines.
class GoodsFilter
{
public:
    // GoodsName, GoodCode, Spec, Model — the fields the dialog offers, in its order.
    static const QStringList &fields();
    // "等于", "为空", "不为空", "包含" in the order of GoodsFilterRow::Operator.
    static const QStringList &operatorTexts();
    static QString operatorText(GoodsFilterRow::Operator op);
    static QString joinText(GoodsFilterRow::Join join);   // "与" / "或"
    // The captions of fields() from the goods-field-name settings (GoodFieldCustom); a blank
    // setting keeps the standard caption (商品名称, 商品编码, 商品规格, 商品型号).
    static QStringList fieldCaptions(const Database &db);

    // A row from the dialog's choices (-1 = nothing chosen). Throws RuleError "请选择字段名称!" or
    // "请选择操作符!" when that part is missing.
    static GoodsFilterRow makeRow(int fieldIndex, int operatorIndex, const QString &value, GoodsFilterRow::Join join);

    // The condition over the goods table alias (a fixed alias from the caller's code, e.g. "B"),
    // in parentheses, or empty for no rows. Throws RuleError for a field outside fields().
    static BoundSql build(const QList<GoodsFilterRow> &rows, const QString &alias = QStringLiteral("B"));
};
