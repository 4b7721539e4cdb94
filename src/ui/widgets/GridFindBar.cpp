/*
 * Implements the find bar. It starts hidden as a child of the grid; open() shows it and focuses
 * its box, and the box's event filter turns Enter into findNext() and Escape into close().
 * findNext() searches the visible columns through matchingRow(): first the rows after the current
 * one to the end, then from the top.
 */
#include "GridFindBar.h"
#include "DataGrid.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

GridFindBar::GridFindBar(DataGrid *grid) : QWidget(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("GridFindBar"));
    auto *label = new QLabel(QStringLiteral("查找:"), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edt_GridFind"));
    m_edit->setPlaceholderText(QStringLiteral("Enter 或 Ctrl+G 查找下一个，Esc 关闭"));
    m_edit->setClearButtonEnabled(true);
    label->setBuddy(m_edit);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Lbl_GridFindStatus"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(label);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_status);
    m_edit->installEventFilter(this);
    // Only edits by the user clear the last status; text set by code leaves it.
    connect(m_edit, &QLineEdit::textEdited, m_status, &QLabel::clear);
    hide();
}

void GridFindBar::open()
{
    show();
    m_edit->setFocus(Qt::ShortcutFocusReason);
    // The old text is selected, so typing replaces it while Enter repeats the last search.
    m_edit->selectAll();
}

void GridFindBar::close()
{
    hide();
    m_status->clear();
    m_grid->view()->setFocus(Qt::OtherFocusReason);
}

bool GridFindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            findNext();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool GridFindBar::findNext()
{
    QueryModel *model = m_grid->model();
    // With nothing to look for, the bar is just opened again.
    if (m_edit->text().isEmpty() || !model) {
        open();
        return false;
    }
    const int current = m_grid->currentRow();
    int row = matchingRow(current + 1, -1);
    // The wrap pass ends after the current row, so the current row itself is found last. With 10
    // rows and row 7 current, rows 8–9 are searched, then 0–7. With no current row, the first pass
    // already covers every row.
    if (row < 0 && current >= 0)
        row = matchingRow(0, current + 1);
    if (row < 0) {
        m_status->setText(QStringLiteral("未找到"));
        return false;
    }
    m_status->clear();
    QTableView *view = m_grid->view();
    // The current column is kept; with none, the first column in shown order is used.
    const int column = view->currentIndex().isValid() ? view->currentIndex().column() : view->horizontalHeader()->logicalIndex(0);
    const QModelIndex index = model->index(row, qMax(0, column));
    view->setCurrentIndex(index);
    view->scrollTo(index);
    return true;
}

int GridFindBar::matchingRow(int from, int to) const
{
    QueryModel *model = m_grid->model();
    QList<int> columns;
    for (const QString &field : m_grid->visibleFields()) {
        // The row-number column is left out, so row numbers never match.
        if (!(model->hasRowNumberColumn() && field == QueryModel::kRowNumberField))
            columns << model->columnOf(field);
    }
    return model->findShownText(m_edit->text(), columns, from, to);
}
