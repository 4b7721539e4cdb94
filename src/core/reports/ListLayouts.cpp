/*
 * Builds the built-in list layouts: each starts from TabularLayout, directly or through
 * PlainListLayout, and then patches particular bands. findBand finds a band by kind for those
 * patches. PlainListLayout drops the GoodsName column when asked and removes the Summary band when
 * no column is summed. StockListLayout dereferences the Title band and AddressBookLayout the
 * PageFooter band without checking, so both rely on TabularLayout producing those bands.
 */
#include "ListLayouts.h"
#include "ReportDefinition.h"
#include <algorithm>

namespace {

ReportBand *findBand(ReportLayout &layout, BandKind kind)
{
    // Returns the first band of the kind, or nullptr when the layout has none.
    for (ReportBand &band : layout.bands) {
        if (band.kind == kind)
            return &band;
    }
    return nullptr;
}

// Lists without totals end without the "合计" row.
void dropSummary(ReportLayout &layout)
{
    // Removes every Summary band, not just the first.
    layout.bands.removeIf([](const ReportBand &band) { return band.kind == BandKind::Summary; });
}

} // namespace

ReportLayout StockListLayout()
{
    // Each column is field, caption and width, and a fourth value true marks a summed column. Here
    // only 预售总值 is summed, so the summary row stays.
    ReportLayout layout = TabularLayout(QStringLiteral("库存清单"),
                                        {{kReportRowNumber, QStringLiteral("序号"), 12},
                                         {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 55},
                                         {QStringLiteral("Spec"), QStringLiteral("规格"), 30},
                                         {QStringLiteral("Model"), QStringLiteral("型号"), 30},
                                         {QStringLiteral("GoodsUnitName"), QStringLiteral("单位"), 14},
                                         {QStringLiteral("Amount"), QStringLiteral("数量"), 24},
                                         {QStringLiteral("SalePrice"), QStringLiteral("预售价"), 24},
                                         {QStringLiteral("SaleTotalPrice"), QStringLiteral("预售总值"), 28, true},
                                         {QStringLiteral("GoodsTypeName"), QStringLiteral("商品分类"), 35}},
                                        QPageLayout::Landscape);
    ReportBand *head = findBand(layout, BandKind::Title);
    // The new row starts where the title's content ended, and the band grows by 6 to hold it. A
    // title 20 high puts the row at y 20 and becomes 26 high.
    const double y = head->height;
    head->height += 6;
    // The label and the field share the new row: the label at x 0 and 12 wide, StorageName at x 12
    // and 100 wide.
    head->items << layoutItem(ItemKind::Label, {0, y, 12, 6}, QStringLiteral("仓库:"), 9);
    head->items << layoutItem(ItemKind::Field, {12, y, 100, 6}, QStringLiteral("StorageName"), 9);
    return layout;
}

ReportLayout AddressBookLayout(const QString &nameCaption)
{
    // Passes false, so no column is filtered out. No column is summed, so PlainListLayout drops
    // the Summary band.
    ReportLayout layout = PlainListLayout(QStringLiteral("通讯录"),
                                        {{kReportRowNumber, QStringLiteral("序号"), 12},
                                         {QStringLiteral("CustomerName"), nameCaption, 50},
                                         {QStringLiteral("ContactMan"), QStringLiteral("联系人"), 22},
                                         {QStringLiteral("ContactPhone"), QStringLiteral("联系电话"), 30},
                                         {QStringLiteral("MobilePhone"), QStringLiteral("移动电话"), 30},
                                         {QStringLiteral("Address"), QStringLiteral("地址"), 60},
                                         {QStringLiteral("Url"), QStringLiteral("主页"), 32},
                                         {QStringLiteral("ZipCode"), QStringLiteral("邮编"), 16},
                                         {QStringLiteral("Email"), QStringLiteral("Email"), 32}},
                                        false, QPageLayout::Landscape);
    ReportBand *foot = findBand(layout, BandKind::PageFooter);
    // Takes the centre of the content width. Each page-number item is 40 wide: the right-aligned
    // one ends at mid - 5 and the other starts at mid + 5. With a width of 277, mid is 138.5,
    // giving x 93.5 and 143.5.
    const double mid = layout.contentSize().width() / 2;
    // Assigning the list replaces whatever items TabularLayout put in the footer.
    foot->items = {layoutItem(ItemKind::PageNumber, {mid - 45, 2, 40, 6}, QStringLiteral("共 %2 页"), 9,
                              int(Qt::AlignRight | Qt::AlignVCenter)),
                   layoutItem(ItemKind::PageNumber, {mid + 5, 2, 40, 6}, QStringLiteral("第 %1 页"), 9)};
    return layout;
}

ReportLayout PlainListLayout(const QString &title, QList<ReportColumn> columns, bool hideGoodsName,
                             QPageLayout::Orientation orientation)
{
    // columns is a by-value copy, so the removal leaves the caller's list untouched. The field
    // match ignores case, so goodsname also goes.
    if (hideGoodsName) {
        columns.removeIf([](const ReportColumn &c) {
            return c.field.compare(QLatin1String("GoodsName"), Qt::CaseInsensitive) == 0;
        });
    }
    ReportLayout layout = TabularLayout(title, columns, orientation);
    // Tested on the filtered columns, after any removal.
    if (std::none_of(columns.cbegin(), columns.cend(), [](const ReportColumn &c) { return c.sum; }))
        dropSummary(layout);
    return layout;
}

ReportLayout GoodsListLayout(bool hideGoodsName)
{
    // None of these columns is summed, so this list never has a summary row.
    return PlainListLayout(QStringLiteral("商品清单"),
                           {{kReportRowNumber, QStringLiteral("序号"), 12},
                            {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 50},
                            {QStringLiteral("GoodCode"), QStringLiteral("商品编码"), 28},
                            {QStringLiteral("Spec"), QStringLiteral("商品规格"), 25},
                            {QStringLiteral("Model"), QStringLiteral("商品型号"), 25},
                            {QStringLiteral("GoodsUnitName"), QStringLiteral("单位"), 12},
                            {QStringLiteral("GoodsTypeName"), QStringLiteral("商品分类"), 25},
                            {QStringLiteral("SalePrice"), QStringLiteral("预设售价"), 22}},
                           hideGoodsName);
}
