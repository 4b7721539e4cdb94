#pragma once
#include <QString>
#include <optional>

// Bounds of the figures a person or a file may enter, chosen once for the whole program. A
// quantity or a price stays below 10^10 and a line's money below 10^13: sums of many lines stay
// exact to the cent in a double and fit the money columns (19 digits, 4 decimals) of either engine.
namespace NumberLimits {
inline constexpr double kQuantity = 1e10;
inline constexpr double kPrice = 1e10;
inline constexpr double kMoney = 1e13;
// Quantities converted from a second unit are kept to the decimals the engine stores.
inline constexpr int kEngineDecimals = 8;
} // namespace NumberLimits

// What one number entry accepts: below limit in absolute value, a sign rule, at most decimals
// places (-1: any).
struct NumberRule
{
    enum Sign { AnySign, NotNegative, Positive };
    double limit = NumberLimits::kQuantity;
    Sign sign = NotNegative;
    int decimals = -1;

    static NumberRule quantity(int decimals, Sign sign = Positive) { return {NumberLimits::kQuantity, sign, decimals}; }
    static NumberRule price(int decimals) { return {NumberLimits::kPrice, NotNegative, decimals}; }
    static NumberRule money(int decimals, Sign sign = NotNegative) { return {NumberLimits::kMoney, sign, decimals}; }
};

// Reads a plain decimal number: an optional sign, digits with an optional point and decimals,
// thousands optionally grouped by commas in threes ("1,234.5"), blanks around it ignored. No
// exponent and nothing else: "1e20", "1,5", "abc", "nan" give nullopt.
std::optional<double> parsePlainNumber(const QString &text);

// Why value does not pass rule, as a sentence that follows a caption or a cell's place
// ("必须大于0。"); empty when it passes. Non-finite values never pass.
QString numberProblem(double value, const NumberRule &rule);

// A typed entry read under a rule: empty text gives empty; otherwise value, or problem
// ("“1e20”不是数字。", "必须小于10,000,000,000。" …) when it is no plain number or breaks the rule.
struct NumberEntry
{
    bool empty = false;
    std::optional<double> value;
    QString problem;
    bool ok() const { return value.has_value(); }
};
NumberEntry readNumberEntry(const QString &text, const NumberRule &rule);

// A figure typed into a plain entry: 0 when empty, NaN when it is no plain number (the service
// that checks it then names it).
double typedNumber(const QString &text);

// Throws RuleError "caption：problem" when value does not pass rule (for services that take one
// figure at a time).
void requireNumber(const QString &caption, double value, const NumberRule &rule);
