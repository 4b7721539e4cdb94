/*
 * Free-standing text checks, conversions and formatters used throughout the program. They cover
 * digit and decimal validation, splitting, pinyin initials through iconv and a range table, and
 * capital Chinese money text. They also cover grid and worksheet number formats with a renderer
 * that matches them, the choice of decimals from a field name, fixed-format date and time parsing,
 * and turning database QVariants into text. The functions share no state; the only resource is the
 * iconv handle that each PinyinInitials call opens through Gb2312Encoder and closes on return.
 * When decimals are fixed, formatNumber, plainText and displayText all drop the minus sign from a
 * value that rounds to zero.
 */
#include "TextHelpers.h"
#include "app/AppContext.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <iconv.h>

bool IsDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Only ASCII digits count; full-width or other Unicode digits fail this range check.
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool IsDecimalText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char('.')) || t.endsWith(QLatin1Char('.')))
        return false;
    const QStringList parts = t.split(QLatin1Char('.'));
    if (parts.size() > 2)
        return false;
    for (const QString &part : parts) {
        if (!IsDigits(part))
            return false;
    }
    const QString &whole = parts.first();
    // The leading-zero rule applies only to the whole part: "0.5" passes because that part is the
    // single "0", "05" fails, and the fraction may hold any zeros ("1.00").
    return whole.size() == 1 || whole.front() != QLatin1Char('0');
}

bool IsEmptyDate(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() || t == QLatin1String("-  -") || t == QLatin1String("/  /");
}

QStringList SplitText(const QString &text, const QString &separator)
{
    // An empty separator gives the whole text as one piece, instead of letting QString::split cut
    // between every character.
    if (separator.isEmpty())
        return {text};
    return text.split(separator, Qt::KeepEmptyParts);
}

namespace {

// Area-position code ranges of the level-1 GB2312 characters, ordered by pinyin.
struct InitialRange
{
    int first;
    int last;
    char letter;
};
// The ranges run one after another from 1601 to 5589 in ascending order, so at most one can match.
// Codes outside them, including the 0 that areaPosition returns on failure, get no letter. No
// range gives I, U or V.
constexpr std::array<InitialRange, 23> kInitialRanges{{
    {1601, 1636, 'A'}, {1637, 1832, 'B'}, {1833, 2077, 'C'}, {2078, 2273, 'D'}, {2274, 2301, 'E'},
    {2302, 2432, 'F'}, {2433, 2593, 'G'}, {2594, 2786, 'H'}, {2787, 3105, 'J'}, {3106, 3211, 'K'},
    {3212, 3471, 'L'}, {3472, 3634, 'M'}, {3635, 3722, 'N'}, {3723, 3729, 'O'}, {3730, 3857, 'P'},
    {3858, 4026, 'Q'}, {4027, 4085, 'R'}, {4086, 4389, 'S'}, {4390, 4557, 'T'}, {4558, 4683, 'W'},
    {4684, 4924, 'X'}, {4925, 5248, 'Y'}, {5249, 5589, 'Z'},
}};

// Converts single characters to GB2312; characters outside it fail.
class Gb2312Encoder
{
public:
    // iconv_open returns (iconv_t)-1 on failure; the destructor and areaPosition both test for
    // that value before using the handle.
    Gb2312Encoder() : m_cd(iconv_open("GB2312", "UTF-8")) {}
    ~Gb2312Encoder()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    // Copying is deleted because the destructor closes the handle, and two copies would close it
    // twice.
    Gb2312Encoder(const Gb2312Encoder &) = delete;
    Gb2312Encoder &operator=(const Gb2312Encoder &) = delete;

    // The area-position code of a two-byte GB2312 character, or 0.
    int areaPosition(char32_t codePoint)
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            return 0;
        // iconv is fed the UTF-8 bytes of this one code point.
        QByteArray in = QString::fromUcs4(&codePoint, 1).toUtf8();
        char out[8];
        char *inPtr = in.data();
        size_t inLeft = size_t(in.size());
        char *outPtr = out;
        size_t outLeft = sizeof out;
        // Calling iconv with null buffers resets the shift state, so a failed earlier character
        // cannot affect this one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // A character that GB2312 cannot encode makes iconv fail; a result that is not exactly two
        // bytes is not a double-byte character. Either case gives 0.
        if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || outPtr - out != 2)
            return 0;
        const int a = static_cast<unsigned char>(out[0]);
        const int b = static_cast<unsigned char>(out[1]);
        if (a < 160 || b < 160)
            return 0;
        // Each byte is offset by 160 to get row and cell: bytes 176 and 161 give (16 * 100) + 1 =
        // 1601, the first code of the 'A' range.
        return (a - 160) * 100 + (b - 160);
    }

