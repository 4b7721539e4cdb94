/*
 * Lists opening-stock rows filtered by storage, goods name and goods code, and runs add, edit,
 * delete, import, print, export and close from toolbar actions, a context menu and double click.
 * refresh() reads the filter panel into an OpeningStockFilter and passes it to list(). list()
 * stores that filter in m_searched, reruns the query and selects again the InitID that was current
 * before. runDialog() opens the row dialog for an id, with 0 for a new row, and after a save
 * refreshes and selects the saved row. Remote change notices rerun m_searched rather than reading
 * the panel, so panel text typed since the last search is not applied.
 */
#include "OpeningStockWindow.h"
#include "OpeningStockDialog.h"
#include "OpeningStockImportDialog.h"
#include "StockGrid.h"
#include "app/AppContext.h"
#include "data/Lookups.h"
#include "data/StorageAccess.h"
#include "engine/StockTypes.h"
#include "inventory/OpeningStock.h"
#include "reports/ListLayouts.h"
#include "reports/ListPrint.h"
#include "reports/ReportDefinition.h"
#include "widgets/DataGrid.h"
#include "widgets/FillComboFromTable.h"
#include "widgets/RemoteRefresh.h"
#include "widgets/GridSelection.h"
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include "widgets/ChildWindows.h"
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Used as the window's object name and as the form key given to createStockGrid.
const QString kFormName = QStringLiteral("TFM_StockInit");

// Builds the grid's captions, hidden fields and sum fields. When nameHidden is set, GoodsName is
// added to the hidden fields, so the column stays hidden even though it has a caption.
StockGridSetup gridSetup(bool nameHidden)
{
    StockGridSetup setup;
    setup.captions = {{QStringLiteral("InitDate"), QStringLiteral("初始化日期")},
                      {QStringLiteral("GoodsName"), QStringLiteral("商品名称")},
                      {QStringLiteral("GoodCode"), QStringLiteral("商品编码")},
                      {QStringLiteral("Spec"), QStringLiteral("商品规格")},
                      {QStringLiteral("Model"), QStringLiteral("商品型号")},
                      {QStringLiteral("Brand"), QStringLiteral("商品品牌")},
                      {QStringLiteral("GoodsUnitName"), QStringLiteral("单位")},
                      {QStringLiteral("Amount"), QStringLiteral("数量")},
                      {QStringLiteral("Price"), QStringLiteral("单价")},
                      {QStringLiteral("Cost"), QStringLiteral("成本")},
                      {QStringLiteral("StorageName"), QStringLiteral("所在库房")},
                      {QStringLiteral("ProducingArea"), QStringLiteral("产地")},
                      {QStringLiteral("BarCode"), QStringLiteral("条形码")},
                      {QStringLiteral("LowerStorage"), QStringLiteral("最低库存")},
                      {QStringLiteral("TopStorage"), QStringLiteral("最高库存")},
                      {QStringLiteral("Remark"), QStringLiteral("备注")}};
    // InitID and IsImport are hidden but stay in the model, because list, editRow and deleteRows
    // read them from the grid.
    setup.hiddenFields = {QStringLiteral("InitID"), QStringLiteral("GoodsID"), QStringLiteral("StorageID"),
                          QStringLiteral("IsImport"), QStringLiteral("GoodsTypeName"), QStringLiteral("SalePrice")};
    if (nameHidden)
        setup.hiddenFields << QStringLiteral("GoodsName");
    // Amount and Cost are the two columns passed as sum fields.
    setup.sumFields = {QStringLiteral("Amount"), QStringLiteral("Cost")};
    return setup;
}
}

