#pragma once
#include "data/RowSource.h"
#include <memory>

// Rows with a row number in front: field 0 is named numberField and counts 1, 2, 3 ...; the
// other fields are those of the wrapped rows. Lists export their computed "序号" through it.
class NumberedRows : public RowSource
{
public:
    NumberedRows(std::unique_ptr<RowSource> rows, QString numberField)
        : m_rows(std::move(rows)), m_numberField(std::move(numberField)) {}
    QStringList fieldNames() const override { return QStringList{m_numberField} + m_rows->fieldNames(); }
    qint64 rowCountHint() const override { return m_rows->rowCountHint(); }
    bool next() override
    {
        if (!m_rows->next())
            return false;
        ++m_number;
        return true;
    }
    QVariant value(int field) const override { return field == 0 ? QVariant(m_number) : m_rows->value(field - 1); }
private:
    std::unique_ptr<RowSource> m_rows;
    QString m_numberField;
    qint64 m_number = 0;
};
