/*
 * Builds report layout items and the built-in tabular layout for list reports. layoutItem fills
 * one text item; TabularLayout scales the columns to the page width, then builds five bands in
 * order: title, column header, detail, summary and page footer. Column-header band captions and
 * summary totals are laid out at the same x positions as the detail fields, so every band lines up
 * column by column.
 */
#include "BuiltinLayouts.h"
#include "data/TextHelpers.h"

// Label, page-number and print-time items carry their value as text; every other kind takes it as
// the field to print.
ReportItem layoutItem(ItemKind kind, QRectF rect, const QString &value, double size, int alignment, int borders)
{
    ReportItem item;
    item.kind = kind;
    item.rect = rect;
    if (kind == ItemKind::Label || kind == ItemKind::PageNumber || kind == ItemKind::PrintTime)
        item.text = value;
    else
        item.field = value;
    item.fontSize = size;
    item.alignment = alignment;
    item.borders = borders;
    return item;
}

ReportLayout TabularLayout(const QString &title, const QList<ReportColumn> &columns,
                           QPageLayout::Orientation orientation, const QList<ColumnBand> &bands)
{
    ReportLayout layout;
    layout.title = title;
    layout.orientation = orientation;
    const double width = layout.contentSize().width();
    double total = 0;
    for (const ReportColumn &c : columns)
        total += c.width;
    // For example, columns of 25, 25 and 50 mm on a 190 mm content width give a scale of 1.9, so
    // they print 47.5, 47.5 and 95 mm wide; a zero total keeps their widths as given.
    const double scale = total > 0 ? width / total : 1.0;    // the table spans the page width
    const int centre = int(Qt::AlignCenter);
    const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
    const int right = int(Qt::AlignRight | Qt::AlignVCenter);

    // The title band is 22 mm high: the title fills 0–10, the subtitle 11–17, and the company name
    // and print time share the row from 17 to 22.
    ReportBand head{BandKind::Title, 22, {}, {}};
    ReportItem titleItem = layoutItem(ItemKind::Label, {0, 0, width, 10}, title, 16, centre);
    titleItem.name = kTitleLabel;
    titleItem.bold = true;
    head.items << titleItem;
    ReportItem sub = layoutItem(ItemKind::Label, {0, 11, width, 6}, QString(), 10, centre);
    sub.name = kSubTitleLabel;
    head.items << sub;
    head.items << layoutItem(ItemKind::Field, {0, 17, width / 2, 5}, QStringLiteral("CorpName"), 9, left);
    head.items << layoutItem(ItemKind::PrintTime, {width / 2, 17, width / 2, 5}, QString(), 9, right);

    const double capHeight = 7;
    // The row of band captions takes height only when bands are given, so without bands the column
    // header is 7 mm high.
    const double bandHeight = bands.isEmpty() ? 0 : 7;
    ReportBand header{BandKind::ColumnHeader, capHeight + bandHeight, {}, {}};
    // Returns the first band that lists the field, ignoring case, so a field named in two bands
    // belongs to the first one.
    const auto bandOf = [&bands](const QString &field) -> const ColumnBand * {
        for (const ColumnBand &b : bands) {
            if (b.fields.contains(field, Qt::CaseInsensitive))
                return &b;
        }
        return nullptr;
    };
    ReportBand detail{BandKind::Detail, 6, {}, {}};
    ReportBand summary{BandKind::Summary, 7, {}, {}};
    double x = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const ReportColumn &c = columns.at(i);
        const double w = c.width * scale;
        const ColumnBand *band = bandOf(c.field);
        // A band caption is placed at the start of each unbroken run of its columns; if another
        // column splits a band's fields, the caption appears once over each run.
        if (band && (i == 0 || bandOf(columns.at(i - 1).field) != band)) {
            // The band's caption over the run of its columns that starts here.
            double span = 0;
            for (int j = i; j < columns.size() && bandOf(columns.at(j).field) == band; ++j)
                span += columns.at(j).width * scale;
            ReportItem over = layoutItem(ItemKind::Label, {x, 0, span, bandHeight}, band->caption, 9, centre, BorderAll);
            over.bold = true;
            header.items << over;
        }
        // A banded column's caption sits under the band row; an unbanded one spans the full header
        // height (14 mm when bands exist), so all captions end on the same line.
        const double capTop = band ? bandHeight : 0;
        ReportItem cap = layoutItem(ItemKind::Label, {x, capTop, w, capHeight + bandHeight - capTop}, c.caption, 9, centre,
                                    BorderAll);
        cap.bold = true;
        header.items << cap;
        // A field whose lowercased name has a grid format counts as numeric and is right-aligned
        // even when it is not summed.
        const bool named = GridFieldFormat(c.field.toLower()) != FieldFormat::None;
        const bool numeric = c.sum || named;
        ReportItem value = layoutItem(ItemKind::Field, {x, 0, w, 6}, c.field, 9, numeric ? right : left, BorderAll);
        // A summed column whose name sets no decimals (TotalMoney) keeps two of its own.
        if (c.sum && !named)
            value.decimals = 2;
        detail.items << value;
        if (c.sum) {
            ReportItem sum = layoutItem(ItemKind::Field, {x, 0, w, 7}, c.field, 9, right, BorderAll);
            sum.aggregate = Aggregate::Sum;
            sum.decimals = value.decimals;
            summary.items << sum;
        } else {
            // "合计" goes only in the first column and only when that column is not summed; if
            // column 0 is summed, its total takes that cell instead.
            summary.items << layoutItem(ItemKind::Label, {x, 0, w, 7}, i == 0 ? QStringLiteral("合计") : QString(), 9,
                                  centre, BorderAll);
        }
        x += w;
    }
    ReportBand foot{BandKind::PageFooter, 8, {}, {}};
    foot.items << layoutItem(ItemKind::PageNumber, {0, 2, width, 6}, QString(), 9, centre);
    layout.bands = {head, header, detail, summary, foot};
    return layout;
}
