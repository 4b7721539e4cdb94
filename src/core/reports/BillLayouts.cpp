/*
 * Builds the built-in print layouts for stock-in, stock-out, transfer and stock-check bills from
 * one template. Each kind fills a BillForm with its title, two rows of caption/field pairs, line
 * columns with relative widths, an optional field for the amount in capitals and where the remark
 * goes. billLayout turns that form into title, column header, detail, summary and page footer
 * bands, measured against the layout's content width. Labels named kTitleLabel and
 * kCounterpartLabel are left for the print code to retitle per bill.
 */
#include "BillPrint.h"
#include "BuiltinLayouts.h"

namespace {

// Shorthand for layoutItem with 10-point text, aligned left and vertically centred, and no
// borders.
ReportItem item(ItemKind kind, QRectF rect, const QString &value, double size = 10,
                int alignment = int(Qt::AlignLeft | Qt::AlignVCenter), int borders = 0)
{
    return layoutItem(kind, rect, value, size, alignment, borders);
}

// A line column: width is a relative share scaled to the page, numeric columns align right, and
// sum adds a framed total in the summary band.
struct BillColumn
{
    QString field;
    QString caption;
    double width;
    bool numeric;
    bool sum = false;
};

using HeaderRow = QList<std::pair<QString, QString>>;

enum class RemarkAt { None, BeforeSigners, AfterSigners };

// What a built-in bill shows; moneyField empty: no amount in capitals.
struct BillForm
{
    QString title;
    HeaderRow row1;
    HeaderRow row2;
    QList<BillColumn> columns;
    QString moneyField;
    RemarkAt remark = RemarkAt::None;
};

// The built-in bill: company, title, two header rows, the framed line table, totals and signatures.
ReportLayout billLayout(const BillForm &form)
{
    ReportLayout layout;
    layout.title = form.title;
    const double width = layout.contentSize().width();
    const int centre = int(Qt::AlignCenter);
    const int right = int(Qt::AlignRight | Qt::AlignVCenter);

    ReportBand head{BandKind::Title, 34, {}, {}};
    head.items << item(ItemKind::Field, {0, 0, width, 7}, QStringLiteral("CorpName"), 12, centre);
    ReportItem titleItem = item(ItemKind::Label, {0, 8, width, 10}, form.title, 16, centre);
    titleItem.name = kTitleLabel;
    titleItem.bold = true;
    head.items << titleItem;
    // Each pair gets an equal share of the width: a 20-wide caption, then its field filling the
    // rest. With three pairs on a 180-wide page each cell is 60, so the fields are 40 wide at x =
    // 20, 80 and 140. An empty caption names the label kCounterpartLabel so that it can be given
    // its text per bill.
    const auto headerRow = [&](const HeaderRow &pairs, double y) {
        const double cell = width / pairs.size();
        for (int i = 0; i < pairs.size(); ++i) {
            ReportItem label = item(ItemKind::Label, {i * cell, y, 20, 6}, pairs.at(i).first, 9);
            if (pairs.at(i).first.isEmpty())
                label.name = kCounterpartLabel;
            head.items << label;
            head.items << item(ItemKind::Field, {i * cell + 20, y, cell - 20, 6}, pairs.at(i).second, 9);
        }
    };
    headerRow(form.row1, 20);
    headerRow(form.row2, 27);

    ReportBand header{BandKind::ColumnHeader, 7, {}, {}};
    ReportBand detail{BandKind::Detail, 6, {}, {}};
    double total = 0;
    for (const BillColumn &c : form.columns)
        total += c.width;
    // Widths are shares. The stock-in columns total 170, so on a 180-wide page the 45-wide name
    // column prints about 47.6 wide.
    const double scale = width / total;
    double x = 0;
    QList<std::pair<QString, QRectF>> sums;
    for (const BillColumn &c : form.columns) {
        const double w = c.width * scale;
        ReportItem cap = item(ItemKind::Label, {x, 0, w, 7}, c.caption, 9, centre, BorderAll);
        cap.bold = true;
        header.items << cap;
        detail.items << item(ItemKind::Field, {x, 0, w, 6}, c.field, 9, c.numeric ? right : int(Qt::AlignLeft | Qt::AlignVCenter),
                             BorderAll);
        if (c.sum)
            sums.append({c.field, QRectF(x, 0, w, 7)});
        x += w;
    }

    // The totals row: "合计:" up to the first sum, the sums, and framed blanks between and after them.
    ReportBand summary{BandKind::Summary, 0, {}, {}};
    // With no summed column, the caption spans the full width.
    const double firstSum = sums.isEmpty() ? width : sums.first().second.x();
    summary.items << item(ItemKind::Label, {0, 0, firstSum, 7}, QStringLiteral("合计:"), 9, centre, BorderAll);
    for (int i = 0; i < sums.size(); ++i) {
        const QRectF cell = sums.at(i).second;
        ReportItem sum = item(ItemKind::Field, cell, sums.at(i).first, 9, right, BorderAll);
        sum.aggregate = Aggregate::Sum;
        summary.items << sum;
        const double next = i + 1 < sums.size() ? sums.at(i + 1).second.x() : width;
        // Blanks keep the frame closed between sums and after the last one. The 0.01 margin skips
        // slivers left by rounding, and a sum ending at the page edge gets no blank. In the
        // stock-in bill, the price column between quantity and amount, and the remark after
        // amount, get blanks.
        if (next - cell.x() - cell.width() > 0.01)
            summary.items << item(ItemKind::Label, {cell.x() + cell.width(), 0, next - cell.x() - cell.width(), 7}, QString(), 9,
                                  centre, BorderAll);
    }
    // The rows below start at 8, one unit under the 7-high totals row, and y tracks the next free
    // line so summary.height ends as the band's full height. For stock-out: amount in words at 8,
    // remark at 14, signers at 21, height 27.
    double y = 8;
    if (!form.moneyField.isEmpty()) {
        summary.items << item(ItemKind::Label, {0, y, 28, 6}, QStringLiteral("人民币大写:"), 10);
        summary.items << item(ItemKind::MoneyChinese, {28, y, width - 28, 6}, form.moneyField, 10);
        y += 6;
    }
    const auto remark = [&](double at) {
        summary.items << item(ItemKind::Label, {0, at, 14, 6}, QStringLiteral("备注:"), 10);
        summary.items << item(ItemKind::Field, {14, at, width - 14, 6}, QStringLiteral("BillRemark"), 10);
    };
    if (form.remark == RemarkAt::BeforeSigners) {
        remark(y);
        y += 7;
    }
    summary.items << item(ItemKind::Label, {0, y, 18, 6}, QStringLiteral("经办人:"), 10);
    summary.items << item(ItemKind::Field, {18, y, 50, 6}, QStringLiteral("Manager"), 10);
    summary.items << item(ItemKind::Label, {width / 2, y, 18, 6}, QStringLiteral("制单人:"), 10);
    summary.items << item(ItemKind::Field, {width / 2 + 18, y, 50, 6}, QStringLiteral("UserName"), 10);
    y += 6;
    // After the signers the remark sits one unit lower, at y + 1.
    if (form.remark == RemarkAt::AfterSigners) {
        remark(y + 1);
        y += 7;
    }
    summary.height = y;

    ReportBand foot{BandKind::PageFooter, 8, {}, {}};
    foot.items << item(ItemKind::PageNumber, {0, 2, width, 6}, QString(), 9, centre);
    layout.bands = {head, header, detail, summary, foot};
    return layout;
}

} // namespace

