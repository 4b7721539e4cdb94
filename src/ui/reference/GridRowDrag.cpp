/*
 * Watches a grid's viewport so its selected rows can be dragged. A plain left press records the
 * row and the position. A press on a row inside a selection of several is swallowed, so the view
 * keeps that selection. Moving past the start distance asks makeMime for the drag data and runs a
 * move drag. Releasing without a drag selects the pressed row, doing what the swallowed press
 * would have done.
 */
#include "GridRowDrag.h"
#include "widgets/DataGrid.h"
#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <QTableView>

GridRowDrag::GridRowDrag(DataGrid *grid, std::function<QMimeData *(const QList<int> &)> makeMime)
    : QObject(grid), m_grid(grid), m_makeMime(std::move(makeMime))
{
    // Mouse events reach the viewport rather than the view, so the filter sits there; parenting it
    // to the grid ties its lifetime to the grid.
    grid->view()->viewport()->installEventFilter(this);
}

bool GridRowDrag::eventFilter(QObject *watched, QEvent *event)
{
    QTableView *view = m_grid->view();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Each press starts clean, so state from an earlier gesture never carries over.
        m_pressRow = -1;
        m_deferred = false;
        // Other buttons and modified clicks, such as Ctrl or Shift, pass through untouched, so the
        // view's own selection handling runs as usual.
        if (mouse->button() != Qt::LeftButton || mouse->modifiers() != Qt::NoModifier)
            break;
        m_pressPos = mouse->position().toPoint();
        m_pressRow = view->rowAt(m_pressPos.y());
        const QList<int> selected = m_grid->selectedRows();
        m_deferred = m_pressRow >= 0 && selected.size() > 1 && selected.contains(m_pressRow);
        // Only the deferred case is swallowed; any other press reaches the view and selects
        // normally before a drag can start.
        return m_deferred;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_pressRow < 0 || !(mouse->buttons() & Qt::LeftButton)
            || (mouse->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            break;
        // The state is cleared before exec, which blocks until the drop, so later moves in the
        // same gesture cannot start a second drag.
        m_pressRow = -1;
        m_deferred = false;
        if (QMimeData *mime = m_makeMime(m_grid->selectedRows())) {
            auto *drag = new QDrag(view);
            drag->setMimeData(mime);
            drag->exec(Qt::MoveAction);
        }
        // The move is swallowed even when makeMime returns nullptr, so the view does not extend
        // its selection by dragging.
        return true;
    }
    case QEvent::MouseButtonRelease:
        // Only a deferred press needs replaying, because the view has already handled every other
        // press.
        if (m_deferred && m_pressRow >= 0)
            view->selectRow(m_pressRow);
        m_pressRow = -1;
        m_deferred = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
