/*
 * Draws a one-line totals strip whose cells line up under the header sections of another view.
 * follow() binds the strip to a view and its header and repaints on any column or scroll change.
 * setCells() stores texts keyed by logical column. paintEvent() asks cellRect() where each logical
 * column sits right now, so nothing about positions is cached. Until follow() has been called, or
 * after the followed view is destroyed, every cell rect is empty and nothing but the background is
 * drawn.
 */
#include "DataGridFooter.h"
#include "GridStyle.h"
#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

DataGridFooter::DataGridFooter(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DataGridFooter"));
}

void DataGridFooter::follow(QAbstractScrollArea *view, QHeaderView *header)
{
    // Drops the signals of a previously followed view, so only the new view's changes trigger
    // repaints.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_view = view;
    m_header = header;
    // Section resizes, moves, header geometry changes and horizontal scrolling all just schedule a
    // repaint, because cellRect() recomputes every position at paint time.
    const auto repaint = [this] { update(); };
    m_connections << connect(header, &QHeaderView::sectionResized, this, repaint)
                  << connect(header, &QHeaderView::sectionMoved, this, repaint)
                  << connect(header, &QHeaderView::geometriesChanged, this, repaint)
                  << connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    update();
}

void DataGridFooter::setCells(const QHash<int, Cell> &cellsByLogicalColumn)
{
    // Keys are logical columns, so a column the user drags elsewhere keeps its text.
    m_cells = cellsByLogicalColumn;
    update();
}

namespace {
constexpr int kCellPadding = 4;    // on each side of a cell's text
}

int DataGridFooter::cellWidthFor(const QFontMetrics &metrics, const QString &text)
{
    // Padding on both sides plus 2 pixels; e.g. text 50 px wide needs 50 + 8 + 2 = 60.
    return metrics.horizontalAdvance(text) + 2 * kCellPadding + 2;
}

QSize DataGridFooter::sizeHint() const
{
    return {100, fontMetrics().height() + 8};
}

void DataGridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), GridStyle::headerColor());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);
    painter.setPen(palette().color(QPalette::WindowText));
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        const QRect cell = cellRect(it.key());
        // Hidden, out-of-range or unfollowed columns give an empty rect and are skipped.
        if (cell.isEmpty())
            continue;
        painter.save();
        // Clipping to the cell keeps long text from running into the neighbouring column.
        painter.setClipRect(cell);
        painter.drawText(cell.adjusted(kCellPadding, 0, -kCellPadding, 0), Qt::AlignVCenter | it.value().alignment, it.value().text);
        painter.restore();
    }
}

QRect DataGridFooter::cellRect(int logical) const
{
    // m_view and m_header are QPointers, so a destroyed view or header shows up here as null.
    if (!m_view || !m_header || logical < 0 || logical >= m_header->count() || m_header->isSectionHidden(logical))
        return {};
    // The viewport's left edge in this widget's coordinates.
    const int origin = m_view->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    // sectionViewportPosition already includes horizontal scrolling, so a column scrolled off to
    // the left gets a negative x.
    return {origin + m_header->sectionViewportPosition(logical), 0, m_header->sectionSize(logical), height()};
}
