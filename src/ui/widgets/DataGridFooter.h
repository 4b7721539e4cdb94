#pragma once
#include <QHash>
#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;
class QHeaderView;

// The totals row under a grid: one text per column, drawn under that column's header section
// so it follows widths, moves, hidden columns and horizontal scrolling of the view it follows.
class DataGridFooter : public QWidget
{
    Q_OBJECT
public:
    explicit DataGridFooter(QWidget *parent = nullptr);
    // The view (table or group tree) whose columns the footer lines up with.
    void follow(QAbstractScrollArea *view, QHeaderView *header);

    struct Cell
    {
        QString text;
        Qt::Alignment alignment = Qt::AlignRight;
    };
    void setCells(const QHash<int, Cell> &cellsByLogicalColumn);
    QString text(int logicalColumn) const { return m_cells.value(logicalColumn).text; }
    QSize sizeHint() const override;
    // The column width a cell needs to show text whole.
    static int cellWidthFor(const QFontMetrics &metrics, const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    // The column's cell in this widget's coordinates; empty when hidden or not followed.
    QRect cellRect(int logicalColumn) const;
    QHeaderView *header() const { return m_header; }

private:
    QPointer<QAbstractScrollArea> m_view;
    QPointer<QHeaderView> m_header;
    QList<QMetaObject::Connection> m_connections;
    QHash<int, Cell> m_cells;
};
