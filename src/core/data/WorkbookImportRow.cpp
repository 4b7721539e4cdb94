/*
 * Reads typed values for one row of a workbook import. Each getter maps a field name to a column
 * through m_mapping and reads that cell from m_reader. A bad value throws RuleError, whose message
 * starts with the cell's place and its column caption. Unmapped fields read as empty text or an
 * invalid date, or as a null number in optionalNumber. The helpers at the end build the messages
 * for a failed or cancelled import.
 */
#include "WorkbookImportRow.h"
#include "TextHelpers.h"
#include "WorkbookCells.h"

QString WorkbookImportRow::text(const QString &field, int maxLength, bool required) const
{
    const int column = m_mapping.columnFor(field);
    if (column < 0)
        return {};
    const QString value = workbookCellText(m_reader.value(column)).trimmed();
    if (required && value.isEmpty())
        fail(column, QStringLiteral("是空的，不能导入。"));
    // Length is counted in code points, so a character outside the Basic Multilingual Plane counts
    // once.
    const qsizetype length = value.toUcs4().size();
    if (maxLength > 0 && length > maxLength)
        fail(column, QStringLiteral("有 %1 个字，最多只能有 %2 个字。").arg(length).arg(maxLength));
    return value;
}

double WorkbookImportRow::number(const QString &field, const NumberRule &rule) const
{
    // A blank or unmapped cell gives a null double, which converts to 0.
    return optionalNumber(field, rule).toDouble();
}

QVariant WorkbookImportRow::optionalNumber(const QString &field, const NumberRule &rule) const
{
    const int column = m_mapping.columnFor(field);
    const QVariant cell = column < 0 ? QVariant() : m_reader.value(column);
    if (workbookCellIsEmpty(cell))
        return QVariant(QMetaType(QMetaType::Double));
    bool ok = false;
    const double value = workbookCellNumber(cell, &ok);
    if (!ok)
        fail(column, QStringLiteral("“%1”不是数字。").arg(workbookCellText(cell)));
    const QString problem = numberProblem(value, rule);
    if (!problem.isEmpty())
        fail(column, QStringLiteral("“%1”%2").arg(workbookCellText(cell), problem));
    return value;
}

QDate WorkbookImportRow::date(const QString &field) const
{
    const int column = m_mapping.columnFor(field);
    if (column < 0)
        return {};
    const QVariant cell = m_reader.value(column);
    // Date and date-time cells are used directly, keeping only the date part.
    if (cell.metaType().id() == QMetaType::QDate)
        return cell.toDate();
    if (cell.metaType().id() == QMetaType::QDateTime)
        return cell.toDateTime().date();
    const QString text = workbookCellText(cell).trimmed();
    if (text.isEmpty())
        return {};
    // Text is accepted either as a full date-time or as a bare date.
    const QDateTime value = parseDateTime(text);
    if (!value.isValid())
        fail(column, QStringLiteral("“%1”不是日期（年-月-日）。").arg(text));
    return value.date();
}

void WorkbookImportRow::refuse(const QString &field, const QString &problem) const
{
    // An unmapped field (-1) is reported at column 0, which shows as "A".
    fail(qMax(m_mapping.columnFor(field), 0), problem);
}

void WorkbookImportRow::fail(int column, const QString &problem) const
{
    throw RuleError(importCellPlace(m_mapping, m_reader.rowNumber(), column) + problem);
}

QString importCellPlace(const FieldMapping &mapping, int row, int column)
{
    // value() gives an empty caption for a column the mapping has no caption for.
    return QStringLiteral("%1（%2）").arg(workbookCellPlace(row, column), mapping.captions().value(column).trimmed());
}

QString importFailedMessage(const QString &reason)
{
    return QStringLiteral("导入出错：%1\n没有导入任何数据。").arg(reason);
}

QString importCancelledMessage()
{
    return QStringLiteral("导入已取消，没有导入任何数据。");
}