OpeningStockWindow::OpeningStockWindow(AppContext &ctx, QuickAddGoods quickAdd, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_quickAdd(std::move(quickAdd))
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("库存初始化"));
    auto *layout = new QVBoxLayout(this);

    auto *bar = new QToolBar;
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Creates a toolbar action, gives it an object name so it can be found by that name, and
    // connects it to the slot. The action is returned so that four of them can be reused in the
    // popup menu.
    auto add = [&](const QString &text, const char *name, auto slot) {
        QAction *action = bar->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    QAction *addAction = add(QStringLiteral(" 添加(&A) "), "TB_Add", &OpeningStockWindow::addRow);
    QAction *deleteAction = add(QStringLiteral("删除(&D)"), "TB_Delete", &OpeningStockWindow::deleteRows);
    QAction *editAction = add(QStringLiteral("修改(&E)"), "TB_Edit", &OpeningStockWindow::editRow);
    add(QStringLiteral("导入(&I)"), "TB_Import", &OpeningStockWindow::importFile);
    QAction *printAction = add(QStringLiteral("打印(&P)"), "TB_Print", &OpeningStockWindow::printList);
    // The lambda reads m_grid only when the action is triggered, which is after the constructor
    // has created the grid further down.
    add(QStringLiteral("导出(&O)"), "TB_Export", [this] { m_grid->exportToExcel(QStringLiteral("库存初始化")); });
    add(QStringLiteral("退出(&X)"), "TB_Exit", &OpeningStockWindow::closeWindow);
    layout->addWidget(bar);

    auto *panel = new QHBoxLayout;
    m_storage = new QComboBox;
    m_storage->setObjectName(QStringLiteral("CB_Storage"));
    m_storage->setMinimumWidth(140);
    // The storage combo lists only the storages that StorageAccess allows for this session; the
    // ids become a QVariantList for the StorageID filter.
    QVariantList allowed;
    for (int id : StorageAccess(ctx.database()).allowedStorageIds(ctx.session))
        allowed << id;
    FillComboFromTable(m_storage, ctx.database(), QStringLiteral("StorageInfo"), QStringLiteral("StorageName"),
                       QStringLiteral("StorageID"), {{QStringLiteral("StorageID"), allowed}});
    m_goodsName = new QLineEdit;
    m_goodsName->setObjectName(QStringLiteral("Edt_GoodsName"));
    m_goodsCode = new QLineEdit;
    m_goodsCode->setObjectName(QStringLiteral("Edt_GoodCode"));
    auto *search = new QPushButton(QStringLiteral("查询(&F)"));
    search->setObjectName(QStringLiteral("Btn_Search"));
    panel->addWidget(new QLabel(QStringLiteral("仓库名称")));
    panel->addWidget(m_storage);
    panel->addWidget(new QLabel(QStringLiteral("商品名称")));
    panel->addWidget(m_goodsName);
    panel->addWidget(new QLabel(QStringLiteral("商品编码")));
    panel->addWidget(m_goodsCode);
    panel->addWidget(search);
    panel->addStretch();
    layout->addLayout(panel);

    // Read once per window; the same flag hides the grid column and the printed goods name.
    m_nameHidden = StockQueries::goodsNameHidden(ctx.database(), ctx.session.UserID);
    m_grid = createStockGrid(ctx, kFormName, gridSetup(m_nameHidden), this);
    layout->addWidget(m_grid, 1);

    QTableView *view = m_grid->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The popup reuses the toolbar's QAction objects, so each menu item runs the same slot.
    // Import, export and exit are not on the menu.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu"));
    menu->addAction(addAction);
    menu->addAction(deleteAction);
    menu->addAction(editAction);
    menu->addAction(printAction);
    // For a table view the requested position is in viewport coordinates, so it is mapped from the
    // viewport to global coordinates.
    connect(view, &QWidget::customContextMenuRequested, this,
            [menu, view](const QPoint &pos) { menu->popup(view->viewport()->mapToGlobal(pos)); });
    // Activating a row, for example by double click, goes through the same checks as 修改.
    connect(m_grid, &DataGrid::rowActivated, this, &OpeningStockWindow::editRow);
    connect(search, &QPushButton::clicked, this, &OpeningStockWindow::refresh);
    connect(m_goodsName, &QLineEdit::returnPressed, this, &OpeningStockWindow::refresh);
    connect(m_goodsCode, &QLineEdit::returnPressed, this, &OpeningStockWindow::refresh);
    resize(1000, 560);
    // A change elsewhere lists the same search again.
    refreshOnRemoteChange(this, ctx.remote, {stockDocKindName(StockDocKind::Init), ChangeKinds::Goods},
                          [this] { list(m_searched); });
    // The first listing uses the panel's initial values.
    refresh();
}

// Turns the panel into a filter. A storageId of 0 means no storage restriction.
void OpeningStockWindow::refresh()
{
    OpeningStockFilter filter;
    // A blank combo text gives 0. Otherwise the item data is parsed as an int, and data that is
    // not numeric also gives 0.
    const int key = m_storage->currentText().trimmed().isEmpty() ? 0 : m_storage->currentData().toString().toInt();
    // The blank lookup entry is treated like no choice: a key equal to Lookups::BlankKey becomes
    // 0.
    filter.storageId = key == Lookups::BlankKey ? 0 : key;
    filter.goodsName = m_goodsName->text();
    filter.goodsCode = m_goodsCode->text();
    list(filter);
}

void OpeningStockWindow::list(const OpeningStockFilter &filter)
{
    // Stored before the query runs, so a remote change relists exactly this search.
    m_searched = filter;
    // The current InitID is read before runStockQuery replaces the rows. An empty grid or no
    // current row gives 0, and then nothing is reselected.
    const int current = m_grid->model()->rowCount() > 0 && m_grid->currentRow() >= 0
                            ? intValue(m_grid->currentValue(QStringLiteral("InitID")))
                            : 0;
    runStockQuery(m_grid, OpeningStock::listSql(filter), this, m_prompter);
    if (current != 0)
        selectGridRow(m_grid, QStringLiteral("InitID"), current);
}

