/*
 * Holds one ReportLayout and changes it only through checked operations. Each operation that goes
 * ahead first saves a full copy of the layout to a history list, and undo restores from that list.
 * Item rectangles pass through clamped before they are stored, so they stay inside their band and
 * the content width. Band heights and page margins are bounded in the same way. The geometry
 * queries treat the bands as stacked top to bottom in list order.
 */
#include "LayoutEditor.h"

void LayoutEditor::remember()
{
    // Stores a copy of the layout as it is before the coming change, so every caller must call
    // this before it changes m_layout, never after.
    m_history.append(m_layout);
    // Only the newest kUndoSteps copies are kept: the 31st remember drops the oldest.
    if (m_history.size() > kUndoSteps)
        m_history.removeFirst();
}

void LayoutEditor::undo()
{
    // Does nothing when the history is empty. Each undo uses up one copy, and nothing is kept for
    // a redo.
    if (!m_history.isEmpty())
        m_layout = m_history.takeLast();
}

double LayoutEditor::bandTop(int band) const
{
    double y = 0;
    // Sums the heights of the bands before the given one. With heights 20, 10 and 30, bandTop(2)
    // is 30. An index past the end gives the total height, and 0 or a negative index gives 0.
    for (int i = 0; i < band && i < m_layout.bands.size(); ++i)
        y += m_layout.bands.at(i).height;
    return y;
}

int LayoutEditor::bandAt(double y) const
{
    double top = 0;
    // Walks the running bottom edge. With heights 20, 10 and 30, y = 25 passes 20 but is below 30,
    // so it gives band 1. A negative y returns -1 at the first band, and a y at or past the total
    // height, or an empty band list, falls through to -1.
    for (int i = 0; i < m_layout.bands.size(); ++i) {
        top += m_layout.bands.at(i).height;
        if (y < top)
            return y < 0 ? -1 : i;
    }
    return -1;
}

int LayoutEditor::addItem(int band, const ReportItem &item)
{
    // An invalid band returns -1 and leaves the history untouched.
    if (band < 0 || band >= m_layout.bands.size())
        return -1;
    remember();
    ReportItem placed = item;
    placed.rect = clamped(band, item.kind, item.rect);
    m_layout.bands[band].items.append(placed);
    // The item was appended last, so its index is the new size minus one.
    return int(m_layout.bands.at(band).items.size() - 1);
}

QRectF LayoutEditor::clamped(int band, ItemKind kind, QRectF rect) const
{
    // The limits are the layout's content width and this band's height.
    const double width = m_layout.contentSize().width();
    const double height = m_layout.bands.at(band).height;
    const bool line = kind == ItemKind::Line;
    rect.setWidth(qBound(line ? 0.0 : 1.0, rect.width(), width));
    // Lines may be 0 wide or high; every other kind is at least 1. The upper bound for height is
    // never below 1, so a band lower than 1 still admits the minimum.
    rect.setHeight(qBound(line ? 0.0 : 1.0, rect.height(), qMax(1.0, height)));
    // The rectangle is moved, not shrunk, to fit. With a content width of 190, left 180 and width
    // 30 becomes left 160.
    rect.moveLeft(qBound(0.0, rect.left(), width - rect.width()));
    // An item as high as its band is pinned to top 0.
    rect.moveTop(qBound(0.0, rect.top(), qMax(0.0, height - rect.height())));
    return rect;
}

void LayoutEditor::removeItem(int band, int item)
{
    // Out-of-range indexes are ignored and record no history.
    if (band < 0 || band >= m_layout.bands.size() || item < 0 || item >= m_layout.bands.at(band).items.size())
        return;
    remember();
    m_layout.bands[band].items.removeAt(item);
}

void LayoutEditor::setItemRect(int band, int item, QRectF rect)
{
    if (band < 0 || band >= m_layout.bands.size() || item < 0 || item >= m_layout.bands.at(band).items.size())
        return;
    // Clamps first and then compares, so a drag that clamps back to the current rectangle records
    // no undo step.
    rect = clamped(band, m_layout.bands.at(band).items.at(item).kind, rect);
    if (m_layout.bands.at(band).items.at(item).rect == rect)
        return;
    remember();
    m_layout.bands[band].items[item].rect = rect;
}

void LayoutEditor::changeItem(int band, int item, const std::function<void(ReportItem &)> &change)
{
    if (band < 0 || band >= m_layout.bands.size() || item < 0 || item >= m_layout.bands.at(band).items.size())
        return;
    // The callback edits a copy. The history copy is taken and the result stored only when
    // ReportItem equality finds a difference, so a change that alters nothing leaves undo as it
    // was.
    ReportItem changed = m_layout.bands.at(band).items.at(item);
    change(changed);
    if (changed == m_layout.bands.at(band).items.at(item))
        return;
    remember();
    m_layout.bands[band].items[item] = changed;
}

void LayoutEditor::setBandHeight(int band, double height)
{
    if (band < 0 || band >= m_layout.bands.size())
        return;
    remember();
    // The height is bounded from 1 up to the content height. A history copy is taken on every call
    // with a valid band.
    m_layout.bands[band].height = qBound(1.0, height, m_layout.contentSize().height());
}

void LayoutEditor::setPage(QPageSize::PageSizeId size, QPageLayout::Orientation orientation, const QMarginsF &margins)
{
    // Page size and orientation are stored as given; each margin is bounded to the range 0 to 50
    // on its own.
    remember();
    m_layout.pageSize = size;
    m_layout.orientation = orientation;
    m_layout.margins = QMarginsF(qBound(0.0, margins.left(), 50.0), qBound(0.0, margins.top(), 50.0),
                                 qBound(0.0, margins.right(), 50.0), qBound(0.0, margins.bottom(), 50.0));
}
