/*
 * A child window that lists stock per goods item. The filters are storage, goods type, four text
 * fields, a zero-stock toggle and an optional goods condition from GoodsFilterDialog. refresh() is
 * the one reload path: it builds the filter from the panel, runs the summary query and tries to
 * keep the same goods selected. It runs at construction, on local stockChanged, on remote change
 * notices and after each filter change. Detail, movements, copy, export and print all act on the
 * current grid row. Users barred from goods names get the name column hidden, no print, and goods
 * codes in place of names.
 */
#include "GoodsStockWindow.h"
#include "GoodsStockChangeDialog.h"
#include "StockDetailDialog.h"
#include "StockGrid.h"
#include "app/AppContext.h"
#include "data/StorageAccess.h"
#include "engine/StockLedger.h"
#include "reports/ListLayouts.h"
#include "reports/ListPrint.h"
#include "widgets/DataGrid.h"
#include "widgets/FillComboFromTable.h"
#include "widgets/GoodsFilterDialog.h"
#include "widgets/GridSelection.h"
#include "widgets/RemoteRefresh.h"
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include "widgets/ChildWindows.h"
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString kFormName = QStringLiteral("TFm_GoodsStock");
// Both print and designLayouts use this pair, so a designed layout is the one the print uses.
const ReportPair kStockListPair{5, 1};

StockGridSetup summaryGridSpec(bool nameHidden)
{
    StockGridSetup setup;
    setup.captions = {{QStringLiteral("GoodsName"), QStringLiteral("商品名称")},
                     {QStringLiteral("GoodsTypeName"), QStringLiteral("商品分类")},
                     {QStringLiteral("GoodCode"), QStringLiteral("商品编码")},
                     {QStringLiteral("Spec"), QStringLiteral("商品规格")},
                     {QStringLiteral("Model"), QStringLiteral("商品型号")},
                     {QStringLiteral("GoodsUnitName"), QStringLiteral("单位")},
                     {QStringLiteral("Amount"), QStringLiteral("数量")},
                     {QStringLiteral("AvePrice"), QStringLiteral("平均进价")},
                     {QStringLiteral("SalePrice"), QStringLiteral("预售价")},
                     {QStringLiteral("SaleTotalPrice"), QStringLiteral("预售总值")},
                     {QStringLiteral("Brand"), QStringLiteral("品牌")},
                     {QStringLiteral("LowerStorage"), QStringLiteral("最低库存")},
                     {QStringLiteral("TopStorage"), QStringLiteral("最高库存")},
                     {QStringLiteral("Remark"), QStringLiteral("商品备注")},
                     {QStringLiteral("Color"), QStringLiteral("颜色")},
                     {QStringLiteral("ProducingArea"), QStringLiteral("商品产地")},
                     {QStringLiteral("BarCode"), QStringLiteral("条形码")}};
    // GoodsID and AvePrice are always hidden; GoodsName is hidden too for users who may not see
    // names.
    setup.hiddenFields = {QStringLiteral("GoodsID"), QStringLiteral("AvePrice")};
    if (nameHidden)
        setup.hiddenFields << QStringLiteral("GoodsName");
    // The footer sums the quantity and the sale total value.
    setup.sumFields = {QStringLiteral("Amount"), QStringLiteral("SaleTotalPrice")};
    return setup;
}

QLineEdit *addTextFilter(QGridLayout *grid, int row, int column, const QString &caption, const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    grid->addWidget(new QLabel(caption), row, column);
    grid->addWidget(edit, row, column + 1);
    return edit;
}
}

GoodsStockWindow::GoodsStockWindow(AppContext &ctx, QWidget *parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_queries(ctx.database(), ctx.session)
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("库存汇总"));
    m_nameHidden = StockQueries::goodsNameHidden(ctx.database(), ctx.session.UserID);

    auto *layout = new QVBoxLayout(this);
    buildToolBar(layout);
    buildFilterPanel(layout);
    m_grid = createStockGrid(ctx, kFormName, summaryGridSpec(m_nameHidden), this);
    layout->addWidget(m_grid, 1);
    buildPopupMenu();
    connect(m_grid, &DataGrid::rowActivated, this, &GoodsStockWindow::showDetail);
    connect(&ctx.notifier, &StockNotifier::stockChanged, this, &GoodsStockWindow::refresh);
    refreshOnRemoteChange(this, ctx.remote, stockChangeKinds(), [this] { refresh(); });
    refresh();
}

