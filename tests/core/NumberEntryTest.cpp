/*
 * Checks how typed numbers are read and judged. parsePlainNumber accepts only plain decimal text
 * and returns nullopt for anything else. readNumberEntry applies a NumberRule and reports the
 * refusal as a message, and an empty message means the entry is accepted.
 */
#include "data/NumberEntry.h"
#include <gtest/gtest.h>
#include <cmath>

TEST(NumberEntry, OnlyPlainNumbersAreRead)
{
    struct Case { const char *text; std::optional<double> value; };
    const Case cases[] = {
        {"12.5", 12.5}, {" -5 ", -5}, {"+3", 3}, {"1,234.5", 1234.5}, {".5", 0.5}, {"5.", 5},
        {"1e20", std::nullopt}, {"1,5", std::nullopt}, {"12,34", std::nullopt}, {"abc", std::nullopt},
        {"nan", std::nullopt}, {"inf", std::nullopt}, {"0x10", std::nullopt}, {"--5", std::nullopt},
        {".", std::nullopt}, {"-", std::nullopt}, {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parsePlainNumber(QString::fromLatin1(c.text)), c.value);
    }
}

TEST(NumberEntry, EntriesAreRefusedWithTheirReason)
{
    struct Case { const char *text; NumberRule rule; QString problem; };
    // Under quantity(2) a value must be above 0 and below 1e10, with at most two decimals.
    // 9999999999.99 passes, and "1.500" passes because its trailing zeros do not count as
    // decimals.
    const NumberRule quantity = NumberRule::quantity(2);
    const Case cases[] = {
        {"1e20", quantity, QStringLiteral("“1e20”不是数字。")},
        {"-5", NumberRule::price(2), QStringLiteral("不能小于0。")},
        {"0", quantity, QStringLiteral("必须大于0。")},
        {"123456789012345678901", quantity, QStringLiteral("必须小于10,000,000,000。")},
        {"9999999999.99", quantity, QString()},
        {"1.005", quantity, QStringLiteral("最多只能有2位小数。")},
        {"1.500", quantity, QString()},
        {"2.5", NumberRule::quantity(0), QStringLiteral("必须是整数。")},
        {"99999999999999", NumberRule::money(2), QStringLiteral("必须小于10,000,000,000,000。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const NumberEntry entry = readNumberEntry(QString::fromLatin1(c.text), c.rule);
        EXPECT_EQ(entry.problem, c.problem);
        EXPECT_EQ(entry.ok(), c.problem.isEmpty());
    }
    // Text made only of spaces is flagged as empty.
    EXPECT_TRUE(readNumberEntry(QStringLiteral("  "), quantity).empty);
    // Non-finite values and 1e308 get a problem even under the AnySign rule.
    for (const double v : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e308})
        EXPECT_FALSE(numberProblem(v, NumberRule::quantity(-1, NumberRule::AnySign)).isEmpty()) << v;
}
