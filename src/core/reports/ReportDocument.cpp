/*
 * Runs a banded layout over a row source, cuts the result into pages and paints those pages. build
 * copies every row into memory and walks the rows once. It places the title, page header and
 * column header bands at each page start, a group header and footer wherever the group field's
 * value changes, a detail band per row, and a summary band at the end. It starts a new page when a
 * band would reach the page footer. Each placement records its band, its offset, a row and an
 * index into a list of sum snapshots, so paintPage can redraw any page from those records alone;
 * pageImage, print and writePdf all paint through it.
 */
#include "ReportDocument.h"
#include "PdfTextMap.h"
#include "StagedFile.h"
#include "data/DbError.h"
#include "data/TextHelpers.h"
#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QFontMetricsF>
#include <QTextLayout>

namespace {

// Used to turn the layout's millimetres into device pixels from a logical DPI, e.g. 300 dpi gives
// about 11.81 px per mm.
constexpr double kMmPerInch = 25.4;

// Only the first group band that names a field counts, so build supports a single group level; an
// empty result turns grouping off.
QString groupFieldOf(const ReportLayout &layout)
{
    for (const ReportBand &band : layout.bands) {
        if ((band.kind == BandKind::GroupHeader || band.kind == BandKind::GroupFooter) && !band.groupField.isEmpty())
            return band.groupField.toLower();
    }
    return {};
}

// Returns the first band of the kind, or -1 when the layout has none; build uses only that first
// band of each kind.
int bandIndex(const ReportLayout &layout, BandKind kind)
{
    for (int i = 0; i < layout.bands.size(); ++i) {
        if (layout.bands.at(i).kind == kind)
            return i;
    }
    return -1;
}

// Strings count only when they parse whole, so "12.5" gives 12.5 and true while "12 kg" gives
// false. Null, bool and other types give false without touching number.
bool isNumber(const QVariant &value, double &number)
{
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::Long:
        number = value.toDouble();
        return true;
    case QMetaType::QString: {
        bool ok = false;
        number = value.toString().toDouble(&ok);
        return ok;
    }
    default:
        return false;
    }
}

// Text too long for its box shows the lines that fit, the last one cut with "…", rather than
// centred lines cut through the middle by the box and drawn over the next row.
void drawFittedText(QPainter &painter, const QRectF &r, int alignment, const QString &text)
{
    // Measured on the painter's device so the fit test uses the same resolution the text is drawn
    // at.
    const QFontMetricsF metrics(painter.font(), painter.device());
    // Fast path when the wrapped text fits; the half-pixel slack absorbs rounding in the measured
    // height.
    if (metrics.boundingRect(r, alignment | Qt::TextWordWrap, text).height() <= r.height() + 0.5) {
        painter.drawText(r, alignment | Qt::TextWordWrap, text);
        return;
    }
    const double lineHeight = metrics.height();
    // Whole lines that fit, at least one even in a box shorter than a line: a 20 px box with 9 px
    // lines gives 2.
    const int fit = qMax(1, int(r.height() / lineHeight));
    QString flat = text;
    // Newlines become spaces so the layout breaks lines only by width and the remaining text stays
    // on the last, elided line.
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, painter.font(), painter.device());
    QStringList lines;
    layout.beginLayout();
    int restStart = 0;
    // Lays out all but the last line in full; restStart ends at the first character not yet
    // placed.
    while (lines.size() < fit - 1) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(r.width());
        lines << flat.mid(line.textStart(), line.textLength());
        restStart = line.textStart() + line.textLength();
    }
    layout.endLayout();
    // The last line takes all the remaining text, cut at the box width with an ellipsis.
    lines << metrics.elidedText(flat.mid(restStart), Qt::ElideRight, r.width());
    // Because each line is drawn in its own rectangle, the vertical alignment is applied by hand
    // to the whole block of lines.
    const double block = lines.size() * lineHeight;
    double top = r.top();
    if (alignment & Qt::AlignVCenter)
        top += (r.height() - block) / 2;
    else if (alignment & Qt::AlignBottom)
        top += r.height() - block;
    // Only the horizontal flags are kept, and each line is centred within its own line-high
    // rectangle.
    const int horizontal = alignment & Qt::AlignHorizontal_Mask;
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QRectF(r.left(), top + i * lineHeight, r.width(), lineHeight), horizontal | Qt::AlignVCenter,
                         lines.at(i));
}

} // namespace