void GoodsStockWindow::buildToolBar(QBoxLayout *layout)
{
    auto *bar = new QToolBar;
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The helper connects triggered to a member slot or a lambda and returns the action so the
    // caller can adjust it.
    auto add = [&](const QString &text, const QString &name, auto slot) {
        QAction *action = bar->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(QStringLiteral("详细(&D)"), QStringLiteral("TB_Detail"), &GoodsStockWindow::showDetail);
    add(QStringLiteral("出入库明细(&M)"), QStringLiteral("TB_StockChange"), [this] { showMovements(true); });
    // Toggling this action reloads the list; it starts checked, so rows with zero stock show by
    // default.
    m_showZero = add(QStringLiteral("显示库存为0的记录(&Z)"), QStringLiteral("TB_ShowZero"), &GoodsStockWindow::refresh);
    m_showZero->setCheckable(true);
    m_showZero->setChecked(true);
    add(QStringLiteral("查询(&Q)"), QStringLiteral("TB_Filter"), &GoodsStockWindow::chooseGoodsCondition);
    add(QStringLiteral("导出(&E)"), QStringLiteral("TB_Export"), &GoodsStockWindow::exportList);
    // A user who may not see goods names gets no print of them.
    add(QStringLiteral("打印(&P)"), QStringLiteral("TB_Print"), [this] { print(); })->setVisible(!m_nameHidden);
    add(QStringLiteral("报表设计(&R)"), QStringLiteral("TB_Design"), &GoodsStockWindow::designLayouts);
    add(QStringLiteral("退出(&X)"), QStringLiteral("TB_Exit"), &GoodsStockWindow::closeWindow);
    layout->addWidget(bar);
}

void GoodsStockWindow::closeWindow()
{
    CloseChildWindow(this);
}

void GoodsStockWindow::buildFilterPanel(QBoxLayout *layout)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("FilterPanel"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    m_storage = new QComboBox;
    m_storage->setObjectName(QStringLiteral("CB_Storage"));
    QVariantList allowed;
    // The storage combo offers only the storages the session may use.
    for (int id : StorageAccess(m_ctx.database()).allowedStorageIds(m_ctx.session))
        allowed << id;
    FillComboFromTable(m_storage, m_ctx.database(), QStringLiteral("StorageInfo"), QStringLiteral("StorageName"),
                       QStringLiteral("StorageID"), {{QStringLiteral("StorageID"), allowed}});
    m_goodsType = new QComboBox;
    m_goodsType->setObjectName(QStringLiteral("CB_GoodsType"));
    FillComboFromTable(m_goodsType, m_ctx.database(), QStringLiteral("GoodsType"), QStringLiteral("GoodsTypeName"),
                       QStringLiteral("GoodsTypeID"));
    grid->addWidget(new QLabel(QStringLiteral("仓库名称")), 0, 0);
    grid->addWidget(m_storage, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("商品分类")), 0, 2);
    grid->addWidget(m_goodsType, 0, 3);
    m_goodsName = addTextFilter(grid, 0, 4, QStringLiteral("商品名称"), QStringLiteral("Edt_GoodsName"));
    m_goodCode = addTextFilter(grid, 1, 0, QStringLiteral("商品编码"), QStringLiteral("Edt_GoodCode"));
    m_spec = addTextFilter(grid, 1, 2, QStringLiteral("商品规格"), QStringLiteral("Edt_Spec"));
    m_model = addTextFilter(grid, 1, 4, QStringLiteral("商品型号"), QStringLiteral("Edt_Model"));
    // Enter in any text filter runs the same search as 查询(&F), which also drops a condition from
    // the goods filter dialog.
    for (QLineEdit *edit : {m_goodsName, m_goodCode, m_spec, m_model})
        connect(edit, &QLineEdit::returnPressed, this, &GoodsStockWindow::searchPanel);
    auto *search = new QPushButton(QStringLiteral("查询(&F)"));
    search->setObjectName(QStringLiteral("Btn_Search"));
    connect(search, &QPushButton::clicked, this, &GoodsStockWindow::searchPanel);
    grid->addWidget(search, 1, 6);
    layout->addWidget(panel);
}

