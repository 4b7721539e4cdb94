/*
 * Draws the band row. setBands() stores the bands and the model and shows the row only when there
 * are bands. spans() walks the header's columns in visual order and merges neighbouring columns of
 * one band into one rectangle, which paintEvent() outlines and labels.
 */
#include "GridColumnBands.h"
#include "GridStyle.h"
#include "data/QueryModel.h"
#include <QHeaderView>
#include <QPainter>

GridColumnBands::GridColumnBands(QWidget *parent) : DataGridFooter(parent)
{
    setObjectName(QStringLiteral("GridColumnBands"));
}

void GridColumnBands::setBands(const QList<ColumnBand> &bands, const QueryModel *model)
{
    m_bands = bands;
    m_model = model;
    setVisible(!bands.isEmpty());
    update();
}

QString GridColumnBands::captionOver(const QString &field) const
{
    for (const ColumnBand &band : m_bands) {
        // The first band listing the field wins; field names are compared without case.
        if (band.fields.contains(field, Qt::CaseInsensitive))
            return band.caption;
    }
    return {};
}

QList<QPair<QString, QRect>> GridColumnBands::spans() const
{
    QList<QPair<QString, QRect>> result;
    if (!m_model || !header())
        return result;
    // Visual order, so a band whose columns the user moved apart is drawn over each run.
    const ColumnBand *open = nullptr;
    for (int visual = 0; visual < header()->count(); ++visual) {
        const int logical = header()->logicalIndex(visual);
        const QRect cell = cellRect(logical);
        // Hidden columns give an empty rectangle and are skipped without ending the open run, so a
        // hidden column inside a band does not split it.
        if (cell.isEmpty())
            continue;
        const QString field = m_model->fieldName(logical);
        const ColumnBand *band = nullptr;
        // When several bands list the field, the last one is used here.
        for (const ColumnBand &b : m_bands) {
            if (b.fields.contains(field, Qt::CaseInsensitive))
                band = &b;
        }
        // Neighbouring columns of one band widen the last span. A column in no band sets open to
        // null, so bands X, X, none, X give two X spans.
        if (band && band == open)
            result.last().second = result.last().second.united(cell);
        else if (band)
            result.append({band->caption, cell});
        open = band;
    }
    return result;
}

void GridColumnBands::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The whole row gets the header colour, with a line along its bottom.
    painter.fillRect(rect(), GridStyle::headerColor());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width(), height() - 1);
    for (const auto &[caption, span] : spans()) {
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(span.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(span, Qt::AlignCenter, caption);
    }
}
