/*
 * Table widget listing rows with a tick box, used to choose items by id. setRows rebuilds all
 * rows. Column 0 holds the 1-based number and keeps the row's id in its UserRole data, the check
 * column holds a user-checkable item, and the name and optional detail fill their columns. The
 * other methods read ids, ticks and names back from those items, so they depend on the column
 * layout fixed in the constructor.
 */
#include "CheckListTable.h"
#include "widgets/GridStyle.h"
#include <QHeaderView>
#include <QKeyEvent>

CheckListTable::CheckListTable(const QString &checkCaption, const QString &nameCaption, const QString &detailCaption,
                               CheckPlace place, QWidget *parent)
    : QTableWidget(parent)
    , m_checkColumn(place == CheckPlace::BeforeName ? 1 : 2)
    , m_nameColumn(place == CheckPlace::BeforeName ? 2 : 1)
    , m_hasDetail(!detailCaption.isEmpty())
{
    // The two empty captions are placeholders, overwritten by index just below. The detail caption
    // is appended as the fourth.
    QStringList headers{QStringLiteral("序号"), QString(), QString()};
    headers[m_checkColumn] = checkCaption;
    headers[m_nameColumn] = nameCaption;
    if (m_hasDetail)
        headers << detailCaption;
    setColumnCount(int(headers.size()));
    setHorizontalHeaderLabels(headers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table instead of moving from cell to cell.
    setTabKeyNavigation(false);
    horizontalHeader()->setStretchLastSection(true);
    const QColor c = GridStyle::headerColor();
    horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: rgb(%1,%2,%3); "
                                                     "border: 0px; border-right: 1px solid #b4c0d8; "
                                                     "border-bottom: 1px solid #b4c0d8; padding: 2px 4px; }")
                                          .arg(c.red()).arg(c.green()).arg(c.blue()));
}

void CheckListTable::setRows(const QList<Row> &rows)
{
    // Dropping to zero rows first discards all old items, so no stale tick or id survives even
    // when the new row count equals the old one.
    setRowCount(0);
    setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        auto *number = new QTableWidgetItem(QString::number(i + 1));
        number->setData(Qt::UserRole, rows[i].id);
        number->setTextAlignment(Qt::AlignCenter);
        setItem(i, 0, number);
        auto *check = new QTableWidgetItem;
        // Without ItemIsEditable the cell cannot be edited as text; only its check state changes,
        // by click or by Space in keyPressEvent.
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        check->setCheckState(rows[i].checked ? Qt::Checked : Qt::Unchecked);
        setItem(i, m_checkColumn, check);
        setItem(i, m_nameColumn, new QTableWidgetItem(rows[i].name));
        if (m_hasDetail)
            setItem(i, 3, new QTableWidgetItem(rows[i].detail));
    }
    resizeColumnsToContents();
    horizontalHeader()->setStretchLastSection(true);
    if (!rows.isEmpty())
        setCurrentCell(0, m_checkColumn);
}

int CheckListTable::rowId(int row) const
{
    const QTableWidgetItem *number = item(row, 0);
    // Returns -1 when the row has no number item, for example a row index out of range.
    return number ? number->data(Qt::UserRole).toInt() : -1;
}

bool CheckListTable::isChecked(int row) const
{
    const QTableWidgetItem *check = item(row, m_checkColumn);
    return check && check->checkState() == Qt::Checked;
}

void CheckListTable::setChecked(int row, bool on)
{
    if (QTableWidgetItem *check = item(row, m_checkColumn))
        check->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

int CheckListTable::rowOf(int id) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (rowId(row) == id)
            return row;
    }
    return -1;
}

QList<int> CheckListTable::checkedIds() const
{
    QList<int> ids;
    for (int row = 0; row < rowCount(); ++row) {
        if (isChecked(row))
            ids << rowId(row);
    }
    return ids;
}

QStringList CheckListTable::checkedNames() const
{
    QStringList names;
    for (int row = 0; row < rowCount(); ++row) {
        if (isChecked(row))
            names << item(row, m_nameColumn)->text();
    }
    return names;
}

void CheckListTable::keyPressEvent(QKeyEvent *event)
{
    // Space ticks the current row wherever the cursor stands in it.
    if (event->key() == Qt::Key_Space && currentRow() >= 0) {
        // The event is consumed here and not passed on, so the base class does not also react to
        // Space.
        setChecked(currentRow(), !isChecked(currentRow()));
        return;
    }
    QTableWidget::keyPressEvent(event);
}