void GoodsStockWindow::buildPopupMenu()
{
    QTableView *view = m_grid->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu"));
    menu->addAction(QStringLiteral("详细"), this, &GoodsStockWindow::showDetail);
    menu->addAction(QStringLiteral("出入库明细"), this, [this] { showMovements(false); });
    menu->addAction(QStringLiteral("复制商品信息"), this, &GoodsStockWindow::copyGoodsInfo);
    QAction *print = menu->addAction(QStringLiteral("打印"), this, [this] { this->print(); });
    print->setObjectName(QStringLiteral("N_Print"));
    print->setVisible(!m_nameHidden);
    connect(view, &QWidget::customContextMenuRequested, this,
            [menu, view](const QPoint &pos) { menu->popup(view->viewport()->mapToGlobal(pos)); });
}

int GoodsStockWindow::comboKey(const QComboBox *combo) const
{
    // Blank text and the Lookups::BlankKey entry both give 0, which the filter reads as no
    // restriction.
    if (combo->currentText().trimmed().isEmpty())
        return 0;
    // The value goes through toString and then toInt, so a value that is not numeric gives 0.
    const int key = combo->currentData().toString().toInt();
    return key == Lookups::BlankKey ? 0 : key;
}

StockSummaryFilter GoodsStockWindow::currentFilter() const
{
    StockSummaryFilter filter;
    filter.storageId = comboKey(m_storage);
    filter.goodsTypeId = comboKey(m_goodsType);
    filter.goodsName = m_goodsName->text();
    filter.goodCode = m_goodCode->text();
    filter.goodsSpec = m_spec->text();
    filter.model = m_model->text();
    filter.showZero = m_showZero->isChecked();
    filter.goodsCondition = m_condition;
    return filter;
}

int GoodsStockWindow::currentGoodsId() const
{
    return intValue(m_grid->currentValue(QStringLiteral("GoodsID")));
}

bool GoodsStockWindow::selectGoods(int goodsId)
{
    return selectGridRow(m_grid, QStringLiteral("GoodsID"), goodsId);
}

void GoodsStockWindow::refresh()
{
    // The goods id is read before the reload so the same goods can be selected again afterwards.
    const int current = currentGoodsId();
    try {
        const StockSummaryFilter filter = currentFilter();
        // When the query run returns false, the function stops before updating the listed storage
        // name or the selection.
        if (!runStockQuery(m_grid, m_queries.summary(filter), this, m_prompter, m_queries.summaryFirstRows(filter)))
            return;
        // Records the storage name of the list actually shown, for the print parameter; it is
        // empty when all storages are listed.
        m_listedStorage = comboKey(m_storage) ? m_storage->currentText() : QString();
        // Falls back to the first row when there was no current goods, or when it left the result,
        // for example when its stock reached 0 while zero rows are hidden.
        if ((current == 0 || !selectGoods(current)) && m_grid->model()->rowCount() > 0)
            m_grid->view()->selectRow(0);
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
    }
}

void GoodsStockWindow::searchPanel()
{
    // A panel search drops any goods condition; only chooseGoodsCondition sets one.
    m_condition.reset();
    refresh();
}

void GoodsStockWindow::applyGoodsCondition(const BoundSql &condition)
{
    m_condition = condition;
    refresh();
}

void GoodsStockWindow::chooseGoodsCondition()
{
    try {
        // A cancelled filter dialog returns no condition and leaves the list as it is.
        if (const auto condition = GoodsFilterDialog::BuildGoodsFilter(m_ctx.database(), this, m_prompter))
            applyGoodsCondition(*condition);
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
    }
}

void GoodsStockWindow::showDetail()
{
    const int goodsId = currentGoodsId();
    // Nothing opens unless the current row has a positive GoodsID.
    if (goodsId <= 0)
        return;
    StockDetailDialog dialog(m_ctx, goodsId, this, m_prompter);
    dialog.exec();
}

bool GoodsStockWindow::moveCurrent(int step)
{
    return selectRow(m_grid->currentRow() + step);
}

bool GoodsStockWindow::selectRow(int row)
{
    QueryModel *model = m_grid->model();
    // Fetches more rows on demand so navigation can pass the loaded batch. With 100 rows loaded
    // and row 99 current, step +1 fetches more before selecting row 100.
    while (row >= model->rowCount() && model->canFetchMore())
        model->fetchMore();
    // A negative row, or a row still past the end after all fetching, returns false; the navigator
    // reports that as no neighbour.
    if (row < 0 || row >= model->rowCount())
        return false;
    m_grid->view()->selectRow(row);
    return true;
}

