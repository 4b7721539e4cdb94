/*
 * Converts a ReportLayout to and from the JSON document stored for it. write emits a root with the
 * format tag, version, title, font, page set-up and a band list, each band holding its items, and
 * leaves out item values that equal their defaults. read checks the text, tag and version first,
 * then rebuilds the layout with the same name tables. A Reader range-checks each number and throws
 * ReportLayoutError naming the layout at the first bad value. Keys that write leaves out read back
 * as the struct defaults.
 */
#include "ReportLayout.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// read rejects any root whose format is not this exact text.
const QString kFormat = QStringLiteral("tessary-report");

// One table per enum serves both directions, so a value's name in documents is defined in a single
// place.
template <class E>
struct Names
{
    E value;
    const char *name;
};

constexpr Names<BandKind> kBands[] = {
    {BandKind::Title, "title"},           {BandKind::PageHeader, "pageHeader"},
    {BandKind::ColumnHeader, "columnHeader"}, {BandKind::GroupHeader, "groupHeader"},
    {BandKind::Detail, "detail"},         {BandKind::GroupFooter, "groupFooter"},
    {BandKind::Summary, "summary"},       {BandKind::PageFooter, "pageFooter"},
};
constexpr Names<ItemKind> kItems[] = {
    {ItemKind::Label, "label"},   {ItemKind::Field, "field"},           {ItemKind::Line, "line"},
    {ItemKind::Box, "box"},       {ItemKind::Picture, "picture"},       {ItemKind::PageNumber, "pageNumber"},
    {ItemKind::PrintTime, "printTime"}, {ItemKind::MoneyChinese, "moneyChinese"},
};
constexpr Names<Aggregate> kAggregates[] = {
    {Aggregate::None, "none"}, {Aggregate::Sum, "sum"}, {Aggregate::Count, "count"},
};

// A linear search; a value missing from the table yields an empty name, which read would reject as
// unknown.
template <class E, size_t N>
QString nameOf(const Names<E> (&table)[N], E value)
{
    for (const auto &entry : table) {
        if (entry.value == value)
            return QString::fromLatin1(entry.name);
    }
    return {};
}

// Holds the layout's name so every failure message can say which layout could not be read.
struct Reader
{
    QString layoutName;

    // Always throws, so callers need no code after a failure.
    [[noreturn]] void fail(const QString &why) const
    {
        throw ReportLayoutError(QStringLiteral("报表“%1”无法读取：%2").arg(layoutName, why));
    }
    // Matching is exact and case-sensitive. A missing or non-string value becomes empty text and
    // fails, with what naming the kind of value in the message.
    template <class E, size_t N>
    E enumOf(const Names<E> (&table)[N], const QJsonValue &value, const char *what) const
    {
        const QString text = value.toString();
        for (const auto &entry : table) {
            if (text == QLatin1String(entry.name))
                return entry.value;
        }
        fail(QStringLiteral("未知的%1“%2”。").arg(QString::fromUtf8(what), text));
    }
    // An absent key gives the fallback without a range check. A present key must be a number
    // within [low, high], bounds included, or reading fails.
    double number(const QJsonObject &o, const char *key, double fallback, double low, double high) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble() || v.toDouble() < low || v.toDouble() > high)
            fail(QStringLiteral("数值“%1”超出范围。").arg(QLatin1String(key)));
        return v.toDouble();
    }
};

// Geometry, font size, alignment and line width are always written; other values only when they
// differ from the defaults. Pictures go in as base64 text.
QJsonObject writeItem(const ReportItem &item)
{
    QJsonObject o;
    o[QStringLiteral("kind")] = nameOf(kItems, item.kind);
    if (!item.name.isEmpty())
        o[QStringLiteral("name")] = item.name;
    o[QStringLiteral("x")] = item.rect.x();
    o[QStringLiteral("y")] = item.rect.y();
    o[QStringLiteral("w")] = item.rect.width();
    o[QStringLiteral("h")] = item.rect.height();
    if (!item.text.isEmpty())
        o[QStringLiteral("text")] = item.text;
    if (!item.field.isEmpty())
        o[QStringLiteral("field")] = item.field;
    if (item.aggregate != Aggregate::None)
        o[QStringLiteral("aggregate")] = nameOf(kAggregates, item.aggregate);
    if (item.decimals >= 0)
        o[QStringLiteral("decimals")] = item.decimals;
    if (!item.fontFamily.isEmpty())
        o[QStringLiteral("font")] = item.fontFamily;
    o[QStringLiteral("size")] = item.fontSize;
    if (item.bold)
        o[QStringLiteral("bold")] = true;
    if (item.italic)
        o[QStringLiteral("italic")] = true;
    o[QStringLiteral("align")] = item.alignment;
    if (item.borders)
        o[QStringLiteral("borders")] = item.borders;
    o[QStringLiteral("lineWidth")] = item.lineWidth;
    if (!item.picture.isEmpty())
        o[QStringLiteral("picture")] = QString::fromLatin1(item.picture.toBase64());
    return o;
}

