/*
 * An interactive designer for a ReportLayout. A graphics scene draws each band as a strip of the
 * page holding its items, a list offers items and fields to drag onto a band, and side panels edit
 * the selected item, a band's height and the page. Every change goes through m_editor, which holds
 * the layout and its undo history. After each change, rebuild clears the scene, redraws it from
 * the editor and refills all the boxes while m_updating is set, so the boxes' own signals do not
 * write back. The selection is kept as band and item indexes (m_band, m_item), with −1 for none.
 * Changes that start inside a scene item or a box's signal schedule rebuild on a zero-delay timer,
 * so nothing is destroyed during its own event. The layout is measured in millimetres, and the
 * scene in pixels through k.
 */
#include "ReportDesigner.h"
#include "OkCancelButtons.h"
#include "ReportDesignerView.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// k converts layout millimetres to scene pixels, both for drawing (rebuild) and for reading
// positions back (commitRect).
constexpr double k = ReportDesigner::kPixelsPerMm;
constexpr double kGutter = 68;    // px left of the page for the band names
// This is the lowest size the size box accepts while an item is selected; showProperties lowers
// the minimum to 0 only to show a blank box.
constexpr double kMinFontSize = 4;

// A kind not covered by the switch gets an empty name.
QString bandName(BandKind kind)
{
    switch (kind) {
    case BandKind::Title: return QStringLiteral("报表标题");
    case BandKind::PageHeader: return QStringLiteral("页眉");
    case BandKind::ColumnHeader: return QStringLiteral("列标题");
    case BandKind::GroupHeader: return QStringLiteral("分组头");
    case BandKind::Detail: return QStringLiteral("明细");
    case BandKind::GroupFooter: return QStringLiteral("分组尾");
    case BandKind::Summary: return QStringLiteral("汇总");
    case BandKind::PageFooter: return QStringLiteral("页脚");
    }
    return {};
}

// Fields show by their captions, as in the list ("[入库单号]"); a field without one by its name.
QString shownText(const ReportItem &item, const QHash<QString, QString> &captions)
{
    // The lookup uses the lower-cased field name and falls back to the name itself. Example: a
    // Field item on "StockBillCode" with no caption in the layout finds "入库单号" in the usual table
    // and shows "[入库单号]", or "Σ[入库单号]" when it sums.
    const QString field = captions.value(item.field.toLower(), item.field);
    switch (item.kind) {
    case ItemKind::Label: return item.text;
    case ItemKind::Field: return (item.aggregate == Aggregate::Sum ? QStringLiteral("Σ[") : QStringLiteral("[")) + field + QLatin1Char(']');
    case ItemKind::PageNumber: return QStringLiteral("第#页 共#页");
    case ItemKind::PrintTime: return QStringLiteral("打印时间");
    case ItemKind::MoneyChinese: return QStringLiteral("大写[") + field + QLatin1Char(']');
    case ItemKind::Picture: return QStringLiteral("图片");
    default: return {};
    }
}

