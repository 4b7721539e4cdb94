/*
 * Turns a grid's query into text rows and paints a PrintTable onto A4 pages. gridRows fetches
 * every row and picks the requested fields. paintTable sizes the columns to their widest text,
 * scaled to fill the page width, then draws the title and header lines and repeats the caption row
 * on each page. It breaks pages before the bottom two row heights and numbers every page.
 * previewTable calls paintTable each time the preview dialog asks for pages.
 */
#include "TablePrint.h"
#include "DataGrid.h"
#include <QFontMetrics>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>

namespace {
// Matches an optional minus, digits with thousands commas and an optional decimal part, such as
// "-1,234.50"; "1e5" or ".5" do not match, so they stay left-aligned.
bool looksNumeric(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9,]+(\\.[0-9]+)?$"));
    return number.match(text.trimmed()).hasMatch();
}
}

QList<QStringList> gridRows(DataGrid &grid, const QStringList &fields)
{
    QueryModel *model = grid.model();
    QList<QStringList> rows;
    if (!model)
        return rows;
    // The model fetches rows in batches; without this loop only the rows fetched so far would be
    // printed.
    while (model->canFetchMore())
        model->fetchMore();
    QList<int> columns;
    // An empty field maps to -1, which the row loop turns into the 1-based row number, so row 0
    // prints "1".
    for (const QString &field : fields)
        columns << (field.isEmpty() ? -1 : model->columnOf(field));
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column : std::as_const(columns))
            cells << (column < 0 ? QString::number(row + 1) : model->data(model->index(row, column)).toString());
        rows << cells;
    }
    return rows;
}

int paintTable(QPagedPaintDevice &device, const PrintTable &table)
{
    // Page size, orientation and 12 mm margins are set before the painter is created, so the
    // painter works on a page with this layout.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     table.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                                     QPageLayout::Millimeter));
    QPainter painter(&device);
    const QRect page = painter.viewport();
    QFont body = painter.font();
    body.setPointSizeF(9);
    QFont heading = body;
    heading.setPointSizeF(16);
    heading.setBold(true);
    painter.setFont(body);
    const QFontMetrics metrics(body, &device);
    // Rows are one and a half line heights tall; for example, a font height of 20 gives 30-unit
    // rows.
    const int rowHeight = metrics.height() * 3 / 2;
    const int columns = int(table.captions.size());
    // Column widths in proportion to their widest text, at least the caption.
    QList<int> widths(columns, 0);
    // Each width is the cell's text width plus 8 units of padding; cells beyond the caption count
    // are ignored, and a shorter row leaves the remaining widths unchanged.
    auto measure = [&](const QStringList &cells) {
        for (int c = 0; c < columns && c < cells.size(); ++c)
            widths[c] = qMax(widths[c], metrics.horizontalAdvance(cells.at(c)) + 8);
    };
    measure(table.captions);
    for (const QStringList &row : table.rows)
        measure(row);
    measure(table.totalRow);
    int total = 0;
    for (int w : widths)
        total += w;
    // Scales every width so the columns fill the page width: widths 100 and 300 on a 2000-wide
    // page become 500 and 1500. A table wider than the page shrinks in the same way.
    const double scale = total > 0 ? double(page.width()) / total : 1;
    for (int &w : widths)
        w = int(w * scale);

    int pageNumber = 1;
    int y = 0;
    // Draws one boxed row at y and moves y down one row; cells missing from a short row print
    // empty. Numeric-looking text is right-aligned, except in bold rows such as captions and
    // totals.
    auto drawRow = [&](const QStringList &cells, bool bold) {
        QFont f = body;
        f.setBold(bold);
        painter.setFont(f);
        int x = 0;
        for (int c = 0; c < columns; ++c) {
            const QRect cell(x, y, widths[c], rowHeight);
            painter.drawRect(cell);
            const QString text = cells.value(c);
            painter.drawText(cell.adjusted(4, 0, -4, 0),
                             Qt::AlignVCenter | (looksNumeric(text) && !bold ? Qt::AlignRight : Qt::AlignLeft), text);
            x += widths[c];
        }
        y += rowHeight;
        painter.setFont(body);
    };
    auto drawPageNumber = [&] {
        painter.drawText(QRect(0, page.height() - rowHeight, page.width(), rowHeight), Qt::AlignCenter,
                         QStringLiteral("第 %1 页").arg(pageNumber));
    };
    // Only the first page gets the title and header lines; every page starts again at the top and
    // repeats the caption row.
    auto startPage = [&](bool first) {
        y = 0;
        if (first) {
            painter.setFont(heading);
            const int h = QFontMetrics(heading, &device).height() * 3 / 2;
            painter.drawText(QRect(0, 0, page.width(), h), Qt::AlignCenter, table.title);
            painter.setFont(body);
            y = h;
            for (const QString &line : table.headerLines) {
                painter.drawText(QRect(0, y, page.width(), rowHeight), Qt::AlignVCenter | Qt::AlignLeft, line);
                y += rowHeight;
            }
        }
        drawRow(table.captions, true);
    };
    // Two row heights stay free at the bottom of each page; the page number is drawn in the lowest
    // one.
    const int bottom = page.height() - 2 * rowHeight;
    startPage(true);
    // The page break is checked before each data row; the total row gets no check and follows the
    // last data row directly.
    for (const QStringList &row : table.rows) {
        if (y + rowHeight > bottom) {
            drawPageNumber();
            device.newPage();
            ++pageNumber;
            startPage(false);
        }
        drawRow(row, false);
    }
    if (!table.totalRow.isEmpty())
        drawRow(table.totalRow, true);
    // Footer lines continue on a new page when needed, without repeating the captions.
    for (const QString &line : table.footerLines) {
        if (y + rowHeight > bottom) {
            drawPageNumber();
            device.newPage();
            ++pageNumber;
            y = 0;
        }
        painter.drawText(QRect(0, y, page.width(), rowHeight), Qt::AlignVCenter | Qt::AlignLeft, line);
        y += rowHeight;
    }
    drawPageNumber();
    // pageNumber went up once for each new page, so it is the page count.
    return pageNumber;
}

void previewTable(QWidget *parent, const PrintTable &table)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(table.title);
    // exec() below runs the dialog modally within this call, so table is still alive for every
    // paint request made by reference.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&table](QPrinter *p) { paintTable(*p, table); });
    preview.resize(1000, 760);
    preview.exec();
}