ReportLayout BillPrint::builtinStockIn()
{
    return billLayout({QStringLiteral("入库单"),
                       {{"入库单号:", "StockBillCode"}, {"原始单号:", "PaperCode"}, {"收货日期:", "StockDate"}},
                       {{QString(), "CName"}, {"收货仓库:", "StorageName"}},
                       {{"GoodsName", "商品名称", 45, false}, {"Spec", "商品规格", 25, false},
                        {"GoodsUnitName", "单位", 12, false}, {"Amount", "数量", 18, true, true}, {"Price", "单价", 18, true},
                        {"TotalPrice", "金额", 22, true, true}, {"Remark", "备注", 30, false}},
                       QStringLiteral("ShouldPay"),
                       RemarkAt::None});
}

ReportLayout BillPrint::builtinStockOut()
{
    return billLayout({QStringLiteral("出库单"),
                       {{"出库单号:", "ShipmentBillCode"}, {"原始单号:", "PaperCode"}, {"出货日期:", "ShipmentDate"}},
                       {{QString(), "CustomerName"}, {"送货地址:", "DeliverAddress"}},
                       {{"GoodsName", "商品名称", 40, false}, {"Spec", "商品规格", 22, false}, {"BarCode", "条形码", 24, false},
                        {"GoodsUnitName", "单位", 11, false}, {"Amount", "数量", 16, true, true}, {"Price", "单价", 16, true},
                        {"TotalPrice", "金额", 20, true, true}, {"Remark", "备注", 26, false}},
                       QStringLiteral("ShouldReceive"),
                       RemarkAt::BeforeSigners});
}

// Transfers print no amount in words and put the remark after the signers.
ReportLayout BillPrint::builtinTransfer()
{
    return billLayout({QStringLiteral("调拨单"),
                       {{"调拨单号:", "MoveCode"}, {"原始单号:", "PaperCode"}, {"调拨日期:", "MoveDate"}},
                       {{"源仓库:", "SourceStorageName"}, {"目标仓库:", "DestStorageName"}},
                       {{"GoodsName", "商品名称", 45, false}, {"Spec", "商品规格", 25, false},
                        {"GoodsUnitName", "单位", 12, false}, {"Amount", "数量", 18, true, true},
                        {"MoveAmount", "调拨数量", 18, true, true}, {"Price", "单价", 18, true},
                        {"Remark", "备注", 30, false}},
                       QString(),
                       RemarkAt::AfterSigners});
}

// Stock check has no amount in words; its gain or loss column is summed together with the two
// quantity columns.
ReportLayout BillPrint::builtinStockCheck()
{
    return billLayout({QStringLiteral("盘点单"),
                       {{"盘点单号:", "CheckCode"}, {"原始单号:", "PaperCode"}, {"盘点标题:", "Title"}},
                       {{"盘点仓库:", "StorageName"}, {"盘点日期:", "CheckDate"}},
                       {{"GoodsName", "商品名称", 42, false}, {"Spec", "商品规格", 24, false},
                        {"GoodsUnitName", "单位", 11, false}, {"Amount", "数量", 17, true, true},
                        {"CheckAmount", "盘点数量", 17, true, true}, {"Price", "单价", 17, true},
                        {"Remark", "备注", 26, false}, {"Balance", "盘点盈亏", 20, true, true}},
                       QString(),
                       RemarkAt::None});
}

// Any kind other than stock-in, transfer and stock check, delivery notes included, uses the
// stock-out layout.
ReportLayout BillPrint::builtin(BillPrintKind kind)
{
    switch (kind) {
    case BillPrintKind::StockIn: return builtinStockIn();
    case BillPrintKind::Transfer: return builtinTransfer();
    case BillPrintKind::StockCheck: return builtinStockCheck();
    default: return builtinStockOut();
    }
}
