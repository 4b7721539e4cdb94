/*
 * Table-driven tests of the text helpers: digit and decimal checks, empty dates, splitting, pinyin
 * initials, money in Chinese capital numerals, number and field formats, and date and value texts.
 * A final database test covers DecimalSettingsStore.
 */
#include "TestDatabase.h"
#include "app/AppContext.h"
#include "data/DecimalSettingsStore.h"
#include "data/TextHelpers.h"
#include <gtest/gtest.h>
#include <limits>

namespace {

// The test literals are UTF-8 bytes, so they are decoded explicitly before comparison.
QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(TextHelpers, DigitAndDecimalChecks)
{
    struct Case { const char *text; bool digits; bool decimal; };
    // IsDigits accepts ASCII digits only, leading zeros included ("007"). IsDecimalText rejects
    // leading zeros ("007", "00.5"), signs, a bare leading or trailing point and full-width
    // digits, but it does allow spaces around the text (" 12.5 ").
    const Case cases[] = {
        {"105", true, true},       {"100", true, true},      {"0", true, true},
        {"100.5", false, true},    {"12.5", false, true},    {"0.5", false, true},
        {"00.5", false, false},    {"007", true, false},     {".5", false, false},
        {"5.", false, false},      {"1.2.3", false, false},  {"   ", false, false},
        {"", false, false},        {"1a", false, false},     {"-5", false, false},
        {" 12.5 ", false, true},   {"１２", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IsDigits(q(c.text)), c.digits) << c.text;
        EXPECT_EQ(IsDecimalText(q(c.text)), c.decimal) << c.text;
    }
}

TEST(TextHelpers, EmptyDateAndSplit)
{
    // A date whose separators hold only spaces counts as empty, as does a null string.
    EXPECT_TRUE(IsEmptyDate(QStringLiteral("-  -")));
    EXPECT_TRUE(IsEmptyDate(QStringLiteral(" /  / ")));
    EXPECT_TRUE(IsEmptyDate(QString()));
    EXPECT_FALSE(IsEmptyDate(QStringLiteral("2024-01-05")));

    // A trailing separator gives an empty last item and empty text gives one empty item; a
    // separator may be several characters long.
    EXPECT_EQ(SplitText(QStringLiteral("a,b,"), QStringLiteral(",")), (QStringList{"a", "b", ""}));
    EXPECT_EQ(SplitText(QString(), QStringLiteral(",")), QStringList{QString()});
    EXPECT_EQ(SplitText(QStringLiteral("a||b"), QStringLiteral("||")), (QStringList{"a", "b"}));
}

TEST(TextHelpers, PinyinInitials)
{
    struct Case { const char *text; const char *initials; };
    // Only level-1 GB2312 characters give an upper-case initial. ASCII letters, digits, spaces and
    // hyphens pass through unchanged, and everything else is dropped.
    const Case cases[] = {
        {"闫", "Y"},
        {"ab中国", "abZG"},
        {"阿", "A"},                 // first level-1 character
        {"座", "Z"},                 // last level-1 character
        {"张三丰 X1", "ZSF X1"},
        {"仓库A-01", "CKA-01"},
        {"亍", ""},                  // level-2 character: no initial
        {"〇【】", ""},              // symbols
        {"𠀀é", ""},                 // outside GB2312 altogether
    };
    for (const Case &c : cases)
        EXPECT_EQ(PinyinInitials(q(c.text)), q(c.initials)) << c.text;
}

TEST(TextHelpers, MoneyToChinese)
{
    struct Case { double amount; const char *text; };
    // Every unit down to 分 is written, zeros included (1000 gives 零佰零拾). Amounts round to the
    // cent: -0.004 gives zero with no sign, while -0.006 gives 负 and 壹分. 1e12 and the infinities
    // give empty text.
    const Case cases[] = {
        {1000, "壹仟零佰零拾零圆零角零分"},
        {12.5, "壹拾贰圆伍角零分"},
        {0, "零圆零角零分"},
        {0.07, "零圆零角柒分"},
        {123456789012.34, "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零佰壹拾贰圆叁角肆分"},
        {-3, "负叁圆零角零分"},
        {-0.004, "零圆零角零分"},    // rounds to nothing: no sign
        {-0.006, "负零圆零角壹分"},
        {1e12, ""},
        {std::numeric_limits<double>::infinity(), ""},
        {-std::numeric_limits<double>::infinity(), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MoneyToChinese(c.amount), q(c.text)) << c.amount;
}

TEST(TextHelpers, NumberFormats)
{
    // Each format has a positive and a negative section separated by a semicolon.
    EXPECT_EQ(NumberFormat(0), QStringLiteral(",0;-,0"));
    EXPECT_EQ(NumberFormat(2), QStringLiteral(",0.00;-,0.00"));
    EXPECT_EQ(ExcelNumberFormat(0), QStringLiteral("#,##0;-#,##0"));
    EXPECT_EQ(ExcelNumberFormat(3), QStringLiteral("#,##0.000;-#,##0.000"));

    struct Case { double value; int decimals; const char *text; };
    // Values round half up at the given decimals (0.126 → 0.13); a negative that rounds to zero
    // shows no minus (-0.001 → 0.00).
    const Case cases[] = {
        {1234.5, 2, "1,234.50"},     {-1234.5, 2, "-1,234.50"},   {999, 0, "999"},
        {1234567.891, 0, "1,234,568"}, {0.126, 2, "0.13"},        {-0.001, 2, "0.00"},
        {100000, 3, "100,000.000"},  {12, 0, "12"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatNumber(c.value, c.decimals), q(c.text)) << c.value;
}

TEST(TextHelpers, FieldFormatsByName)
{
    struct Case { const char *field; FieldFormat grid; FieldFormat exported; };
    // Matching goes by parts of the lower-case name: "cost" is tested before "price", and "price"
    // before "amount". The grid formats initbalance as nothing, while export formats it as money.
    const Case cases[] = {
        {"totalprice", FieldFormat::Money, FieldFormat::Money},
        {"unitprice", FieldFormat::Price, FieldFormat::Price},
        {"costprice", FieldFormat::Money, FieldFormat::Money},     // "cost" wins over "price"
        {"balance", FieldFormat::Money, FieldFormat::Money},
        {"initbalance", FieldFormat::None, FieldFormat::Money},    // grid needs the exact name
        {"shouldpay", FieldFormat::Money, FieldFormat::Money},
        {"realincome", FieldFormat::Money, FieldFormat::Money},
        {"stockamount", FieldFormat::Amount, FieldFormat::Amount},
        {"amountprice", FieldFormat::Price, FieldFormat::Price},   // "price" before "amount"
        {"lowerstorage", FieldFormat::Amount, FieldFormat::Amount},
        {"totalmoney", FieldFormat::None, FieldFormat::None},
        {"goodsname", FieldFormat::None, FieldFormat::None},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GridFieldFormat(q(c.field)), c.grid) << c.field;
        EXPECT_EQ(ExportFieldFormat(q(c.field)), c.exported) << c.field;
    }
    const DecimalSettings decimals{3, 4, 1};
    EXPECT_EQ(decimalsFor(FieldFormat::Amount, decimals), 3);
    EXPECT_EQ(decimalsFor(FieldFormat::Price, decimals), 4);
    EXPECT_EQ(decimalsFor(FieldFormat::Money, decimals), 1);
    // -1 means no format for decimals.
    EXPECT_EQ(decimalsFor(FieldFormat::None, decimals), -1);
}

TEST(TextHelpers, DatesAndValueTexts)
{
    const QDateTime noon(QDate(2024, 2, 29), QTime(12, 5, 9));
    EXPECT_EQ(formatDateTime(noon), QStringLiteral("2024-02-29 12:05:09"));
    EXPECT_EQ(parseDateTime(QStringLiteral(" 2024-02-29 12:05:09 ")), noon);
    // A date alone parses to the start of that day, and an impossible date such as 2023-02-29
    // gives an invalid value.
    EXPECT_EQ(parseDateTime(QStringLiteral("2024-02-29")), QDate(2024, 2, 29).startOfDay());
    EXPECT_FALSE(parseDate(QStringLiteral("2023-02-29")).isValid());
    EXPECT_FALSE(parseDate(QStringLiteral("-  -")).isValid());
    EXPECT_EQ(parseTime(QStringLiteral("23:59:58")), QTime(23, 59, 58));

    // SQLite hands dates back as text; both engines must show the same.
    EXPECT_EQ(normaliseDateText(QStringLiteral("2024-02-29 12:05:09")), QVariant(noon));
    EXPECT_EQ(normaliseDateText(QStringLiteral("2024-02-30 12:05:09")), QVariant(QStringLiteral("2024-02-30 12:05:09")));
    // A date-time at midnight prints as the date alone.
    EXPECT_EQ(plainText(QDate(2024, 1, 2).startOfDay()), QStringLiteral("2024-01-02"));
    EXPECT_EQ(plainText(noon), QStringLiteral("2024-02-29 12:05:09"));
    EXPECT_EQ(plainText(1234.5, 2), QStringLiteral("1234.50"));
    EXPECT_EQ(plainText(QVariant()), QString());
    EXPECT_EQ(displayText(1234.5, 2), QStringLiteral("1,234.50"));
    EXPECT_EQ(displayText(QStringLiteral("1234.5"), 2), QStringLiteral("1234.5"));    // text stays text
}

using DecimalSettingsStoreTest = DbTest;

TEST_F(DecimalSettingsStoreTest, LoadsSavesAndKeepsWithinRange)
{
    DecimalSettingsStore store(db());
    // A new schema starts at 2 decimals for each of the three settings.
    const DecimalSettings start = store.load();
    EXPECT_EQ(start.amount, 2);
    EXPECT_EQ(start.price, 2);
    EXPECT_EQ(start.money, 2);

    store.save(DecimalSettings{0, 4, 12});
    const DecimalSettings saved = store.load();
    EXPECT_EQ(saved.amount, 0);
    EXPECT_EQ(saved.price, 4);
    // 12 is above the limit, so it is saved as kMaxDecimals.
    EXPECT_EQ(saved.money, DecimalSettingsStore::kMaxDecimals);

    // A missing row is created again; a NULL column keeps the start value.
    db().exec(QStringLiteral("DELETE FROM DecimaLengthSet"));
    store.save(DecimalSettings{1, 1, 1});
    // save inserts the row when it is missing, and still leaves exactly one row.
    EXPECT_EQ(intValue(db().scalar(QStringLiteral("SELECT COUNT(*) FROM DecimaLengthSet"))), 1);
    db().exec(QStringLiteral("UPDATE DecimaLengthSet SET PriceLength = NULL"));
    // A NULL column loads as the start value 2, while the other columns keep what was saved.
    EXPECT_EQ(store.load().price, 2);
    EXPECT_EQ(store.load().money, 1);
}