// Captions of fields as the layout shows them: the column caption above a detail field, or the
// label just left of a field on its line ("入库单号:" [StockBillCode]); else the usual caption.
QHash<QString, QString> fieldCaptions(const ReportLayout &layout)
{
    // For each lower-cased field name, the first caption found wins, because a field seen again is
    // skipped. A Detail field takes its caption from a column-header label starting at the same x
    // (within 0.5 mm); failing that, from a label on its own band whose right edge meets the
    // field's left edge at the same y. Example: label "入库单号:" spanning x 10–30 at y 5 and field
    // StockBillCode at x 30, y 5 give the caption "入库单号".
    QHash<QString, QString> captions;
    const ReportBand *header = layout.band(BandKind::ColumnHeader);
    for (const ReportBand &band : layout.bands) {
        for (const ReportItem &item : band.items) {
            if (item.kind != ItemKind::Field || item.field.isEmpty() || captions.contains(item.field.toLower()))
                continue;
            QString caption;
            // This loop has no break, so when several header labels share the x, the last one
            // wins. Other bands loop over an empty list here.
            for (const ReportItem &other : band.kind == BandKind::Detail && header ? header->items : QList<ReportItem>()) {
                if (other.kind == ItemKind::Label && qAbs(other.rect.x() - item.rect.x()) < 0.5)
                    caption = other.text;
            }
            // The caption.isEmpty() test makes this side-label match count only when no header
            // label was found, and then only the first matching label.
            for (const ReportItem &other : band.items) {
                if (caption.isEmpty() && other.kind == ItemKind::Label && qAbs(other.rect.right() - item.rect.x()) < 0.5 &&
                    qAbs(other.rect.y() - item.rect.y()) < 0.5)
                    caption = other.text;
            }
            // Both the ASCII colon and the full-width colon U+FF1A are removed before trimming, so
            // "入库单号：" and "入库单号 :" both become "入库单号".
            caption = caption.remove(QLatin1Char(':')).remove(QChar(0xFF1A)).trimmed();
            if (!caption.isEmpty())
                captions.insert(item.field.toLower(), caption);
        }
    }
    // Fields the layout does not show yet, by their usual captions.
    static const QHash<QString, QString> usual = {
        {"corpname", "公司名称"}, {"goodsname", "商品名称"}, {"goodcode", "商品编码"}, {"spec", "商品规格"},
        {"model", "型号"}, {"brand", "品牌"}, {"color", "颜色"}, {"barcode", "条形码"}, {"goodsunitname", "单位"},
        {"goodstypename", "商品类别"}, {"producingarea", "产地"}, {"batchno", "批号"}, {"amount", "数量"},
        {"price", "单价"}, {"totalprice", "金额"}, {"remark", "备注"}, {"billremark", "单据备注"},
        {"papercode", "原始单号"}, {"deliveraddress", "送货地址"}, {"customername", "客户名称"},
        {"storagename", "仓库"}, {"manager", "经办人"}, {"username", "制单人"}, {"recid", "序号"},
        {"stockbillcode", "入库单号"}, {"stockdate", "入库日期"}, {"stocktypename", "入库类型"},
        {"shipmentbillcode", "出库单号"}, {"shipmentdate", "出库日期"}, {"shipmenttypename", "出库类型"},
        {"checkcode", "盘点单号"}, {"checkdate", "盘点日期"}, {"checkamount", "盘点数量"}, {"balance", "盘点盈亏"},
        {"movecode", "调拨单号"}, {"movedate", "调拨日期"}, {"adddate", "录入日期"}, {"moveamount", "调拨数量"},
        {"sourcestoragename", "调出仓库"}, {"deststoragename", "调入仓库"}, {"title", "盘点标题"},
        {"shouldpay", "应付金额"}, {"realpay", "实付金额"}, {"shouldreceive", "应收金额"}, {"realreceive", "实收金额"},
        {"rebate", "折扣"}, {"makebillman", "开单人"}, {"storekeeper", "保管员"}, {"bookkeeper", "记账员"},
        {"financestaff", "财务"}, {"director", "负责人"}, {"examman", "审核人"}, {"bigmoney", "大写金额"},
        {"deliverbillno", "送货单号"}, {"billcodebyyear", "年度单号"}, {"mobilephone", "手机"},
        {"contactphone", "联系电话"}, {"contactman", "联系人"}, {"customeraddress", "客户地址"},
        {"delivercorp", "承运单位"}, {"invoiceno", "发票号"}, {"subunitname", "辅助单位"}, {"subamount", "辅助数量"},
        {"subunitprice", "辅助单价"}, {"subunitrate", "换算率"}, {"deliverprice", "送货单价"},
        {"delivertotalprice", "送货金额"}, {"cname", "往来单位"}};
    // The usual captions only fill gaps, so a caption read from the layout always takes
    // precedence.
    for (auto it = usual.constBegin(); it != usual.constEnd(); ++it) {
        if (!captions.contains(it.key()))
            captions.insert(it.key(), it.value());
    }
    return captions;
}

const QList<QPageSize::PageSizeId> kPages = {QPageSize::A4, QPageSize::A5, QPageSize::B5, QPageSize::Letter};

} // namespace

