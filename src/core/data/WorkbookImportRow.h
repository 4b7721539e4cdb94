#pragma once
#include "DbError.h"
#include "NumberEntry.h"
#include "WorkbookMapping.h"
#include "WorkbookReader.h"
#include <QDate>

// The current row of a WorkbookReader as an import wants its mapped cells. A cell that does not
// fit throws a RuleError naming the worksheet row, the column and its caption, e.g.
// "第 4 行 A 列（名称）是空的，不能导入。" — the import then rolls back (importFailedMessage).
class WorkbookImportRow
{
public:
    WorkbookImportRow(const WorkbookReader &reader, const FieldMapping &mapping) : m_reader(reader), m_mapping(mapping) {}

    bool isMapped(const QString &field) const { return m_mapping.columnFor(field) >= 0; }
    // The cell as text (numbers without exponent, dates "yyyy-MM-dd"), blanks around it removed;
    // "" when the field is not mapped. required: an empty cell throws; maxLength > 0: a longer
    // text (in characters) throws.
    QString text(const QString &field, int maxLength = 0, bool required = false) const;
    // The cell as a number (numeric text accepted); an empty cell gives 0; anything else, and a
    // number that does not pass rule (not finite, beyond its bound, sign), throws.
    double number(const QString &field, const NumberRule &rule) const;
    // The same, with an empty cell (or a field not mapped) giving a NULL number.
    QVariant optionalNumber(const QString &field, const NumberRule &rule) const;
    // The cell as a date: a date cell, or text "yyyy-MM-dd" (a time after it is dropped); an empty
    // or unmapped cell gives an invalid date; anything else throws.
    QDate date(const QString &field) const;
    // Throws the RuleError of a cell of the field that does not fit, e.g. for a name that names
    // no record: "第 4 行 B 列（往来单位）" + problem.
    [[noreturn]] void refuse(const QString &field, const QString &problem) const;

private:
    [[noreturn]] void fail(int column, const QString &problem) const;

    const WorkbookReader &m_reader;
    const FieldMapping &m_mapping;
};

// Where a cell of a mapped column sits, for messages: "第 4 行 B 列（往来单位）".
QString importCellPlace(const FieldMapping &mapping, int row, int column);

// What an import stopped by a bad row or a refused file says: the reason and that nothing was
// written.
QString importFailedMessage(const QString &reason);
// What a cancelled import says.
QString importCancelledMessage();