private:
    iconv_t m_cd;
};

} // namespace

QString PinyinInitials(const QString &text)
{
    // The encoder lives only for this call, so each call opens and closes its own iconv handle.
    Gb2312Encoder encoder;
    QString result;
    for (char32_t cp : text.toUcs4()) {
        if (cp < 0x80) {
            result += QChar(char16_t(cp));
            continue;
        }
        if (cp == U'闫') {    // read "Yan" in names, but sorted outside the level-1 ranges
            result += QLatin1Char('Y');
            continue;
        }
        // A character whose code is 0 or lies outside every range adds nothing, so the result can
        // be shorter than the input.
        const int code = encoder.areaPosition(cp);
        for (const InitialRange &range : kInitialRanges) {
            if (code >= range.first && code <= range.last) {
                result += QLatin1Char(range.letter);
                break;
            }
        }
    }
    return result;
}

QString MoneyToChinese(double amount)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString units = QStringLiteral("分角圆拾佰仟万拾佰仟亿拾佰仟");
    // NaN and infinity give empty text.
    if (!std::isfinite(amount))
        return {};
    // Rounding to two decimals happens here, and fabs keeps the sign out of the digit walk. 1000
    // becomes "1000.00", which is read from the right.
    const QString text = QString::number(std::fabs(amount), 'f', 2);
    // A value that rounds to zero is written without a sign.
    const QString prefix = amount < 0 && text != QLatin1String("0.00") ? QStringLiteral("负") : QString();
    QString result;
    int position = 0;    // index into units: 0 is the position of 分
    // Walking right to left over "1000.00" skips the point and pairs digits with units 分, 角, 圆, 拾,
    // 佰, 仟 in turn. Each pair is prepended, which gives 壹仟零佰零拾零圆零角零分.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.'))
            continue;
        // units holds 14 entries: two decimals and twelve integer digits. A 13-digit integer part
        // reaches position 14 and the whole result becomes empty.
        if (position >= units.size())
            return {};
        result.prepend(units.at(position));
        result.prepend(digits.at(c.digitValue()));
        ++position;
    }
    return prefix + result;
}

QString NumberFormat(int decimals)
{
    // Zero and negative counts both give the integer format.
    if (decimals <= 0)
        return QStringLiteral(",0;-,0");
    const QString zeros(decimals, QLatin1Char('0'));
    return QStringLiteral(",0.") + zeros + QStringLiteral(";-,0.") + zeros;
}

// Whether a formatted number shows no digit but zeros ("0.00", "-0").
static bool isZeroText(const QString &text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
}

QString formatNumber(double value, int decimals)
{
    // Negative decimals are treated as 0.
    decimals = qMax(0, decimals);
    QString text = QString::number(std::fabs(value), 'f', decimals);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Commas go in from the right, so earlier indices stay valid. "1234567.50" has its point at 7;
    // inserting at 4 gives "1234,567.50", inserting at 1 gives "1,234,567.50", and the next index,
    // -2, stops the loop. The text comes from fabs, so no sign is counted.
    for (qsizetype i = (point < 0 ? text.size() : point) - 3; i > 0; i -= 3)
        text.insert(i, QLatin1Char(','));
    // A value that rounds to zero shows without a sign.
    return value < 0 && !isZeroText(text) ? QLatin1Char('-') + text : text;
}

QString ExcelNumberFormat(int decimals)
{
    if (decimals <= 0)
        return QStringLiteral("#,##0;-#,##0");
    const QString zeros(decimals, QLatin1Char('0'));
    return QStringLiteral("#,##0.") + zeros + QStringLiteral(";-#,##0.") + zeros;
}

