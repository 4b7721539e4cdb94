/*
 * Turns mouse, key and drag input on the designer's page into calls on ReportDesigner, and draws
 * each layout item. DesignView takes text drops from DesignEntryList and passes them to dropAt in
 * millimetres. It sends arrow keys and Delete to nudge and removeSelected. Each DesignItem selects
 * itself on press, follows the mouse live while dragged, and hands its final scene rectangle to
 * commitRect on release. A zoom of 0 fits the page to the view's width and is worked out again on
 * every resize.
 */
#include "ReportDesignerView.h"
#include "ReportDesigner.h"
#include <QMouseEvent>
#include <QDragEnterEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace {
// The grip is hit within 8 px of the corner on both axes, but only a 4 px square is painted.
constexpr double kCorner = 8;    // px of the resize grip
}

DesignView::DesignView(QGraphicsScene *scene, ReportDesigner *designer) : QGraphicsView(scene), m_designer(designer)
{
    setAcceptDrops(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(QColor(0xe8, 0xe8, 0xe8));
}

void DesignView::setZoom(double factor)
{
    m_zoom = factor;
    applyZoom();
}

void DesignView::applyZoom()
{
    double factor = m_zoom;
    if (factor <= 0) {
        const double width = sceneRect().width();
        // Fit mode example: a 840 px wide scene in a 600 px viewport gives 598 / 840 ≈ 0.71. A
        // 1300 px viewport would give about 1.55, which is clamped to 1.5. An empty scene falls
        // back to 1.0.
        factor = width > 0 ? qBound(0.3, (viewport()->width() - 2) / width, 1.5) : 1.0;
    }
    setTransform(QTransform::fromScale(factor, factor));
}

void DesignView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    // Only fit mode follows the view's size; a fixed factor stays as it was set.
    if (m_zoom <= 0)
        applyZoom();
}

void DesignView::dragEnterEvent(QDragEnterEvent *event)
{
    // Any text is accepted while dragging; whether it names a known entry is decided only at the
    // drop, by dropAt.
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void DesignView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void DesignView::dropEvent(QDropEvent *event)
{
    const QPointF scene = mapToScene(event->position().toPoint());
    // Scene pixels become mm at 4 px per mm, so a drop at scene (200, 60) arrives as (50, 15).
    // When dropAt returns false the drop is left unaccepted.
    if (m_designer->dropAt(event->mimeData()->text(), scene / ReportDesigner::kPixelsPerMm))
        event->acceptProposedAction();
}

// A click beside every item ends the selection; the item's boxes then show nothing.
void DesignView::mousePressEvent(QMouseEvent *event)
{
    // itemAt returns the topmost item under the point, so a click on empty page or on any item
    // that is not a DesignItem clears the selection. The base handler still runs afterwards, so
    // items receive their own press.
    if (!dynamic_cast<DesignItem *>(itemAt(event->position().toPoint())))
        m_designer->select(-1, -1);
    QGraphicsView::mousePressEvent(event);
}

void DesignView::keyPressEvent(QKeyEvent *event)
{
    // Shift turns the arrow keys from moving into resizing. Keys not handled here go to the base
    // view, so scrolling keys keep working.
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left: m_designer->nudge(-1, 0, resize); return;
    case Qt::Key_Right: m_designer->nudge(1, 0, resize); return;
    case Qt::Key_Up: m_designer->nudge(0, -1, resize); return;
    case Qt::Key_Down: m_designer->nudge(0, 1, resize); return;
    case Qt::Key_Delete: m_designer->removeSelected(); return;
    default: QGraphicsView::keyPressEvent(event);
    }
}

DesignItem::DesignItem(ReportDesigner *designer, int band, int item, const QRectF &rect, DesignLook look)
    : QGraphicsRectItem(0, 0, rect.width(), rect.height()), m_designer(designer), m_band(band), m_item(item),
      m_look(std::move(look))
{
    // The rectangle stays local at (0, 0) while the position carries the top-left corner, so pos()
    // plus rect().size() gives the item's scene rectangle.
    setPos(rect.topLeft());
    setFlags(ItemIsMovable | ItemIsSelectable);
    setToolTip(m_look.text);
}

void DesignItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The selection is read from the designer on every paint, not from Qt's own selection flag.
    const bool selected = m_designer->selectedBand() == m_band && m_designer->selectedItem() == m_item;
    const QRectF r = rect();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Qt::black, 1));
    if (m_look.kind == ItemKind::Line) {
        // A line of at most 2 px height is drawn flat along the top edge; anything taller is drawn
        // as a diagonal.
        painter->drawLine(r.topLeft(), r.height() <= 2 ? r.topRight() : r.bottomRight());
    } else if (m_look.kind == ItemKind::Box) {
        painter->drawRect(r);
    } else {
        if (m_look.borders & BorderLeft)
            painter->drawLine(r.topLeft(), r.bottomLeft());
        if (m_look.borders & BorderTop)
            painter->drawLine(r.topLeft(), r.topRight());
        if (m_look.borders & BorderRight)
            painter->drawLine(r.topRight(), r.bottomRight());
        if (m_look.borders & BorderBottom)
            painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->save();
        painter->setClipRect(r);
        painter->setFont(m_look.font);
        painter->setPen(m_look.kind == ItemKind::Label ? Qt::black : QColor(0x1a, 0x4f, 0x8f));
        // The text is inset 3 px on each side and clipped to the item, so long text never spills
        // over its neighbours.
        painter->drawText(r.adjusted(3, 0, -3, 0), m_look.alignment, m_look.text);
        painter->restore();
    }
    // The outline shows where an unframed item ends; the selected one is drawn in blue with its grip.
    if (selected || m_look.borders == 0) {
        painter->setPen(QPen(selected ? QColor(0x1e, 0x6f, 0xd9) : QColor(0xa0, 0xa0, 0xa0), 1,
                             selected ? Qt::SolidLine : Qt::DotLine));
        painter->drawRect(r);
    }
    if (selected)
        painter->fillRect(QRectF(r.bottomRight() - QPointF(kCorner / 2, kCorner / 2), QSizeF(kCorner / 2, kCorner / 2)),
                          QColor(0x1e, 0x6f, 0xd9));
}

void DesignItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_designer->select(m_band, m_item);
    m_pressScene = event->scenePos();
    // The start rectangle and press point are kept so that every move is measured from the press,
    // not added up step by step.
    m_pressRect = QRectF(pos(), rect().size());
    const QPointF corner = rect().bottomRight();
    // Example: for a 100 × 20 item, a press at (95, 17) resizes it, while a press at (85, 17)
    // moves it.
    m_resizing = qAbs(event->pos().x() - corner.x()) < kCorner && qAbs(event->pos().y() - corner.y()) < kCorner;
    event->accept();
}

void DesignItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // Example: after a 10 px drag to the right, a move places the item 10 px right of its start,
    // and a resize makes a width of 100 become 110. Neither side of a resized item shrinks below 2
    // px.
    const QPointF delta = event->scenePos() - m_pressScene;
    if (m_resizing)
        setRect(0, 0, qMax(2.0, m_pressRect.width() + delta.x()), qMax(2.0, m_pressRect.height() + delta.y()));
    else
        setPos(m_pressRect.topLeft() + delta);
}

void DesignItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    Q_UNUSED(event);
    const QRectF now(pos(), rect().size());
    // A click without any drag commits nothing.
    if (now != m_pressRect)
        m_designer->commitRect(m_band, m_item, now);
}

QMimeData *DesignEntryList::mimeData(const QList<QListWidgetItem *> &items) const
{
    auto *data = new QMimeData;
    // Only the first selected entry's UserRole text is carried. An empty selection gives data
    // without text, which the view's drag handlers do not accept.
    if (!items.isEmpty())
        data->setText(items.first()->data(Qt::UserRole).toString());
    return data;
}
