/*
 * Keeps, per workbook column, the number of the import field it fills, with 0 for a column left
 * out. A new mapping starts with every column at 0, byCaption fills it from the captions, and
 * setFieldNumber changes single columns. columnFor answers the reverse question that an import row
 * asks.
 */
#include "WorkbookMapping.h"

FieldMapping::FieldMapping(QStringList captions, QList<ImportField> fields)
    : m_captions(std::move(captions)), m_fields(std::move(fields)), m_numbers(m_captions.size(), 0)
{
}

FieldMapping FieldMapping::byCaption(const QStringList &captions, const QList<ImportField> &fields)
{
    FieldMapping mapping(captions, fields);
    for (int column = 0; column < mapping.columnCount(); ++column) {
        const QString caption = captions.at(column).trimmed();
        for (const ImportField &f : fields) {
            // Only the column caption is trimmed; field captions are compared as stored, and the
            // first field with that caption wins.
            if (f.caption == caption) {
                mapping.m_numbers[column] = f.number;
                break;
            }
        }
    }
    return mapping;
}

void FieldMapping::setFieldNumber(int column, int number)
{
    if (column < 0 || column >= columnCount() || (number != 0 && !field(number)))
        return;
    m_numbers[column] = number;
}

const ImportField *FieldMapping::field(int number) const
{
    for (const ImportField &f : m_fields) {
        if (f.number == number)
            return &f;
    }
    return nullptr;
}

QString FieldMapping::fieldCaption(int number) const
{
    const ImportField *f = field(number);
    // Any number the table lacks, not only 0, shows as the not-imported caption.
    return f ? f->caption : kNotImportedCaption;
}

int FieldMapping::columnFor(int number) const
{
    if (number == 0)
        return -1;
    // Scanning from the right makes the last column win: with columns 1 and 4 both set to field 2,
    // the answer is 4.
    for (int column = columnCount() - 1; column >= 0; --column) {
        if (m_numbers.at(column) == number)
            return column;
    }
    return -1;
}

int FieldMapping::columnFor(const QString &fieldName) const
{
    for (const ImportField &f : m_fields) {
        if (f.field.compare(fieldName, Qt::CaseInsensitive) == 0)
            return columnFor(f.number);
    }
    return -1;
}

bool FieldMapping::anyMapped() const
{
    for (const int number : m_numbers) {
        if (number != 0)
            return true;
    }
    return false;
}
