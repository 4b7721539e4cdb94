#pragma once
#include <QString>
#include <QVariant>

// Helpers around the cell values a WorkbookReader returns (see WorkbookReader.h for the types).

// The column letters of a 0-based column: 0 → "A", 25 → "Z", 26 → "AA".
QString workbookColumnLetters(int column);
// Where a cell sits, for messages: "第 5 行 C 列" (row 1-based as the sheet shows it).
QString workbookCellPlace(int row, int column);

// A cell as text: numbers without exponent or grouping and integral numbers without decimals
// (a phone number 13800138000 stays "13800138000"), dates "yyyy-MM-dd", date-times
// "yyyy-MM-dd HH:mm:ss", times "HH:mm:ss", booleans "TRUE"/"FALSE", an empty cell "".
QString workbookCellText(const QVariant &cell);
// A cell as a number: a number cell, a boolean (1 or 0), or text that reads as a plain decimal
// number (parsePlainNumber: blanks around it ignored, "1,234.5" accepted, no exponent). Empty cells give ok = true and 0; anything else,
// and any value that is not finite (NaN, infinity), ok = false.
double workbookCellNumber(const QVariant &cell, bool *ok);
// True for an invalid/null cell and for text of blanks only.
bool workbookCellIsEmpty(const QVariant &cell);

// Spreadsheet serial day numbers: the 1900 system counts 1 = 1900-01-01 and keeps the phantom
// 1900-02-29 (serial 60); the 1904 system counts 0 = 1904-01-01. Whole serials give a QDate,
// fractions of a day a QDateTime (to the second), serials below 1 a QTime (1900 system).
QVariant workbookSerialToDate(double serial, bool date1904 = false);
// Whether a number format shows a date or time: the built-in format ids for dates and times
// (14-22, 27-36, 45-47, 50-58) or a custom code with d, m, y, h or s outside quotes, escapes
// and [...] sections.
bool workbookIsDateFormat(int numFmtId, const QString &formatCode);
