#pragma once
#include "reports/ReportLayout.h"
#include <QFont>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QListWidget>

class ReportDesigner;

// The designer's page: drops from the entry list, arrow keys on the selected item.
class DesignView : public QGraphicsView
{
    Q_OBJECT
public:
    DesignView(QGraphicsScene *scene, ReportDesigner *designer);
    // factor 1 = 100 %; 0 fits the page into the width of the view (and follows its size).
    void setZoom(double factor);
    void applyZoom();
protected:
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
private:
    ReportDesigner *m_designer;
    double m_zoom = 0;
};

// How an item looks on the page: as it prints, in the item's font, alignment and frame.
struct DesignLook
{
    ItemKind kind = ItemKind::Label;
    QString text;
    QFont font;
    int alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
    int borders = 0;
};

// One layout item on the page; dragging moves it, dragging its lower-right corner resizes it.
class DesignItem : public QGraphicsRectItem
{
public:
    DesignItem(ReportDesigner *designer, int band, int item, const QRectF &rect, DesignLook look);
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
private:
    ReportDesigner *m_designer;
    int m_band, m_item;
    DesignLook m_look;
    bool m_resizing = false;
    QPointF m_pressScene;
    QRectF m_pressRect;
};

// The entries that can be dragged onto the page; each carries its kind as text.
class DesignEntryList : public QListWidget
{
    Q_OBJECT
public:
    using QListWidget::QListWidget;
protected:
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
};
