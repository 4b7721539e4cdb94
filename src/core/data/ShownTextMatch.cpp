#include "ShownTextMatch.h"
#include "Database.h"

namespace {

bool isWholeNumber(QMetaType::Type type)
{
    switch (type) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isRealNumber(QMetaType::Type type)
{
    return type == QMetaType::Double || type == QMetaType::Float;
}

bool isTextLike(QMetaType::Type type)
{
    switch (type) {
    case QMetaType::QString: case QMetaType::QChar: case QMetaType::Bool: case QMetaType::QDate:
    case QMetaType::QTime: case QMetaType::QDateTime:
        return true;
    default:
        return false;
    }
}

// The database lowers ASCII letters the way the program does; other cased letters depend on the
// server's locale.
bool foldsLikeTheDatabase(const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x80 && (ch.toLower() != ch || ch.toUpper() != ch || ch.toCaseFolded() != ch))
            return false;
    }
    return true;
}

// Only these characters appear in a number as a grid shows it (grouped, fixed or as stored).
bool couldBeNumberText(const QString &text)
{
    for (const QChar ch : text) {
        if (!(ch.isDigit() || ch == QLatin1Char('.') || ch == QLatin1Char(',') || ch == QLatin1Char('-')
              || ch == QLatin1Char('+') || ch == QLatin1Char('e') || ch == QLatin1Char('E')))
            return false;
    }
    return true;
}

QString like(const QString &expression)
{
    return expression + QStringLiteral(" LIKE ?") + Database::likeEscape();
}

} // namespace

std::optional<ShownTextCondition> shownTextCondition(const QString &text, const QList<ShownTextColumn> &columns)
{
    if (text.isEmpty() || !foldsLikeTheDatabase(text))
        return std::nullopt;
    // Grouping commas are left out on both sides: a number's digits without them still hold the
    // typed digits without them.
    QString digits = text;
    digits.remove(QLatin1Char(','));
    const bool numberText = couldBeNumberText(text) && !digits.isEmpty();
    const bool exponentText = text.contains(QLatin1Char('e'), Qt::CaseInsensitive) || text.contains(QLatin1Char('+'));
    ShownTextCondition condition;
    QStringList terms;
    for (const ShownTextColumn &column : columns) {
        const QString &name = column.quotedName;
        if (isTextLike(column.type)) {
            terms << QStringLiteral("LOWER(CAST(%1 AS VARCHAR)) LIKE LOWER(?)").arg(name) + Database::likeEscape();
            condition.params << Database::likeContains(text);
        } else if (isWholeNumber(column.type) || isRealNumber(column.type)) {
            if (!numberText)
                continue;
            const QString number = QStringLiteral("CAST(%1 AS NUMERIC)").arg(name);
            if (column.decimals >= 0) {
                // The grid rounds the exact double, the database its 15 digits: either neighbour.
                terms << like(QStringLiteral("CAST(ROUND(%1, %2) AS VARCHAR)").arg(number).arg(column.decimals));
                condition.params << Database::likeContains(digits);
                if (isRealNumber(column.type)) {
                    terms << like(QStringLiteral("CAST(TRUNC(%1, %2) AS VARCHAR)").arg(number).arg(column.decimals));
                    condition.params << Database::likeContains(digits);
                }
            } else {
                // As stored: up to 15 significant digits, as the database turns a double into a
                // number; very small and very large values show with an exponent.
                terms << like(QStringLiteral("CAST(%1 AS VARCHAR)").arg(number));
                condition.params << Database::likeContains(digits);
                if (exponentText && isRealNumber(column.type))
                    terms << QStringLiteral("(%1 <> 0 AND (ABS(%1) < 0.0001 OR ABS(%1) >= 1e15))").arg(name);
            }
        } else {
            return std::nullopt;
        }
    }
    condition.sql = terms.isEmpty() ? QStringLiteral("1 = 0") : QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return condition;
}