QString ReportDocument::pageNumberText(const QString &pattern, int page, int pageCount)
{
    // Replaced by name: a text holding only %2 ("共 %2 页") gets the count, not the page.
    QString text = pattern.isEmpty() ? QStringLiteral("第%1页 共%2页") : pattern;
    // Replaced as plain text, so "%1/%2" for page 3 of 10 gives "3/10".
    return text.replace(QLatin1String("%1"), QString::number(page))
        .replace(QLatin1String("%2"), QString::number(pageCount));
}

std::optional<ReportDocument> ReportDocument::build(const ReportLayout &layout, RowSource &rows,
                                                    const ReportRunOptions &options, const ReportProgress &progress)
{
    ReportDocument doc;
    doc.m_layout = layout;
    doc.m_options = options;
    // Names are lower-cased so items find their fields regardless of case; when two names differ
    // only in case, the later column wins.
    const QStringList names = rows.fieldNames();
    for (int i = 0; i < names.size(); ++i)
        doc.m_fieldIndex.insert(names.at(i).toLower(), i);

    // Passed unchanged to progress as the total; its meaning is up to the row source.
    const qint64 total = rows.rowCountHint();
    while (rows.next()) {
        QVariantList values;
        values.reserve(names.size());
        for (int i = 0; i < names.size(); ++i)
            values.append(rows.value(i));
        doc.m_rows.append(values);
        // Progress is told every 200 rows, and a false answer abandons the whole build.
        if (progress && doc.m_rows.size() % 200 == 0 && !progress(doc.m_rows.size(), total))
            return std::nullopt;
    }

    // Fields summed in any band.
    QSet<QString> summed;
    // Every aggregate item, Count included, puts its field into summed, and only these fields are
    // added up per row.
    for (const ReportBand &band : layout.bands) {
        for (const ReportItem &item : band.items) {
            if (item.aggregate != Aggregate::None && !item.field.isEmpty())
                summed.insert(item.field.toLower());
        }
    }

    // Body bands must end above the page footer, which paintPage draws at the same place on every
    // page.
    const double bottom = layout.contentSize().height() -
                          (layout.band(BandKind::PageFooter) ? layout.band(BandKind::PageFooter)->height : 0);
    const int title = bandIndex(layout, BandKind::Title);
    const int pageHeader = bandIndex(layout, BandKind::PageHeader);
    const int columnHeader = bandIndex(layout, BandKind::ColumnHeader);
    const int groupHeader = bandIndex(layout, BandKind::GroupHeader);
    const int detail = bandIndex(layout, BandKind::Detail);
    const int groupFooter = bandIndex(layout, BandKind::GroupFooter);
    const int summary = bandIndex(layout, BandKind::Summary);
    const QString groupField = groupFieldOf(layout);
    // -1 when no group band names a field or the rows lack that field; then no group header or
    // footer is ever placed.
    const int groupColumn = doc.m_fieldIndex.value(groupField, -1);

    double y = 0;
    double bodyTop = 0;
    // Appends without any fit check; startPage uses it directly so the page-start bands always go
    // onto a fresh page.
    auto placeRaw = [&](int band, int row, int sums) {
        doc.m_pages.last().append(Placed{band, y, row, sums});
        y += layout.bands.at(band).height;
    };
    // The title goes only onto the first page. The page header always gets row 0, so its fields
    // show the first row on every page. bodyTop marks where body bands begin.
    auto startPage = [&] {
        doc.m_pages.append(QList<Placed>());
        y = 0;
        if (doc.m_pages.size() == 1 && title >= 0)
            placeRaw(title, doc.m_rows.isEmpty() ? -1 : 0, -1);
        if (pageHeader >= 0)
            placeRaw(pageHeader, doc.m_rows.isEmpty() ? -1 : 0, -1);
        if (columnHeader >= 0)
            placeRaw(columnHeader, -1, -1);
        bodyTop = y;
    };
    // A band that does not fit starts a new page only if the page already holds a body band, so a
    // band taller than the body area is still placed instead of breaking forever. With bottom 260
    // mm, y 255 and a 6 mm band, a new page starts.
    auto place = [&](int band, int row, int sums) {
        if (band < 0)
            return;
        if (y + layout.bands.at(band).height > bottom + 1e-6 && y > bodyTop + 1e-6)
            startPage();
        placeRaw(band, row, sums);
    };

    Sums totals, group;
    // A row always raises the count, but a field adds to its sum only when its value is numeric.
    auto add = [&](Sums &sums, const QVariantList &values) {
        ++sums.count;
        for (const QString &field : summed) {
            const int column = doc.m_fieldIndex.value(field, -1);
            double number = 0;
            if (column >= 0 && isNumber(values.at(column), number))
                sums.values[field] += number;
        }
    };
    // The sums are stored as a copy, so a footer placed now keeps its values while the running
    // totals go on growing.
    auto snapshot = [&](const Sums &sums) {
        doc.m_sums.append(sums);
        return int(doc.m_sums.size() - 1);
    };

    startPage();
    QVariant groupKey;
    for (int row = 0; row < doc.m_rows.size(); ++row) {
        const QVariantList &values = doc.m_rows.at(row);
        // Row 0 always opens a group. Each later change closes the previous group first, and that
        // footer gets row - 1 so its plain fields show the group's last row.
        if (groupColumn >= 0 && (row == 0 || values.at(groupColumn) != groupKey)) {
            if (row > 0)
                place(groupFooter, row - 1, snapshot(group));
            // Reset before the current row is added, so the new group's sums start with this row.
            group = Sums{};
            groupKey = values.at(groupColumn);
            place(groupHeader, row, -1);
        }
        add(totals, values);
        add(group, values);
        place(detail, row, -1);
    }
    // The last group is closed here because no change in the key follows it.
    if (groupColumn >= 0 && !doc.m_rows.isEmpty())
        place(groupFooter, int(doc.m_rows.size() - 1), snapshot(group));
    // The summary always gets a totals snapshot; with no rows its plain fields have no row to
    // read.
    place(summary, doc.m_rows.isEmpty() ? -1 : int(doc.m_rows.size() - 1), snapshot(totals));
    // An empty extra page that paintPage fills with the final picture.
    if (!options.finalPicture.isNull())
        doc.m_pages.append(QList<Placed>());
    return doc;
}