ReportItem readItem(const Reader &r, const QJsonObject &o)
{
    ReportItem item;
    item.kind = r.enumOf(kItems, o.value(QStringLiteral("kind")), "项目类型");
    item.name = o.value(QStringLiteral("name")).toString();
    // Positions may be -1000..1000 mm, so items can sit partly outside their band; width and
    // height may be 0..2000 mm.
    item.rect = QRectF(r.number(o, "x", 0, -1000, 1000), r.number(o, "y", 0, -1000, 1000),
                       r.number(o, "w", 0, 0, 2000), r.number(o, "h", 0, 0, 2000));
    item.text = o.value(QStringLiteral("text")).toString();
    item.field = o.value(QStringLiteral("field")).toString();
    // Without an aggregate key the item keeps Aggregate::None; a present but unknown name fails.
    if (o.contains(QStringLiteral("aggregate")))
        item.aggregate = r.enumOf(kAggregates, o.value(QStringLiteral("aggregate")), "汇总方式");
    // int() truncates, so a stored 2.7 gives 2 decimals; -1 keeps the field-name rule.
    item.decimals = int(r.number(o, "decimals", -1, -1, 10));
    item.fontFamily = o.value(QStringLiteral("font")).toString();
    item.fontSize = r.number(o, "size", 10, 1, 200);
    item.bold = o.value(QStringLiteral("bold")).toBool();
    item.italic = o.value(QStringLiteral("italic")).toBool();
    item.alignment = int(r.number(o, "align", item.alignment, 0, 0xffff));
    // Limited to 0..15, the four BorderSide bits.
    item.borders = int(r.number(o, "borders", 0, 0, BorderAll));
    item.lineWidth = r.number(o, "lineWidth", 0.2, 0, 20);
    if (o.contains(QStringLiteral("picture"))) {
        // Any base64 error yields an empty array, as does an empty string, and both fail as
        // damaged picture data.
        item.picture = QByteArray::fromBase64(o.value(QStringLiteral("picture")).toString().toLatin1(),
                                              QByteArray::AbortOnBase64DecodingErrors);
        if (item.picture.isEmpty())
            r.fail(QStringLiteral("图片数据已损坏。"));
    }
    return item;
}

} // namespace

