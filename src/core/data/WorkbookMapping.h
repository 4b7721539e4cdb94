#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Which field of an import each workbook column fills. Every import has a fixed field table;
// number 0 ("不导入") is not in it and means "this column is not imported". The mapping dialog
// (MapFieldDialog) edits a FieldMapping; the command-line imports take byCaption as it is.

// One field an import can fill: its number in the import's table (> 0), the column it fills and
// the caption users see (and workbooks carry in row 1).
struct ImportField
{
    int number = 0;
    QString field;
    QString caption;
};

// Told while an import reads its rows: (done, total), here permille of the file read and 1000.
// Returning false stops the import; nothing is written then.
using ImportProgress = std::function<bool(qint64 done, qint64 total)>;

inline const QString kNotImportedCaption = QStringLiteral("不导入");

class FieldMapping
{
public:
    FieldMapping() = default;
    FieldMapping(QStringList captions, QList<ImportField> fields);

    // Each column to the field whose caption equals the column's caption (blanks around the
    // caption do not count), else 0.
    static FieldMapping byCaption(const QStringList &captions, const QList<ImportField> &fields);

    const QStringList &captions() const { return m_captions; }
    const QList<ImportField> &fields() const { return m_fields; }
    int columnCount() const { return int(m_captions.size()); }

    int fieldNumber(int column) const { return m_numbers.value(column); }
    // 0 or a number of the field table; anything else is ignored.
    void setFieldNumber(int column, int number);
    // The caption of a field number; "不导入" for 0.
    QString fieldCaption(int number) const;
    const ImportField *field(int number) const;

    // The column that fills a field (the last one when several do: later columns win), or -1.
    int columnFor(int number) const;
    int columnFor(const QString &field) const;
    bool anyMapped() const;

private:
    QStringList m_captions;
    QList<ImportField> m_fields;
    QList<int> m_numbers;
};