// The size of the whole sheet, margins included, as opposed to contentSize.
QSizeF ReportDocument::pageSizeMm() const
{
    return m_layout.pageLayout().fullRect(QPageLayout::Millimeter).size();
}

QString ReportDocument::formatValue(const QString &field, const QVariant &value, int itemDecimals,
                                    const DecimalSettings &decimals)
{
    // A null value prints empty whatever the formatting rules say.
    if (value.isNull())
        return {};
    double number = 0;
    const FieldFormat format = GridFieldFormat(field.toLower());
    // Decimals chosen by the field's name come before the item's own decimals; values that are not
    // numeric fall through to date normalising and display text.
    if (format != FieldFormat::None && isNumber(value, number))
        return formatNumber(number, decimalsFor(format, decimals));
    if (itemDecimals >= 0 && isNumber(value, number))
        return formatNumber(number, itemDecimals);
    return displayText(normaliseDateText(value));
}

QVariant ReportDocument::fieldValue(const ReportItem &item, const Placed &placed) const
{
    const QString field = item.field.toLower();
    // Aggregate items read only from a sums snapshot, so on a band placed without one (detail,
    // headers) they stay empty. A field that never summed reads as 0.
    if (item.aggregate != Aggregate::None) {
        if (placed.sums < 0)
            return {};
        const Sums &sums = m_sums.at(placed.sums);
        return item.aggregate == Aggregate::Count ? QVariant(sums.count) : QVariant(sums.values.value(field));
    }
    // Fields missing from the rows, or on a band without a row, are looked up in the run's params
    // by lower-case name.
    const int column = m_fieldIndex.value(field, -1);
    if (column >= 0 && placed.row >= 0)
        return m_rows.at(placed.row).at(column);
    return m_options.params.value(field);
}