namespace ReportLayoutJson {

QByteArray write(const ReportLayout &layout)
{
    QJsonObject page;
    // Page sizes are stored by their QPageSize key, which read matches against every size except
    // Custom.
    page[QStringLiteral("size")] = QPageSize::key(layout.pageSize);
    page[QStringLiteral("orientation")] = layout.orientation == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                                                        : QStringLiteral("portrait");
    // Margins are stored in the order left, top, right, bottom, and read rebuilds them in the same
    // order.
    page[QStringLiteral("margins")] = QJsonArray{layout.margins.left(), layout.margins.top(), layout.margins.right(),
                                                 layout.margins.bottom()};
    QJsonArray bands;
    for (const ReportBand &band : layout.bands) {
        QJsonObject b;
        b[QStringLiteral("kind")] = nameOf(kBands, band.kind);
        b[QStringLiteral("height")] = band.height;
        if (!band.groupField.isEmpty())
            b[QStringLiteral("groupField")] = band.groupField;
        QJsonArray items;
        for (const ReportItem &item : band.items)
            items.append(writeItem(item));
        b[QStringLiteral("items")] = items;
        bands.append(b);
    }
    QJsonObject root;
    root[QStringLiteral("format")] = kFormat;
    root[QStringLiteral("version")] = ReportLayout::kVersion;
    root[QStringLiteral("title")] = layout.title;
    root[QStringLiteral("font")] = layout.fontFamily;
    root[QStringLiteral("page")] = page;
    root[QStringLiteral("bands")] = bands;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

ReportLayout read(const QByteArray &document, const QString &layoutName)
{
    const Reader r{layoutName};
    // Checks run in order: empty text, then JSON that is not an object, then the format tag, then
    // the version, which must be a number from 1 to kVersion.
    if (document.trimmed().isEmpty())
        r.fail(QStringLiteral("报表内容为空。"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(document, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        r.fail(QStringLiteral("报表内容已损坏或不是本程序的报表格式。"));
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != kFormat)
        r.fail(QStringLiteral("不是本程序的报表格式。"));
    const QJsonValue version = root.value(QStringLiteral("version"));
    if (!version.isDouble() || version.toInt() < 1)
        r.fail(QStringLiteral("报表版本无效。"));
    if (version.toInt() > ReportLayout::kVersion)
        r.fail(QStringLiteral("报表由较新版本的程序保存（版本 %1），请升级程序。").arg(version.toInt()));

    ReportLayout layout;
    layout.title = root.value(QStringLiteral("title")).toString();
    // A missing or non-text font keeps the default report font.
    layout.fontFamily = root.value(QStringLiteral("font")).toString(layout.fontFamily);
    const QJsonObject page = root.value(QStringLiteral("page")).toObject();
    // A document without a page size is read as A4.
    const QString sizeKey = page.value(QStringLiteral("size")).toString(QStringLiteral("A4"));
    bool found = false;
    // Custom has no size of its own: its pages would be empty and could not be laid out.
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        if (id != QPageSize::Custom && QPageSize::key(QPageSize::PageSizeId(id)) == sizeKey) {
            layout.pageSize = QPageSize::PageSizeId(id);
            found = true;
            break;
        }
    }
    if (!found)
        r.fail(QStringLiteral("未知的纸张“%1”。").arg(sizeKey));
    // Anything but "landscape", including no value, reads as portrait.
    layout.orientation = page.value(QStringLiteral("orientation")).toString() == QLatin1String("landscape")
                             ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QJsonArray margins = page.value(QStringLiteral("margins")).toArray();
    // Margins apply only with exactly four entries, each 0..100 mm; otherwise the default 10 mm on
    // every side stays.
    if (margins.size() == 4) {
        double m[4];
        for (int i = 0; i < 4; ++i) {
            if (!margins.at(i).isDouble() || margins.at(i).toDouble() < 0 || margins.at(i).toDouble() > 100)
                r.fail(QStringLiteral("页边距超出范围。"));
            m[i] = margins.at(i).toDouble();
        }
        layout.margins = QMarginsF(m[0], m[1], m[2], m[3]);
    }
    const QSizeF content = layout.contentSize();
    // At least 10 mm must remain each way inside the margins: A5 width 148 mm with 70 mm left and
    // right leaves 8 mm and fails.
    if (content.width() < 10 || content.height() < 10)
        r.fail(QStringLiteral("页边距超出范围：纸张上没有可打印的地方。"));
    const QJsonValue bands = root.value(QStringLiteral("bands"));
    // An empty band array is accepted. A band or item that is not an object reads as an empty
    // object and fails on its missing kind.
    if (!bands.isArray())
        r.fail(QStringLiteral("报表没有区域。"));
    for (const QJsonValue &value : bands.toArray()) {
        const QJsonObject b = value.toObject();
        ReportBand band;
        band.kind = r.enumOf(kBands, b.value(QStringLiteral("kind")), "区域类型");
        // Band heights may be 0..1000 mm and default to 6 mm.
        band.height = r.number(b, "height", 6, 0, 1000);
        band.groupField = b.value(QStringLiteral("groupField")).toString();
        for (const QJsonValue &item : b.value(QStringLiteral("items")).toArray())
            band.items.append(readItem(r, item.toObject()));
        layout.bands.append(band);
    }
    return layout;
}

} // namespace ReportLayoutJson