// m_editor gets the layout, and all later reading goes through it. m_captions is built from the
// incoming layout before the field entries below use it, and rebuild uses it again for the item
// texts.
ReportDesigner::ReportDesigner(const ReportLayout &layout, const QStringList &fields, const QString &caption,
                               QWidget *parent)
    : QDialog(parent), m_editor(layout)
{
    setObjectName(QStringLiteral("TFm_ReportDesigner"));
    setWindowTitle(caption);
    m_scene = new QGraphicsScene(this);
    m_view = new DesignView(m_scene, this);
    m_view->setObjectName(QStringLiteral("DesignView"));

    auto *entries = new DesignEntryList(this);
    entries->setObjectName(QStringLiteral("List_Entries"));
    entries->setDragEnabled(true);
    entries->setToolTip(QStringLiteral("拖到带区上放置"));
    // Headings carry no Qt::UserRole data, and their flags leave out selectable and draggable.
    auto addHeading = [entries](const QString &text) {
        auto *item = new QListWidgetItem(text, entries);
        item->setFlags(Qt::ItemIsEnabled);    // a heading: neither selected nor dragged
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
    };
    // Qt::UserRole holds the drop code that dropAt reads: "label", "page", "time", "line", "box"
    // or "field:" followed by the field name.
    auto addEntry = [entries](const QString &text, const QString &what, const QString &hint) {
        auto *item = new QListWidgetItem(QStringLiteral("  ") + text, entries);
        item->setData(Qt::UserRole, what);
        item->setToolTip(hint);
    };
    addHeading(QStringLiteral("项目"));
    addEntry(QStringLiteral("标签"), QStringLiteral("label"), QStringLiteral("固定的文字"));
    addEntry(QStringLiteral("页码"), QStringLiteral("page"), QStringLiteral("第几页、共几页"));
    addEntry(QStringLiteral("打印时间"), QStringLiteral("time"), QStringLiteral("打印的日期和时间"));
    addEntry(QStringLiteral("线条"), QStringLiteral("line"), QStringLiteral("一条直线"));
    addEntry(QStringLiteral("方框"), QStringLiteral("box"), QStringLiteral("一个方框"));
    if (!fields.isEmpty())
        addHeading(QStringLiteral("数据字段"));
    // Fields are listed by their captions; the technical ones (ids, flags) only on request.
    m_captions = fieldCaptions(layout);
    const QHash<QString, QString> &captions = m_captions;
    QList<QListWidgetItem *> technical;
    // A field with a caption is listed by it. A field whose lower-cased name is found neither in
    // the layout nor in the usual table is listed by its own name, hidden, and collected in
    // technical.
    for (const QString &field : fields) {
        const QString caption = captions.value(field.toLower());
        addEntry(caption.isEmpty() ? field : caption, QStringLiteral("field:") + field, QStringLiteral("字段 ") + field);
        if (caption.isEmpty()) {
            technical << entries->item(entries->count() - 1);
            technical.last()->setHidden(true);
        }
    }
    entries->setMinimumWidth(150);
    entries->setMaximumWidth(200);
    auto *allFields = new QCheckBox(QStringLiteral("显示全部字段"), this);
    allFields->setObjectName(QStringLiteral("Chk_AllFields"));
    allFields->setToolTip(QStringLiteral("也列出没有中文名称的技术字段（编号、标志）"));
    // The check box appears only when at least one entry was hidden.
    allFields->setVisible(!technical.isEmpty());
    // The lambda keeps its own copy of the item pointers. The items belong to the list, which is
    // also the connection's context, so the pointers live as long as the connection.
    connect(allFields, &QCheckBox::toggled, entries, [technical](bool all) {
        for (QListWidgetItem *item : technical)
            item->setHidden(!all);
    });

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("Edt_Text"));
    m_font = new QFontComboBox(this);
    m_size = new QDoubleSpinBox(this);
    m_size->setRange(kMinFontSize, 72);
    m_size->setObjectName(QStringLiteral("Spn_FontSize"));
    m_bold = new QCheckBox(QStringLiteral("粗体"), this);
    m_align = new QComboBox(this);
    m_align->setObjectName(QStringLiteral("Cmb_Align"));
    m_align->addItem(QStringLiteral("左对齐"), int(Qt::AlignLeft));
    m_align->addItem(QStringLiteral("居中"), int(Qt::AlignHCenter));
    m_align->addItem(QStringLiteral("右对齐"), int(Qt::AlignRight));
    m_frame = new QCheckBox(QStringLiteral("边框"), this);
    m_frame->setObjectName(QStringLiteral("Chk_Frame"));
    m_delete = new QPushButton(QStringLiteral("删除"), this);
    m_delete->setObjectName(QStringLiteral("Btn_DeleteItem"));
    m_text->setToolTip(QStringLiteral("标签的文字，或数据项的字段名"));
    m_size->setToolTip(QStringLiteral("字号（磅）"));
    m_delete->setToolTip(QStringLiteral("删除选中的项目 (Delete)"));
    auto *itemBox = new QGroupBox(QStringLiteral("项目"), this);
    auto *itemForm = new QFormLayout(itemBox);
    itemForm->addRow(QStringLiteral("文字/字段"), m_text);
    itemForm->addRow(QStringLiteral("字体"), m_font);
    itemForm->addRow(QStringLiteral("字号"), m_size);
    itemForm->addRow(QStringLiteral("对齐"), m_align);
    itemForm->addRow(m_bold, m_frame);
    itemForm->addRow(m_delete);

    // A band's height: the band of the selected item, or the one picked here.
    m_bandList = new QComboBox(this);
    m_bandList->setObjectName(QStringLiteral("Cmb_Band"));
    m_bandHeight = new QDoubleSpinBox(this);
    m_bandHeight->setObjectName(QStringLiteral("Spn_BandHeight"));
    m_bandHeight->setRange(1, 400);
    m_bandHeight->setSuffix(QStringLiteral(" mm"));
    m_bandHeight->setToolTip(QStringLiteral("带区的高度"));
    auto *bandBox = new QGroupBox(QStringLiteral("带区"), this);
    auto *bandForm = new QFormLayout(bandBox);
    bandForm->addRow(QStringLiteral("带区"), m_bandList);
    bandForm->addRow(QStringLiteral("高度"), m_bandHeight);
    // activated fires only when the user picks an entry, not when rebuild sets the index, so
    // picking a band just shows its height.
    connect(m_bandList, &QComboBox::activated, this, [this] { showBand(); });
    // The handler ignores refills, an invalid band, and a height that differs by less than 0.005
    // mm, since the box shows two decimals and editingFinished also fires when focus leaves an
    // unchanged box. The rebuild waits until the signal has returned, because it refills this same
    // box.
    connect(m_bandHeight, &QDoubleSpinBox::editingFinished, this, [this] {
        const int band = m_bandList->currentIndex();
        if (m_updating || band < 0 || band >= m_editor.layout().bands.size() ||
            qAbs(m_editor.layout().bands.at(band).height - m_bandHeight->value()) < 0.005)
            return;
        m_editor.setBandHeight(band, m_bandHeight->value());
        QTimer::singleShot(0, this, &ReportDesigner::rebuild);
    });

    m_page = new QComboBox(this);
    m_page->setObjectName(QStringLiteral("Cmb_PageSize"));
    // Each entry's data is the page size id, which applyPage reads back and rebuild finds with
    // findData.
    for (QPageSize::PageSizeId id : kPages)
        m_page->addItem(QPageSize::name(id), int(id));
    m_orientation = new QComboBox(this);
    m_orientation->setObjectName(QStringLiteral("Cmb_Orientation"));
    m_orientation->addItem(QStringLiteral("纵向"), int(QPageLayout::Portrait));
    m_orientation->addItem(QStringLiteral("横向"), int(QPageLayout::Landscape));
    auto *pageBox = new QGroupBox(QStringLiteral("页面"), this);
    auto *pageForm = new QFormLayout(pageBox);
    pageForm->addRow(QStringLiteral("纸张"), m_page);
    pageForm->addRow(QStringLiteral("方向"), m_orientation);
    const QStringList marginNames = {QStringLiteral("左边距"), QStringLiteral("上边距"), QStringLiteral("右边距"),
                                     QStringLiteral("下边距")};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = new QDoubleSpinBox(this);
        m_margins[i]->setRange(0, 50);
        m_margins[i]->setSuffix(QStringLiteral(" mm"));
        pageForm->addRow(marginNames.at(i), m_margins[i]);
        // All four margin boxes call applyPage, and applyPage reads all of them together with the
        // paper and orientation.
        connect(m_margins[i], &QDoubleSpinBox::editingFinished, this, &ReportDesigner::applyPage);
    }
    connect(m_page, &QComboBox::activated, this, &ReportDesigner::applyPage);
    connect(m_orientation, &QComboBox::activated, this, &ReportDesigner::applyPage);

    // Each box changes only its own property, so looking through an item changes nothing.
    connect(m_text, &QLineEdit::editingFinished, this, [this] {
        const QString text = m_text->text();
        applyProperty([&](ReportItem &item) {
            if (item.kind == ItemKind::Label)
                item.text = text;
            else if (item.kind == ItemKind::Field || item.kind == ItemKind::MoneyChinese)
                item.field = text.trimmed();
        });
    });
    connect(m_font, &QFontComboBox::activated, this, [this] {
        const QString family = m_font->currentFont().family();
        const QString reportFont = m_editor.layout().fontFamily;
        // A family equal to the layout's font is stored as empty, so the item follows the layout
        // font again; picking the layout's own family clears an override.
        applyProperty([&](ReportItem &item) { item.fontFamily = family == reportFont ? QString() : family; });
    });
    connect(m_size, &QDoubleSpinBox::editingFinished, this, [this] {
        const double size = m_size->value();
        applyProperty([&](ReportItem &item) {
            // Example: an item at 10.333 pt is shown as 10.33, and finishing the edit without a
            // change leaves 10.333 instead of rounding it.
            if (qAbs(item.fontSize - size) >= 0.005)    // the box shows two decimals
                item.fontSize = size;
        });
    });
    connect(m_bold, &QCheckBox::clicked, this, [this](bool bold) {
        applyProperty([&](ReportItem &item) { item.bold = bold; });
    });
    connect(m_align, &QComboBox::activated, this, [this] {
        const int horizontal = m_align->currentData().toInt();
        applyProperty([&](ReportItem &item) {
            // The vertical part is kept, or set to centre when there is none. AlignRight|AlignTop
            // becomes AlignHCenter|AlignTop when 居中 is picked, and a bare AlignLeft becomes
            // AlignHCenter|AlignVCenter.
            const int vertical = item.alignment & Qt::AlignVertical_Mask;
            item.alignment = horizontal | (vertical ? vertical : int(Qt::AlignVCenter));
        });
    });
    connect(m_frame, &QCheckBox::clicked, this, [this](bool framed) {
        applyProperty([&](ReportItem &item) { item.borders = framed ? BorderAll : 0; });
    });
    connect(m_delete, &QPushButton::clicked, this, &ReportDesigner::removeSelected);

    m_undo = new QPushButton(QStringLiteral("撤销"), this);
    m_undo->setObjectName(QStringLiteral("Btn_Undo"));
    m_undo->setToolTip(QStringLiteral("撤销上一步 (Ctrl+Z)"));

    connect(m_undo, &QPushButton::clicked, this, &ReportDesigner::undo);
    new QShortcut(QKeySequence::Undo, this, this, &ReportDesigner::undo);
    const auto [ok, cancel] = MakeOkCancel(this);
    // Enter in a property box applies the value; it must not press a button and close the designer.
    for (QPushButton *button : {m_delete, m_undo, ok, cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto *side = new QVBoxLayout;
    side->addWidget(itemBox);
    side->addWidget(bandBox);
    side->addWidget(pageBox);
    side->addStretch();
    side->addWidget(m_undo);
    side->addWidget(ok);
    side->addWidget(cancel);
    auto *hint = new QLabel(QStringLiteral("把左边的项目或字段拖到带区上；拖动项目移动，拖动右下角改变大小；"
                                           "方向键移动，Shift+方向键改变大小，Delete 删除"), this);
    hint->setObjectName(QStringLiteral("Lbl_Hint"));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #666;"));
    auto *zoom = new QComboBox(this);
    zoom->setObjectName(QStringLiteral("Cmb_Zoom"));
    zoom->setToolTip(QStringLiteral("缩放"));
    // The fit-width entry carries 0 and the others the percent as a factor, e.g. 125 becomes 1.25;
    // each is passed to the view's setZoom.
    zoom->addItem(QStringLiteral("适合宽度"), 0.0);
    for (const int percent : {75, 100, 125, 150})
        zoom->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    connect(zoom, &QComboBox::activated, this, [this, zoom] { m_view->setZoom(zoom->currentData().toDouble()); });
    auto *below = new QHBoxLayout;
    below->addWidget(hint, 1);
    below->addWidget(zoom);
    auto *page = new QVBoxLayout;
    page->addWidget(m_view, 1);
    page->addLayout(below);
    auto *list = new QVBoxLayout;
    list->addWidget(entries, 1);
    list->addWidget(allFields);
    auto *main = new QHBoxLayout(this);
    main->addLayout(list);
    main->addLayout(page, 1);
    main->addLayout(side);
    resize(1180, 720);
    // The first rebuild draws the bands and items and fills every box from the layout, with
    // nothing selected.
    rebuild();
}

// Redraws everything from the editor. Band b starts at bandTop(b) × k pixels, and its items are
// placed relative to that top. m_updating stays set while the boxes are refilled, so their
// setValue and setCurrentIndex calls apply nothing. The band list keeps the selected item's band;
// otherwise it keeps the band shown before, clamped to the new list.
void ReportDesigner::rebuild()
{
    m_updating = true;
    m_scene->clear();
    const ReportLayout &layout = m_editor.layout();
    const double width = layout.contentSize().width() * k;
    for (int b = 0; b < layout.bands.size(); ++b) {
        const ReportBand &band = layout.bands.at(b);
        const double top = m_editor.bandTop(b) * k;
        m_scene->addRect(0, top, width, band.height * k, QPen(QColor(0xb0, 0xb0, 0xb0)), Qt::white);
        // The band's name in a gutter left of the page, where it is always in view.
        m_scene->addRect(-kGutter, top, kGutter - 4, band.height * k, QPen(QColor(0xc8, 0xc8, 0xc8)), QColor(0xf4, 0xf4, 0xf4));
        auto *name = m_scene->addSimpleText(bandName(band.kind));
        name->setBrush(QColor(0x60, 0x60, 0x60));
        name->setPos(-kGutter + 4, top + qMax(0.0, (band.height * k - name->boundingRect().height()) / 2));
        name->setToolTip(QStringLiteral("%1，高 %2 mm").arg(bandName(band.kind)).arg(band.height));
        for (int i = 0; i < band.items.size(); ++i) {
            const ReportItem &item = band.items.at(i);
            // Width and height are at least 2 px, so a zero-height line or a collapsed item can
            // still be seen and grabbed.
            const QRectF r(item.rect.x() * k, top + item.rect.y() * k, qMax(2.0, item.rect.width() * k),
                           qMax(2.0, item.rect.height() * k));
            DesignLook look{item.kind, shownText(item, m_captions), QFont(item.fontFamily.isEmpty() ? layout.fontFamily : item.fontFamily),
                            item.alignment, item.borders};
            // Points to pixels of the page: 1 pt = 25.4 / 72 mm.
            look.font.setPixelSize(qMax(6, qRound(item.fontSize * 25.4 / 72 * k)));
            look.font.setBold(item.bold);
            look.font.setItalic(item.italic);
            // Each DesignItem is given its band and item indexes, which it passes back when it is
            // selected or moved. The indexes are only valid until the next rebuild.
            m_scene->addItem(new DesignItem(this, b, i, r, look));
        }
    }
    // The scene rect is the bounding box of all items plus 10 px, which takes in the gutter at
    // negative x.
    m_scene->setSceneRect(m_scene->itemsBoundingRect().adjusted(-10, -10, 10, 10));
    m_view->applyZoom();
    m_undo->setEnabled(m_editor.canUndo());
    const int shownBand = m_bandList->currentIndex();
    m_bandList->clear();
    for (const ReportBand &band : layout.bands)
        m_bandList->addItem(bandName(band.kind));
    m_bandList->setCurrentIndex(m_band >= 0 ? m_band : qBound(0, shownBand, int(layout.bands.size()) - 1));
    // A page size missing from the list makes findData return −1, which is clamped to the first
    // entry.
    m_page->setCurrentIndex(qMax(0, m_page->findData(int(layout.pageSize))));
    m_orientation->setCurrentIndex(layout.orientation == QPageLayout::Landscape ? 1 : 0);
    const double margins[4] = {layout.margins.left(), layout.margins.top(), layout.margins.right(), layout.margins.bottom()};
    for (int i = 0; i < 4; ++i)
        m_margins[i]->setValue(margins[i]);
    m_updating = false;
    showBand();
    showProperties();
}

// The height box is disabled when no band is picked. The value is set under m_updating so the
// other handlers stay inert while it changes.
void ReportDesigner::showBand()
{
    const int band = m_bandList->currentIndex();
    const bool has = band >= 0 && band < m_editor.layout().bands.size();
    m_bandHeight->setEnabled(has);
    if (!has)
        return;
    m_updating = true;
    m_bandHeight->setValue(m_editor.layout().bands.at(band).height);
    m_updating = false;
}

// Called with the indexes of an item to select, as dropAt does; −1 clears the selection. A valid
// band also moves the band list and the height box to it. The scene is repainted so the selection
// shows, and focus returns to the view.
void ReportDesigner::select(int band, int item)
{
    m_band = band;
    m_item = item;
    if (band >= 0 && band < m_bandList->count()) {
        m_bandList->setCurrentIndex(band);
        showBand();
    }
    m_scene->update();
    showProperties();
    m_view->setFocus();
}

// The boxes are enabled only when m_band and m_item point at an existing item. All values are set
// under m_updating so their signals apply nothing.
void ReportDesigner::showProperties()
{
    const ReportLayout &layout = m_editor.layout();
    const bool has = m_band >= 0 && m_band < layout.bands.size() && m_item >= 0 &&
                     m_item < layout.bands.at(m_band).items.size();
    for (QWidget *w : std::initializer_list<QWidget *>{m_text, m_font, m_size, m_bold, m_align, m_frame, m_delete})
        w->setEnabled(has);
    m_updating = true;
    // Without an item the boxes show nothing rather than the last item's values. The size box
    // shows its blank special text at 0, a size no item has.
    m_size->setSpecialValueText(has ? QString() : QStringLiteral(" "));
    m_size->setMinimum(has ? kMinFontSize : 0);
    if (!has) {
        m_text->clear();
        m_text->setPlaceholderText(QStringLiteral("先选中一个项目"));
        m_font->setCurrentIndex(-1);
        m_font->setEditText(QString());
        m_size->setValue(0);
        m_bold->setChecked(false);
        m_align->setCurrentIndex(-1);
        m_frame->setChecked(false);
        m_updating = false;
        return;
    }
    const ReportItem &item = layout.bands.at(m_band).items.at(m_item);
    m_text->setText(item.kind == ItemKind::Label ? item.text : item.field);
    m_font->setCurrentFont(QFont(item.fontFamily.isEmpty() ? layout.fontFamily : item.fontFamily));
    m_size->setValue(item.fontSize);
    m_bold->setChecked(item.bold);
    // The horizontal bits are looked up among the three entries; anything else shows the first
    // entry, 左对齐.
    m_align->setCurrentIndex(qMax(0, m_align->findData(item.alignment & Qt::AlignHorizontal_Mask)));
    // The box is checked only when every border is set.
    m_frame->setChecked(item.borders == BorderAll);
    m_updating = false;
}

// Ignored while the boxes are being filled. Otherwise changeItem applies the function to the
// selected item, and the redraw waits until the signal that called this has returned.
void ReportDesigner::applyProperty(const std::function<void(ReportItem &)> &change)
{
    if (m_updating)
        return;
    m_editor.changeItem(m_band, m_item, change);
    QTimer::singleShot(0, this, &ReportDesigner::rebuild);
}

// Reads all page boxes together. When nothing differs from the layout, the editor is not changed
// and nothing is redrawn, so leaving an untouched margin box costs nothing.
void ReportDesigner::applyPage()
{
    if (m_updating)
        return;
    const ReportLayout &layout = m_editor.layout();
    const QMarginsF margins(m_margins[0]->value(), m_margins[1]->value(), m_margins[2]->value(), m_margins[3]->value());
    const auto size = QPageSize::PageSizeId(m_page->currentData().toInt());
    const auto orientation = QPageLayout::Orientation(m_orientation->currentData().toInt());
    if (size == layout.pageSize && orientation == layout.orientation && margins == layout.margins)
        return;
    m_editor.setPage(size, orientation, margins);
    QTimer::singleShot(0, this, &ReportDesigner::rebuild);
}

// mm is the drop point in layout millimetres from the top of the page. A point outside every band
// or left of the page, in the gutter, is refused, and so is an unknown code. A new item is 30 × 6
// mm with its y made relative to the band top. Example: a drop at (20, 45) on a band starting at
// 40 mm gives the rect (20, 5, 30, 6).
bool ReportDesigner::dropAt(const QString &what, QPointF mm)
{
    const int band = m_editor.bandAt(mm.y());
    if (band < 0 || mm.x() < 0)
        return false;
    ReportItem item;
    item.rect = QRectF(mm.x(), mm.y() - m_editor.bandTop(band), 30, 6);
    if (what == QLatin1String("label")) {
        item.text = QStringLiteral("标签");
        // A layout whose font this machine lacks would draw the Chinese text in a fallback.
        if (!QFontDatabase::families(QFontDatabase::SimplifiedChinese).contains(m_editor.layout().fontFamily))
            item.fontFamily = kReportFont;
    } else if (what == QLatin1String("page")) {
        item.kind = ItemKind::PageNumber;
    } else if (what == QLatin1String("time")) {
        item.kind = ItemKind::PrintTime;
        item.rect.setWidth(50);
    } else if (what == QLatin1String("line")) {
        item.kind = ItemKind::Line;
        // A line is 60 mm long with zero height; rebuild draws it at least 2 px high.
        item.rect.setSize(QSizeF(60, 0));
    } else if (what == QLatin1String("box")) {
        item.kind = ItemKind::Box;
    } else if (what.startsWith(QLatin1String("field:"))) {
        item.kind = ItemKind::Field;
        // mid(6) strips the six-character "field:" prefix, leaving the field name.
        item.field = what.mid(6);
    } else {
        return false;
    }
    // The new item's index from addItem is used to select it once the redraw has made its
    // DesignItem.
    const int index = m_editor.addItem(band, item);
    rebuild();
    select(band, index);
    return true;
}

// Each step is 0.5 mm: dx = 1 moves the item 0.5 mm right, or widens it by 0.5 mm when resize is
// set. Without a valid selection nothing happens.
void ReportDesigner::nudge(int dx, int dy, bool resize)
{
    const ReportLayout &layout = m_editor.layout();
    if (m_band < 0 || m_band >= layout.bands.size() || m_item < 0 || m_item >= layout.bands.at(m_band).items.size())
        return;
    QRectF rect = layout.bands.at(m_band).items.at(m_item).rect;
    if (resize)
        rect.setSize(rect.size() + QSizeF(dx * 0.5, dy * 0.5));
    else
        rect.translate(dx * 0.5, dy * 0.5);
    m_editor.setItemRect(m_band, m_item, rect);
    rebuild();
}

// Converts a scene rect in pixels back to millimetres relative to the band's top. With the band
// top at 40 mm, a pixel y of (40 + 5) × k becomes y = 5 mm.
void ReportDesigner::commitRect(int band, int item, const QRectF &rect)
{
    const double top = m_editor.bandTop(band);
    m_editor.setItemRect(band, item, QRectF(rect.x() / k, rect.y() / k - top, rect.width() / k, rect.height() / k));
    // The item that called this is replaced; do it after its event.
    QTimer::singleShot(0, this, &ReportDesigner::rebuild);
}

// The selection is cleared because removing the item shifts the indexes of the items after it in
// the band.
void ReportDesigner::removeSelected()
{
    const ReportLayout &layout = m_editor.layout();
    if (m_band < 0 || m_band >= layout.bands.size() || m_item < 0 || m_item >= layout.bands.at(m_band).items.size())
        return;
    m_editor.removeItem(m_band, m_item);
    m_band = m_item = -1;
    rebuild();
}

// The user is asked only when the editor has something to undo, i.e. the layout was changed. Every
// route through reject, such as Esc or Cancel, passes this check.
void ReportDesigner::reject()
{
    if (m_editor.canUndo() && !m_prompter.question(this, QStringLiteral("报表格式已修改但尚未保存,确定放弃修改并关闭吗?")))
        return;
    QDialog::reject();
}

// The selection indexes are kept as they are. If they no longer point at an item after the undo,
// showProperties disables the item boxes.
void ReportDesigner::undo()
{
    m_editor.undo();
    rebuild();
}