QString ReportDocument::itemText(const ReportItem &item, const Placed &placed, int page) const
{
    switch (item.kind) {
    case ItemKind::Label:
        // A label text given for the item's name in the run options replaces the layout's text.
        return m_options.labelTexts.value(item.name, item.text);
    case ItemKind::Field:
        // Hidden fields print empty even when summed or counted.
        if (m_options.hiddenFields.contains(item.field.toLower()))
            return {};
        return formatValue(item.field, fieldValue(item, placed),
                           item.aggregate == Aggregate::Count ? 0 : item.decimals, m_options.decimals);
    case ItemKind::PageNumber:
        // page is 0-based here, and the text shows it 1-based.
        return pageNumberText(item.text, page + 1, pageCount());
    case ItemKind::PrintTime:
        return (item.text.isEmpty() ? QStringLiteral("打印时间：%1") : item.text)
            .arg(formatDateTime(m_options.printTime));
    case ItemKind::MoneyChinese: {
        double number = 0;
        return isNumber(fieldValue(item, placed), number) ? MoneyToChinese(number) : QString();
    }
    default:
        return {};
    }
}

void ReportDocument::paintItem(QPainter &painter, const ReportItem &item, const Placed &placed, int page,
                               QPointF bandOrigin, double pxPerMm) const
{
    // Item rectangles are in mm relative to the band; they are scaled to device pixels and offset
    // by the band's origin.
    const QRectF r(bandOrigin.x() + item.rect.x() * pxPerMm, bandOrigin.y() + item.rect.y() * pxPerMm,
                   item.rect.width() * pxPerMm, item.rect.height() * pxPerMm);
    // The pen is at least one device pixel wide so thin lines still show on low-resolution
    // devices; flat caps end lines exactly at the corners.
    QPen pen(Qt::black, qMax(1.0, item.lineWidth * pxPerMm));
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (item.kind) {
    case ItemKind::Line:
        painter.drawLine(r.topLeft(), r.bottomRight());
        return;
    case ItemKind::Box:
        painter.drawRect(r);
        return;
    case ItemKind::Picture: {
        QByteArray bytes = item.picture;
        // A stored picture takes precedence; only without one is the field's value read as image
        // bytes.
        if (bytes.isEmpty() && !item.field.isEmpty())
            bytes = fieldValue(item, placed).toByteArray();
        QImage image = QImage::fromData(bytes);
        if (!image.isNull()) {
            // Scaled to fit the rectangle with its proportions kept, then centred; undecodable
            // bytes draw nothing.
            const QSizeF size = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(r.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
        }
        break;
    }
    default: {
        const QString text = itemText(item, placed, page);
        if (!text.isEmpty()) {
            QFont font(item.fontFamily.isEmpty() ? m_layout.fontFamily : item.fontFamily);
            font.setPointSizeF(item.fontSize);
            font.setBold(item.bold);
            font.setItalic(item.italic);
            font.setStyleStrategy(QFont::PreferNoShaping);
            painter.setFont(font);
            // The font is set before save, so it stays after restore; only the clip is undone, and
            // it keeps text from spilling out of the box.
            painter.save();
            painter.setClipRect(r);
            // Framed text keeps 0.8 mm off its left and right edges so it does not touch the
            // frame.
            const double pad = item.borders ? 0.8 * pxPerMm : 0;
            drawFittedText(painter, r.adjusted(pad, 0, -pad, 0), item.alignment, text);
            painter.restore();
        }
        break;
    }
    }
    // Borders are drawn after the content with the item's pen; Line and Box return early and get
    // none.
    if (item.borders & BorderLeft)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (item.borders & BorderTop)
        painter.drawLine(r.topLeft(), r.topRight());
    if (item.borders & BorderRight)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (item.borders & BorderBottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

void ReportDocument::paintPage(QPainter &painter, int page, QPointF origin) const
{
    // Pages out of range paint nothing.
    if (page < 0 || page >= m_pages.size())
        return;
    // The horizontal DPI scales both axes.
    const double pxPerMm = painter.device()->logicalDpiX() / kMmPerInch;
    for (const Placed &placed : m_pages.at(page)) {
        const QPointF bandOrigin = origin + QPointF(0, placed.y * pxPerMm);
        for (const ReportItem &item : m_layout.bands.at(placed.band).items)
            paintItem(painter, item, placed, page, bandOrigin, pxPerMm);
    }
    const int footer = bandIndex(m_layout, BandKind::PageFooter);
    // The final picture is drawn on the last page only, from the content origin, scaled to fit the
    // content width and the height above the page footer.
    if (page == m_pages.size() - 1 && !m_options.finalPicture.isNull()) {
        const QSizeF content = m_layout.contentSize();
        const double height = content.height() - (footer >= 0 ? m_layout.bands.at(footer).height : 0);
        QSizeF size = QSizeF(m_options.finalPicture.size()).scaled(QSizeF(content.width(), height) * pxPerMm,
                                                                    Qt::KeepAspectRatio);
        painter.drawImage(QRectF(origin, size), m_options.finalPicture);
    }
    // The page footer is drawn on every page at the content bottom. It reads the last row and has
    // no sums, so its aggregate items are empty.
    if (footer >= 0) {
        const ReportBand &band = m_layout.bands.at(footer);
        const Placed placed{footer, m_layout.contentSize().height() - band.height,
                            m_rows.isEmpty() ? -1 : int(m_rows.size() - 1), -1};
        const QPointF bandOrigin = origin + QPointF(0, placed.y * pxPerMm);
        for (const ReportItem &item : band.items)
            paintItem(painter, item, placed, page, bandOrigin, pxPerMm);
    }
}

QImage ReportDocument::pageImage(int page, double dpi) const
{
    const QSizeF mm = pageSizeMm();
    // Pixel size comes from the sheet in mm: A4 width 210 mm at 96 dpi gives round(793.7) = 794
    // px.
    QImage image(qRound(mm.width() / kMmPerInch * dpi), qRound(mm.height() / kMmPerInch * dpi),
                 QImage::Format_RGB32);
    // Setting dots per metre makes logicalDpiX match dpi, so paintPage scales to this image's
    // resolution.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double pxPerMm = image.logicalDpiX() / kMmPerInch;
    // The image covers the whole sheet, so painting starts at the top-left margin.
    paintPage(painter, page, QPointF(m_layout.margins.left() * pxPerMm, m_layout.margins.top() * pxPerMm));
    return image;
}

bool ReportDocument::print(QPagedPaintDevice &device, int from, int to, const ReportProgress &progress) const
{
    device.setPageLayout(m_layout.pageLayout());
    // to = -1, or any page past the end, means the last page; build always makes at least one
    // page.
    if (to < 0 || to >= pageCount())
        to = pageCount() - 1;
    from = qMax(0, from);
    QPainter painter;
    // A device that cannot be painted on is reported by throwing, not by returning false.
    if (!painter.begin(&device))
        throw DbError(QStringLiteral("无法开始打印。"));
    for (int page = from; page <= to; ++page) {
        // newPage comes before each page after the first, so no blank page trails the run.
        if (page > from)
            device.newPage();
        paintPage(painter, page, QPointF(0, 0));
        // A stop ends the painter at once; pages already painted stay on the device.
        if (progress && !progress(page - from + 1, to - from + 1)) {
            painter.end();
            return false;
        }
    }
    painter.end();
    return true;
}

bool ReportDocument::isWholePdf(const QString &path)
{
    // The PDF writer does not report failed writes (a full disk); a whole file ends with its trailer.
    QFile file(path);
    // Reads the last 32 bytes, or the whole file when it is smaller; trimming ignores trailing
    // line breaks after the marker.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(qMax<qint64>(0, file.size() - 32)))
        return false;
    return file.readAll().trimmed().endsWith("%%EOF");
}

bool ReportDocument::writePdf(const QString &path, const ReportProgress &progress) const
{
    // The PDF goes to a temporary path and replaces path only on commit, so a stopped or failed
    // run leaves path untouched.
    StagedFile staged(path);
    {
        // The writer lives in its own scope, so the file is finished and closed before it is
        // checked.
        QPdfWriter writer(staged.tempPath());
        writer.setResolution(300);
        writer.setTitle(m_layout.title);
        writer.setCreator(QStringLiteral("Tessary"));
        // A stop returns false without committing.
        if (!print(writer, 0, -1, progress))
            return false;
    }
    if (!isWholePdf(staged.tempPath()))
        throw DbError(staged.writeError(QStringLiteral("磁盘已满或文件无法完整写入")));
    // A non-empty result is an error message, thrown with the staged file's error wording.
    const QString failed = PdfTextMap::fixRadicalsInFile(staged.tempPath(), m_layout.fontFamily);
    if (!failed.isEmpty())
        throw DbError(staged.writeError(failed));
    staged.commit();
    return true;
}
