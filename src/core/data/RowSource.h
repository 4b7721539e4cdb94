#pragma once
#include <QStringList>
#include <QVariant>
#include <QList>

// Rows read one after the other, for writers that go through a whole result (exports, copies)
// without holding it in memory.
class RowSource
{
public:
    virtual ~RowSource() = default;
    virtual QStringList fieldNames() const = 0;
    // The number of rows when known, else -1 (progress bars).
    virtual qint64 rowCountHint() const = 0;
    // Moves to the next row; false after the last. Throws DbError when reading fails.
    virtual bool next() = 0;
    virtual QVariant value(int field) const = 0;

    // The position of a field (case-insensitive), or -1.
    int fieldIndex(const QString &name) const
    {
        const QStringList names = fieldNames();
        for (int i = 0; i < names.size(); ++i) {
            if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
};

// Rows held in memory (in-memory report results, tests).
class ListRowSource : public RowSource
{
public:
    ListRowSource(QStringList fields, QList<QVariantList> rows) : m_fields(std::move(fields)), m_rows(std::move(rows)) {}
    QStringList fieldNames() const override { return m_fields; }
    qint64 rowCountHint() const override { return m_rows.size(); }
    bool next() override { return ++m_current < m_rows.size(); }
    QVariant value(int field) const override { return m_rows.at(m_current).value(field); }
private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    qsizetype m_current = -1;
};