namespace {

bool containsAny(const QString &name, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        if (name.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

FieldFormat fieldFormat(const QString &name, bool balanceAnywhere)
{
    // Only the export rules match "balance" inside a longer name: "openbalance" is None in a grid
    // but Money in an export.
    const bool balance = balanceAnywhere ? name.contains(QLatin1String("balance")) : name == QLatin1String("balance");
    // Money is tested before Price, so "totalprice" is money. Matching is by substring, so any
    // name containing "cost", such as "costprice", is money too.
    if (balance || containsAny(name, {"totalprice", "cost", "shouldreceive", "shouldpay", "gain", "income", "payout"}))
        return FieldFormat::Money;
    if (name.contains(QLatin1String("price")))
        return FieldFormat::Price;
    if (containsAny(name, {"amount", "lowerstorage", "topstorage"}))
        return FieldFormat::Amount;
    return FieldFormat::None;
}

} // namespace

FieldFormat GridFieldFormat(const QString &lowerFieldName)
{
    return fieldFormat(lowerFieldName, false);
}

FieldFormat ExportFieldFormat(const QString &lowerFieldName)
{
    return fieldFormat(lowerFieldName, true);
}

int decimalsFor(FieldFormat format, const DecimalSettings &decimals)
{
    switch (format) {
    case FieldFormat::Money: return decimals.money;
    case FieldFormat::Price: return decimals.price;
    case FieldFormat::Amount: return decimals.amount;
    case FieldFormat::Percent: return 2;
    case FieldFormat::None: break;
    }
    // -1 is the value plainText and displayText take as "as stored", so a None column is shown
    // unrounded.
    return -1;
}

QString formatDate(const QDate &date)
{
    return date.toString(kDateFormat);
}

QString formatTime(const QTime &time)
{
    return time.toString(kTimeFormat);
}

QString formatDateTime(const QDateTime &dateTime)
{
    return dateTime.toString(kDateTimeFormat);
}

QDate parseDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), kDateFormat);
}

QTime parseTime(const QString &text)
{
    return QTime::fromString(text.trimmed(), kTimeFormat);
}

QDateTime parseDateTime(const QString &text)
{
    const QString t = text.trimmed();
    QDateTime value = QDateTime::fromString(t, kDateTimeFormat);
    // If the full date-time form fails, a bare date is accepted and placed at the start of that
    // day in local time.
    if (!value.isValid()) {
        const QDate date = QDate::fromString(t, kDateFormat);
        if (date.isValid())
            value = date.startOfDay();
    }
    return value;
}

namespace {

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    // Bool and numeric text are not numbers here, so they pass through to toString in plainText.
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString numberText(double number)
{
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as "0.3". 'g' can still switch
    // to an exponent for very large or very small values.
    return QString::number(number, 'g', 15);
}

QString dateText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return formatDate(value.toDate());
    const QDateTime dt = value.toDateTime();
    // A date-time exactly at midnight is shown as a date only, so a stored time of 00:00:00 does
    // not appear.
    return dt.time() == QTime(0, 0) ? formatDate(dt.date()) : formatDateTime(dt);
}

bool isDate(const QVariant &value)
{
    return value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate;
}

} // namespace

QString plainText(const QVariant &value, int decimals)
{
    if (value.isNull())
        return {};
    if (isDate(value))
        return dateText(value);
    if (isNumber(value)) {
        if (decimals < 0)
            return numberText(value.toDouble());
        QString text = QString::number(value.toDouble(), 'f', decimals);
        // A value that rounds to zero shows without a sign, as on screen.
        if (text.startsWith(QLatin1Char('-')) && isZeroText(text))
            text.remove(0, 1);
        return text;
    }
    return value.toString();
}

QString displayText(const QVariant &value, int decimals)
{
    // Numbers with fixed decimals get grouping; everything else, and numbers with decimals -1,
    // fall back to plainText.
    if (!value.isNull() && isNumber(value) && decimals >= 0)
        return formatNumber(value.toDouble(), decimals);
    return plainText(value);
}

QVariant normaliseDateText(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    // A cheap shape test on length and the separators at 4, 10 and 13 keeps ordinary text from
    // being parsed. Text that has the shape but fails to parse is returned unchanged.
    if (text.size() != 19 || text.at(4) != QLatin1Char('-') || text.at(10) != QLatin1Char(' ') || text.at(13) != QLatin1Char(':'))
        return value;
    const QDateTime dt = QDateTime::fromString(text, kDateTimeFormat);
    return dt.isValid() ? QVariant(dt) : value;
}