GoodsRef GoodsStockWindow::currentGoods() const
{
    // A user who may not see goods names sees the goods code in the dialog's status line.
    const QString field = m_nameHidden ? QStringLiteral("GoodCode") : QStringLiteral("GoodsName");
    return {currentGoodsId(), textValue(m_grid->currentValue(field))};
}

void GoodsStockWindow::showMovements(bool recalculate)
{
    // Taken before the recalculation: its refresh drops a goods whose stock became 0 while zero
    // rows are hidden, and the current row is then another goods.
    const GoodsRef goods = currentGoods();
    if (goods.goodsId <= 0)
        return;
    // shownId and shownRow track the goods the dialog shows now; the navigator updates them after
    // each move.
    int shownId = goods.goodsId;
    int shownRow = m_grid->currentRow();
    try {
        if (recalculate)
            StockLedger(m_ctx.database(), m_ctx.session, &m_ctx.notifier).RecalcGoodsStock(goods.goodsId);
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return;
    }
    // The dialog covers the storage chosen in the combo, or every storage when comboKey gives 0.
    GoodsStockChangeDialog dialog(m_ctx, comboKey(m_storage), goods, this, m_prompter);
    // The lambda captures locals by reference; it is only called while dialog.exec() runs, when
    // they are still alive.
    dialog.setNavigator([&](int step) -> std::optional<GoodsRef> {
        bool moved;
        // Example: the shown goods sat at row 5 and a refresh removed it. Next then selects row 5
        // and previous selects row 4.
        if (currentGoodsId() == shownId)
            moved = moveCurrent(step);
        else    // the goods shown left the list: its neighbours now sit at its row and the one before
            moved = selectRow(step > 0 ? shownRow : shownRow - 1);
        if (!moved)
            return std::nullopt;
        const GoodsRef next = currentGoods();
        shownId = next.goodsId;
        shownRow = m_grid->currentRow();
        return next;
    });
    dialog.exec();
}

QString GoodsStockWindow::goodsInfoText() const
{
    // With no goods row the text is empty, and copyGoodsInfo leaves the clipboard unchanged.
    if (currentGoodsId() <= 0)
        return {};
    QString text;
    if (!m_nameHidden)
        text += QStringLiteral("商品名称：") + textValue(m_grid->currentValue(QStringLiteral("GoodsName"))) + QLatin1Char('\n');
    text += QStringLiteral("商品编码：") + textValue(m_grid->currentValue(QStringLiteral("GoodCode"))) + QLatin1Char('\n');
    text += QStringLiteral("商品规格：") + textValue(m_grid->currentValue(QStringLiteral("Spec"))) + QLatin1Char('\n');
    text += QStringLiteral("商品型号：") + textValue(m_grid->currentValue(QStringLiteral("Model"))) + QLatin1Char('\n');
    return text;
}

void GoodsStockWindow::copyGoodsInfo()
{
    const QString text = goodsInfoText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

QList<ExportColumn> GoodsStockWindow::exportColumns() const
{
    // The export columns depend on the name restriction, the OnlyAdminExportData setting and
    // whether the session is an administrator.
    const bool onlyAdmin = m_ctx.ini().ReadBool(QStringLiteral("System"), QStringLiteral("OnlyAdminExportData"));
    return StockQueries::summaryExportFields(m_nameHidden, onlyAdmin, m_ctx.session.isAdministrator());
}

void GoodsStockWindow::exportList()
{
    exportStockGrid(m_grid, exportColumns(), QStringLiteral("库存汇总"), this);
}

ReportPreviewWindow *GoodsStockWindow::print()
{
    // Checked here as well as by hiding the actions; returns null without printing.
    if (m_nameHidden)
        return nullptr;
    ListPrint job;
    job.pair = kStockListPair;
    job.builtin = StockListLayout();
    job.params.insert(QStringLiteral("StorageName"), m_listedStorage);
    // Prints the rows the grid model holds now, with the storage name of the last successful
    // listing.
    return PrintQueryRows(this, m_ctx, *m_grid->model(), job, m_prompter);
}

void GoodsStockWindow::designLayouts()
{
    QStringList fields;
    // Field names come from the spec built with names shown, so GoodsName is always offered.
    // StorageName is added because print passes it as a parameter.
    for (const ExportColumn &c : summaryGridSpec(false).captions)
        fields << c.field;
    fields << QStringLiteral("StorageName");
    DesignListLayouts(this, m_ctx, kStockListPair, StockListLayout(), fields, m_prompter);
}
