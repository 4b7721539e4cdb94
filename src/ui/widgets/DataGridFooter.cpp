#include "DataGridFooter.h"
#include "GridStyle.h"
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

DataGridFooter::DataGridFooter(QTableView *view, QWidget *parent) : QWidget(parent), m_view(view)
{
    setObjectName(QStringLiteral("DataGridFooter"));
    QHeaderView *header = view->horizontalHeader();
    const auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void DataGridFooter::setTexts(const QHash<int, QString> &textsByLogicalColumn)
{
    m_texts = textsByLogicalColumn;
    update();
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
    const QHeaderView *header = m_view->horizontalHeader();
    // The viewport's left edge in this widget's coordinates (frame and vertical header before it).
    const int origin = m_view->viewport()->mapTo(m_view, QPoint(0, 0)).x() + m_view->x() - x();
    painter.setPen(palette().color(QPalette::WindowText));
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        const int logical = it.key();
        if (logical >= header->count() || header->isSectionHidden(logical))
            continue;
        const QRect cell(origin + header->sectionViewportPosition(logical), 0, header->sectionSize(logical), height());
        painter.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignRight, it.value());
    }
}
