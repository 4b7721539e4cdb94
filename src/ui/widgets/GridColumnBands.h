#pragma once
#include "DataGridFooter.h"
#include "reports/BuiltinLayouts.h"

class QueryModel;

// The row above a grid's column headers with each band's caption drawn over the run of its
// columns, following widths, moves, hidden columns and scrolling as the footer does.
class GridColumnBands : public DataGridFooter
{
    Q_OBJECT
public:
    explicit GridColumnBands(QWidget *parent = nullptr);
    void setBands(const QList<ColumnBand> &bands, const QueryModel *model);
    // The caption drawn over the field's column; empty when it is in no band.
    QString captionOver(const QString &field) const;
    // The spans drawn: caption and rectangle, left to right.
    QList<QPair<QString, QRect>> spans() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<ColumnBand> m_bands;
    const QueryModel *m_model = nullptr;
};
