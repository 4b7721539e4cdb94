#pragma once
#include "ReportLayout.h"
#include <QStringList>

// One printed column of a list report.
struct ReportColumn
{
    QString field;
    QString caption;
    double width = 25;     // mm; the columns are scaled to the page width when they do not fit
    bool sum = false;      // a total in the summary band
};

// A caption over a run of columns (the grid's and the print's column headers).
struct ColumnBand
{
    QString caption;
    QStringList fields;    // adjacent columns, in their order
};

// A text item: value is the text of labels, page numbers and print times, else the field.
ReportItem layoutItem(ItemKind kind, QRectF rect, const QString &value, double size,
                      int alignment = int(Qt::AlignLeft | Qt::AlignVCenter), int borders = 0);

// Names of the labels the program fills in when printing.
inline const QString kSubTitleLabel = QStringLiteral("ppLblSubTitle");
inline const QString kTitleLabel = QStringLiteral("ppLblTitle");

// The built-in layout of list reports: the title, the subtitle label, the company (CorpName)
// and the print time on top, a framed table of the columns, "合计" with the sums at the end,
// the page number at the foot of every page. A band's caption spans its printed columns above
// their own captions.
ReportLayout TabularLayout(const QString &title, const QList<ReportColumn> &columns,
                           QPageLayout::Orientation orientation = QPageLayout::Portrait,
                           const QList<ColumnBand> &bands = {});
