/*
 * Parses typed figures and checks them against a NumberRule. The checks run in a fixed order
 * (finite, sign, limit, decimals), so the first rule broken names the problem.
 */
#include "NumberEntry.h"
#include "DbError.h"
#include "TextHelpers.h"
#include "documents/BillLine.h"
#include <QRegularExpression>
#include <cmath>

std::optional<double> parsePlainNumber(const QString &text)
{
    // Comma groups must be exactly three digits: "1,234" passes, "1,5" and "12,34" fail; "12." and
    // ".5" pass.
    static const QRegularExpression plain(QStringLiteral("^[-+]?(\\d+|\\d{1,3}(,\\d{3})+)(\\.\\d*)?$|^[-+]?\\.\\d+$"));
    QString trimmed = text.trimmed();
    if (!plain.match(trimmed).hasMatch())
        return std::nullopt;
    trimmed.remove(QLatin1Char(',')).remove(QLatin1Char('+'));
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

QString numberProblem(double value, const NumberRule &rule)
{
    if (!std::isfinite(value))
        return QStringLiteral("不是有效的数字。");
    if (rule.sign == NumberRule::Positive && !(value > 0))
        return QStringLiteral("必须大于0。");
    if (rule.sign == NumberRule::NotNegative && value < 0)
        return QStringLiteral("不能小于0。");
    // The limit itself fails: under the quantity limit 1e10 is refused, while 9999999999 passes
    // this check.
    if (std::fabs(value) >= rule.limit)
        return QStringLiteral("必须小于%1。").arg(formatNumber(rule.limit, 0));
    if (rule.decimals >= 0 && !fitsDecimals(value, rule.decimals))
        return rule.decimals == 0 ? QStringLiteral("必须是整数。") : QStringLiteral("最多只能有%1位小数。").arg(rule.decimals);
    return {};
}

NumberEntry readNumberEntry(const QString &text, const NumberRule &rule)
{
    NumberEntry entry;
    if (text.trimmed().isEmpty()) {
        entry.empty = true;
        return entry;
    }
    const std::optional<double> value = parsePlainNumber(text);
    if (!value) {
        entry.problem = QStringLiteral("“%1”不是数字。").arg(text.trimmed());
        return entry;
    }
    entry.problem = numberProblem(*value, rule);
    // value is set only when no problem was found, so ok() means the text parsed and passed the
    // rule.
    if (entry.problem.isEmpty())
        entry.value = value;
    return entry;
}

double typedNumber(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    // The NaN later fails numberProblem's first check with "不是有效的数字。".
    return parsePlainNumber(text).value_or(std::nan(""));
}

void requireNumber(const QString &caption, double value, const NumberRule &rule)
{
    const QString problem = numberProblem(value, rule);
    if (!problem.isEmpty())
        throw RuleError(QStringLiteral("%1：%2").arg(caption, problem));
}
