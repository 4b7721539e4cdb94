/*
 * Register of transfers for the chosen period, built on InventoryRegister, with the lines of the
 * current transfer in a second grid. The constructor sets the print and layout-design actions, the
 * columns shown and exported and the footer sums, and both grids' statements come from
 * TransferService. openEditor opens a TransferBillDialog for a new or existing transfer. For users
 * who may not see goods names the name is dropped from both the line grid and the export.
 */
#include "TransferRegisterWindow.h"
#include "TransferBillDialog.h"
#include "app/AppContext.h"
#include "inventory/TransferService.h"
#include "inventory/StockQueries.h"
#include "reports/BillPrintPreview.h"
#include "widgets/DataGrid.h"
#include <QAction>
#include <QMenu>
#include <QTableView>

namespace {
const QHash<QString, QString> kBillCaptions = {
    {"MoveCode", "调拨单号"}, {"SourceStorageName", "源仓库"}, {"DestStorageName", "目标仓库"}, {"MoveDate", "调拨日期"},
    {"Manager", "经办人"}, {"UserName", "制单人"}, {"Remark", "备注"}, {"PaperCode", "原始单号"}};
// IsExec stays in the row data though hidden, because the pop-up reads it to decide on deletion.
const QStringList kBillHidden = {"MoveID", "UserID", "SourceStorageID", "DestStorageID", "IsExec"};
const QHash<QString, QString> kLineCaptions = {
    {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"Model", "商品型号"}, {"GoodsUnitName", "单位"},
    {"Amount", "数量"}, {"MoveAmount", "调拨数量"}, {"Price", "单价"}, {"TotalPrice", "总价"}, {"Remark", "备注"},
    {"BatchNo", "批号"}};
const QStringList kLineHidden = {"MoveDetailID", "MoveID", "GoodsID", "StorageID", "GoodsTypeName", "DetailID"};
}

TransferRegisterWindow::TransferRegisterWindow(AppContext &ctx, QWidget *parent) : InventoryRegister(ctx, parent)
{
    setObjectName(QStringLiteral("TFm_GoodsMove"));
    // The list refreshes when transfers change elsewhere.
    refreshOnRemoteChanges(StockDocKind::Transfer);
    setWindowTitle(QStringLiteral("库存调拨"));
    // The print action previews whichever bill is current when it is triggered.
    QAction *print = AddBillPrintAction(toolBar(), addToolAction(QStringLiteral("打印(&P)"), "TB_Print"), this, this->ctx(),
                                        {{QString(), BillPrintKind::Transfer}}, [this] { return currentBillId(); }, prompter());
    connect(addToolAction(QStringLiteral("报表设计(&R)"), "TB_Design"), &QAction::triggered, this, [this] {
        DesignBillLayouts(this, this->ctx(), BillPrintKind::Transfer, kTransferLayoutPair, prompter());
    });
    const bool nameHidden = StockQueries::goodsNameHidden(ctx.database(), ctx.session.UserID);
    QList<ExportColumn> lineExport = {{QueryModel::kRowNumberField, "序号"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"},
                                            {"Spec", "商品规格"}, {"Model", "商品型号"}, {"GoodsUnitName", "单位"},
                                            {"Amount", "数量"}, {"MoveAmount", "调拨数量"}, {"Price", "单价"},
                                            {"TotalPrice", "总价"}, {"Remark", "备注"}};
    // Index 1 is GoodsName because the row number comes first; reordering lineExport means
    // changing this index too.
    if (nameHidden)
        lineExport.removeAt(1);    // 商品名称
    setUp(QStringLiteral("MoveID"), QStringLiteral("GoodsMoveListIndex"), {QStringLiteral("仓库调拨")}, QStringLiteral("调拨明细"),
          lineExport, QStringLiteral("调拨明细"));
    billGrid()->model()->setCaptions(kBillCaptions);
    billGrid()->model()->setHiddenFields(kBillHidden);
    lineGrid()->model()->setCaptions(kLineCaptions);
    QStringList lineHidden = kLineHidden;
    if (nameHidden)
        lineHidden << QStringLiteral("GoodsName");
    lineGrid()->model()->setHiddenFields(lineHidden);
    // The footer totals the moved amount and total price columns.
    lineGrid()->setFooterSum(QStringLiteral("MoveAmount"));
    lineGrid()->setFooterSum(QStringLiteral("TotalPrice"));
    addGridMenu(print);
    // The stored period is applied only after the grids and statements are set up.
    applyStoredPeriod();
}

void TransferRegisterWindow::addGridMenu(QAction *print)
{
    QMenu *popup = billPopup();
    popup->addAction(QStringLiteral("打印(&P)"), print, &QAction::trigger)->setObjectName(QStringLiteral("PM_Print"));
    // The delete entry comes from the base pop-up, found by its object name.
    QAction *remove = popup->findChild<QAction *>(QStringLiteral("PM_Delete"));
    // An executed transfer stays.
    connect(popup, &QMenu::aboutToShow, this, [this, remove] {
        // Checked each time the menu opens: with no current bill (id 0) delete stays enabled; with
        // IsExec 1 it is disabled; with IsExec 0 it is enabled.
        remove->setEnabled(currentBillId() == 0 || billGrid()->currentValue(QStringLiteral("IsExec")).toInt() != 1);
    });
}

BoundSql TransferRegisterWindow::billsStatement() const
{
    return TransferService::registerSql(period());
}

BoundSql TransferRegisterWindow::linesStatement(int billId) const
{
    return TransferService::linesSql(billId);
}

// Id 0 opens a new transfer; any other id loads it, and openExisting throws ConcurrentChangeError
// if the transfer is gone.
std::unique_ptr<BillEditorFrame> TransferRegisterWindow::openEditor(int id)
{
    auto dialog = std::make_unique<TransferBillDialog>(ctx(), this);
    if (id == 0)
        dialog->openNew();
    else
        dialog->openExisting(id);
    return dialog;
}
