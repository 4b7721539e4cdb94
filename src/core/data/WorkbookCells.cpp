/*
 * Converts the QVariant cells a workbook reader yields into text and numbers, tests them for
 * emptiness, turns serial numbers into date values, and names cell positions for messages.
 * workbookCellNumber relies on workbookCellIsEmpty and parsePlainNumber, and workbookCellText
 * relies on the program's fixed date formats. workbookIsDateFormat lets a caller tell that a
 * numeric cell holds a date, and workbookSerialToDate then turns the number into one.
 */
#include "WorkbookCells.h"
#include "NumberEntry.h"
#include "TextHelpers.h"
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

QString workbookColumnLetters(int column)
{
    QString letters;
    // The letters count from 1 with no zero digit, hence the n - 1 steps. Column 27 gives n = 28:
    // (27 % 26) = 1 gives 'B', then n = 1 gives 'A', so the result is "AB". A negative column
    // gives empty text.
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QString workbookCellPlace(int row, int column)
{
    return QStringLiteral("第 %1 行 %2 列").arg(row).arg(workbookColumnLetters(column));
}

QString workbookCellText(const QVariant &cell)
{
    if (!cell.isValid() || cell.isNull())
        return {};
    switch (cell.typeId()) {
    case QMetaType::Double: {
        const double v = cell.toDouble();
        // Whole values below 1e15 are printed as integers, so long numbers keep every digit with
        // no exponent. Larger or fractional values use 15 significant digits.
        if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
            return QString::number(qint64(v));
        return QString::number(v, 'g', 15);
    }
    case QMetaType::Bool:
        return cell.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QDate:
        return formatDate(cell.toDate());
    case QMetaType::QTime:
        return formatTime(cell.toTime());
    case QMetaType::QDateTime:
        return formatDateTime(cell.toDateTime());
    default:
        return cell.toString();
    }
}

double workbookCellNumber(const QVariant &cell, bool *ok)
{
    *ok = true;
    // An empty cell counts as a valid 0, so ok stays true.
    if (workbookCellIsEmpty(cell))
        return 0;
    switch (cell.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    // A boolean cell converts to 1 or 0.
    case QMetaType::Bool: {
        const double v = cell.toDouble();
        // NaN and infinity leave the switch and end with ok false.
        if (std::isfinite(v))
            return v;
        break;
    }
    case QMetaType::QString:
        if (const std::optional<double> v = parsePlainNumber(cell.toString()))
            return *v;
        break;
    default:
        break;
    }
    *ok = false;
    return 0;
}

bool workbookCellIsEmpty(const QVariant &cell)
{
    if (!cell.isValid() || cell.isNull())
        return true;
    return cell.typeId() == QMetaType::QString && cell.toString().trimmed().isEmpty();
}

QVariant workbookSerialToDate(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)    // beyond 9999-12-31
        return {};
    // Rounding to the nearest second comes before the day split. Serial 1.5 gives 129600 seconds:
    // day 1 and second 43200 of the day, that is 12:00:00.
    const qint64 seconds = qint64(std::llround(serial * 86400.0));
    qint64 days = seconds / 86400;
    const int secondOfDay = int(seconds % 86400);
    // In the 1900 system a serial below 1 has no date part, so only the time is returned.
    if (!date1904 && days < 1)
        return QTime(0, 0).addSecs(secondOfDay);
    QDate date;
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else
        date = QDate(1899, 12, days < 60 ? 31 : 30).addDays(days);    // serial 60 is the phantom 1900-02-29
    if (secondOfDay == 0)
        return date;
    return QDateTime(date, QTime(0, 0).addSecs(secondOfDay));
}

bool workbookIsDateFormat(int numFmtId, const QString &formatCode)
{
    if ((numFmtId >= 14 && numFmtId <= 22) || (numFmtId >= 27 && numFmtId <= 36) || (numFmtId >= 45 && numFmtId <= 47)
        || (numFmtId >= 50 && numFmtId <= 58))
        return true;
    // Empty and "General" formats never show dates.
    if (formatCode.isEmpty() || formatCode.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return false;
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode.at(i);
        // Text inside double quotes is literal and cannot make the format a date: "\"days\" 0" is
        // not a date format.
        if (quoted) {
            quoted = c != u'"';
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u'[') {
            ++bracket;
        } else if (c == u']') {
            bracket = qMax(0, bracket - 1);
        } else if (bracket > 0) {
            continue;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;    // the next character is shown as it is
        } else {
            // The first d, m, y, h or s outside these cases settles it: "yyyy/mm/dd" is a date
            // format, "0.00" is not.
            switch (c.toLower().unicode()) {
            case u'd': case u'm': case u'y': case u'h': case u's':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}
