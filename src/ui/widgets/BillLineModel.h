#pragma once
#include "app/AppContext.h"
#include "data/NumberEntry.h"
#include "documents/BillLine.h"
#include <QAbstractTableModel>
#include <QHash>
#include <functional>

// One column of a bill's line grid, by field name ("GoodsName", "Amount", "StorageID" …).
struct BillColumn
{
    QString field;
    QString caption;
    bool editable = true;
};

// The lines of an open bill, held in memory until the bill is saved. Quantities must be > 0 and
// prices >= 0 with at most the configured decimals, within the program's number bounds: other
// input is refused in the cell.
// A production date fills the expiry date from the goods's shelf life.
class BillLineModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int RawValueRole = Qt::UserRole;

    BillLineModel(QList<BillColumn> columns, const DecimalSettings &decimals, QObject *parent = nullptr);

    void setLines(QList<BillLine> lines);
    const QList<BillLine> &lines() const { return m_lines; }
    BillLine line(int row) const { return m_lines.value(row); }
    void setLine(int row, const BillLine &line);
    // Appends; returns the new row.
    int appendLine(const BillLine &line);
    void removeLine(int row);
    // Adds amount to the line of the same goods and storage, or appends the line; returns its row.
    int mergeLine(const BillLine &line);

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    void setStorageNames(const QHash<int, QString> &names) { m_storageNames = names; }
    // Shelf life (days) of a goods, for the expiry date; current stock of a goods, for 已有库存.
    void setShelfLife(std::function<int(int goodsId)> shelfLife) { m_shelfLife = std::move(shelfLife); }
    void setStockTotal(std::function<double(int goodsId)> stockTotal) { m_stockTotal = std::move(stockTotal); }
    // A kind's read-only column computed from the line (a difference, a value); an invalid
    // QVariant shows empty. Summed like the stored columns.
    void setDerivedField(const QString &field, std::function<QVariant(const BillLine &)> value)
    {
        m_derived.insert(field, std::move(value));
    }

    int columnOf(const QString &field) const;
    QString fieldOf(int column) const { return m_columns.value(column).field; }
    bool isColumnEditable(int column) const { return m_columns.value(column).editable; }
    const DecimalSettings &decimals() const { return m_decimals; }
    double sum(const QString &field) const;
    // Decimals a numeric field is typed with; -1 for other fields.
    int decimalsOf(const QString &field) const;
    // What a numeric field accepts: its decimals, the bounds of its kind (quantity, price, money),
    // 数量 above 0 and the others not below 0.
    NumberRule ruleOf(const QString &field) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    static bool isGoodsField(const QString &field);

signals:
    // Any change of the lines by the user or the screen (unsaved changes, totals).
    void linesEdited();
    // Reading a value for a cell failed (已有库存 from the database); the cell stays empty. data()
    // never throws, so the view painting it is not torn down.
    void readFailed(const QString &message) const;

private:
    QVariant rawValue(const BillLine &line, const QString &field) const;
    bool setValue(BillLine &line, const QString &field, const QVariant &value);
    // A number for field (a double, or text read as a plain number) that passes its rule.
    std::optional<double> readNumber(const QString &field, const QVariant &value) const;
    void changed(int row);

    QList<BillColumn> m_columns;
    DecimalSettings m_decimals;
    QList<BillLine> m_lines;
    bool m_readOnly = false;
    QHash<int, QString> m_storageNames;
    std::function<int(int)> m_shelfLife;
    std::function<double(int)> m_stockTotal;
    QHash<QString, std::function<QVariant(const BillLine &)>> m_derived;
    mutable QHash<int, QVariant> m_stockCache;    // empty for a goods whose stock could not be read
};

