#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

struct DecimalSettings;

// Text checks and conversions shared by every screen and service.

// Not empty and only the characters '0' to '9'.
bool IsDigits(const QString &text);
// A plain unsigned decimal: digits with at most one inner '.', no leading zero before the point
// ("0.5", "100.5" and "105" pass; "00.5", ".5", "5." and "1.2.3" fail).
bool IsDecimalText(const QString &text);
// The empty state of a masked date edit ("-  -", "/  /") or empty text.
bool IsEmptyDate(const QString &text);
// The pieces between separators; a trailing separator gives a final empty piece, empty text one
// empty piece.
QStringList SplitText(const QString &text, const QString &separator);
// First letters of the pinyin of the level-1 GB2312 characters; ASCII is copied as it is.
QString PinyinInitials(const QString &text);
// Capital Chinese money text with every digit and its unit (1000 → 壹仟零佰零拾零圆零角零分).
// Amounts from 0 to 999,999,999,999.99; a negative amount gets the prefix "负"; larger amounts
// give empty text rather than a wrong one.
QString MoneyToChinese(double amount);

// Display format string of the grids: 0 gives ",0;-,0", 2 gives ",0.00;-,0.00".
QString NumberFormat(int decimals);
// Renders a number the way NumberFormat(decimals) shows it: "1,234.50", "-12.00".
QString formatNumber(double value, int decimals);
// Number format of exported worksheets: 0 gives "#,##0;-#,##0", 2 gives "#,##0.00;-#,##0.00".
QString ExcelNumberFormat(int decimals);

// How a numeric column is shown, chosen from its lower-cased field name.
enum class FieldFormat { None, Money, Price, Amount, Percent };    // Percent: always two decimals
// Grid rules: "totalprice"/"cost"/equals "balance"/"shouldreceive"/"shouldpay"/"gain"/"income"/
// "payout" → money; then "price" → price; then "amount"/"lowerstorage"/"topstorage" → amount.
FieldFormat GridFieldFormat(const QString &lowerFieldName);
// Spreadsheet export rules: the same, except that any name containing "balance" is money.
FieldFormat ExportFieldFormat(const QString &lowerFieldName);
// The decimals a format uses; -1 for FieldFormat::None.
int decimalsFor(FieldFormat format, const DecimalSettings &decimals);

// The fixed date and time formats of the program.
inline const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
inline const QString kTimeFormat = QStringLiteral("HH:mm:ss");
inline const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString formatDate(const QDate &date);
QString formatTime(const QTime &time);
QString formatDateTime(const QDateTime &dateTime);
// Invalid results for text that does not match the format (surrounding blanks are ignored).
QDate parseDate(const QString &text);
QTime parseTime(const QString &text);
// Accepts "yyyy-MM-dd HH:mm:ss" and a bare "yyyy-MM-dd" (midnight).
QDateTime parseDateTime(const QString &text);

// A database value as plain text: numbers without grouping (decimals >= 0 fixes the decimals),
// date/time values as "yyyy-MM-dd HH:mm:ss" ("yyyy-MM-dd" at midnight), text as it is.
QString plainText(const QVariant &value, int decimals = -1);
// A database value as a grid shows it: numbers with grouping and the given decimals (-1: as
// stored), dates as in plainText.
QString displayText(const QVariant &value, int decimals = -1);
// A date column read from SQLite arrives as "yyyy-MM-dd HH:mm:ss" text; this turns such text into
// a QDateTime so both engines give the same value. Other values are returned unchanged.
QVariant normaliseDateText(const QVariant &value);