// Constructs the dialog inside a try block because construction can throw DbError; on that error
// the message is shown and the list is refreshed. The dialog is owned by a unique_ptr and is
// deleted when this method returns.
void OpeningStockWindow::runDialog(int initId)
{
    std::unique_ptr<OpeningStockDialog> dialog;
    try {
        dialog = std::make_unique<OpeningStockDialog>(m_ctx, initId, m_quickAdd, m_prompter, this);
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        refresh();
        return;
    }
    // Lets tests act on the dialog before exec() blocks.
    if (m_dialogHook)
        m_dialogHook(dialog.get());
    if (dialog->exec() != QDialog::Accepted)
        return;
    // savedId is read before refresh(). The selectGridRow call after refresh() then moves the
    // selection to the saved row, in place of the row that list() kept.
    const int saved = dialog->savedId();
    refresh();
    selectGridRow(m_grid, QStringLiteral("InitID"), saved);
}

void OpeningStockWindow::addRow()
{
    runDialog(0);
}

// Checks run in this order: no rows or no current row does nothing; a current row with IsImport
// equal to 1 shows the locked message; more than one selected row shows a message; otherwise the
// current row's InitID is edited.
void OpeningStockWindow::editRow()
{
    if (m_grid->model()->rowCount() == 0 || m_grid->currentRow() < 0)
        return;
    if (intValue(m_grid->currentValue(QStringLiteral("IsImport"))) == 1) {
        m_prompter.information(this, OpeningStock::lockedMessage());
        return;
    }
    if (m_grid->selectedRows().size() > 1) {
        m_prompter.information(this, QStringLiteral("请选择单条记录进行修改!"));
        return;
    }
    runDialog(m_grid->currentValue(QStringLiteral("InitID")).toInt());
}

void OpeningStockWindow::deleteRows()
{
    // Collects the InitID of each selected row, so several rows are removed in one call.
    QList<int> ids;
    for (int row : m_grid->selectedRows())
        ids << m_grid->model()->value(row, QStringLiteral("InitID")).toInt();
    // With nothing selected, or when the user declines, nothing is removed.
    if (ids.isEmpty() || !m_prompter.question(this, QStringLiteral("您确信要删除此记录吗")))
        return;
    try {
        // All ids go to a single remove call. On DbError the message is shown, and refresh() still
        // runs so the list shows what remains.
        OpeningStock(m_ctx.database(), m_ctx.session, &m_ctx.notifier).remove(ids);
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
    }
    refresh();
}

void OpeningStockWindow::importFile()
{
    // A test-supplied chooser replaces the file dialog. A cancelled dialog returns an empty path,
    // which ends the import.
    const QString path = m_chooseFile ? m_chooseFile()
                                      : QFileDialog::getOpenFileName(this, QStringLiteral("导入"), QString(),
                                                                     QStringLiteral("Excel文件(*.xlsx *.xls *.csv);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    // The list is refreshed only when ImportOpeningStock reports that rows were imported.
    if (ImportOpeningStock(m_ctx, this, path, m_prompter, m_mapHook))
        refresh();
}

void OpeningStockWindow::printList()
{
    // Prints the rows already in the grid model and does not query again.
    ListPrint job;
    job.hideGoodsName = m_nameHidden;
    // Each entry gives a field, a caption and a width; Amount and Cost carry an extra true flag.
    // The name is hidden both through job.hideGoodsName and through the layout argument, and the
    // page is landscape.
    job.builtin = PlainListLayout(QStringLiteral("库存初始化"),
                                  {{kReportRowNumber, QStringLiteral("序号"), 12},
                                   {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 55},
                                   {QStringLiteral("GoodCode"), QStringLiteral("商品编码"), 30},
                                   {QStringLiteral("Spec"), QStringLiteral("规格"), 30},
                                   {QStringLiteral("Model"), QStringLiteral("型号"), 30},
                                   {QStringLiteral("GoodsUnitName"), QStringLiteral("单位"), 14},
                                   {QStringLiteral("Amount"), QStringLiteral("数量"), 26, true},
                                   {QStringLiteral("Price"), QStringLiteral("成本价"), 26},
                                   {QStringLiteral("Cost"), QStringLiteral("总价"), 30, true}},
                                  m_nameHidden, QPageLayout::Landscape);
    PrintQueryRows(this, m_ctx, *m_grid->model(), job, m_prompter);
}

void OpeningStockWindow::closeWindow()
{
    CloseChildWindow(this);
}
