#pragma once
#include "ReportLayout.h"
#include <functional>

// The editing operations of the layout designer, with undo of the last steps. The designer
// window only shows the layout and calls these.
class LayoutEditor
{
public:
    static constexpr int kUndoSteps = 30;

    explicit LayoutEditor(ReportLayout layout) : m_layout(std::move(layout)) {}
    const ReportLayout &layout() const { return m_layout; }
    bool canUndo() const { return !m_history.isEmpty(); }
    void undo();

    // Band index of the band at y mm from the top of the stacked bands (as the designer draws
    // them), -1 when below the last one.
    int bandAt(double y) const;
    double bandTop(int band) const;

    // A new item in a band; returns its index.
    int addItem(int band, const ReportItem &item);
    void removeItem(int band, int item);
    // Moves and resizes; the rectangle is kept inside the band and at least 1 mm wide and high
    // (lines may be 0 high).
    void setItemRect(int band, int item, QRectF rect);
    void changeItem(int band, int item, const std::function<void(ReportItem &)> &change);
    void setBandHeight(int band, double height);
    void setPage(QPageSize::PageSizeId size, QPageLayout::Orientation orientation, const QMarginsF &margins);

private:
    void remember();
    QRectF clamped(int band, ItemKind kind, QRectF rect) const;
    ReportLayout m_layout;
    QList<ReportLayout> m_history;
};
