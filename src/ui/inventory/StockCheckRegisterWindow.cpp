/*
 * Sets up the stock check register on the shared InventoryRegister base. It sets the captions and
 * hidden fields of the check list and of its lines, the footer sums, a print action and the
 * columns the lines are exported with. The base class then fills the list from billsStatement for
 * the chosen period and the lines from linesStatement for the current check, and calls openEditor
 * to add or change a check. When the user's goods names are hidden, the name column is dropped
 * from the line export and hidden in the line grid.
 */
#include "StockCheckRegisterWindow.h"
#include "StockCheckBillDialog.h"
#include "app/AppContext.h"
#include "inventory/StockCheckService.h"
#include "inventory/StockQueries.h"
#include "reports/BillPrintPreview.h"
#include <QAction>
#include "data/TextHelpers.h"
#include "widgets/DataGrid.h"

namespace {
// Captions by field name for the check list. The hidden lists that follow keep id and key fields
// out of view while they stay in the query.
const QHash<QString, QString> kBillCaptions = {
    {"Title", "标题"}, {"StorageName", "盘点库房"}, {"CheckDate", "盘点日期"}, {"CheckCode", "盘点单号"}, {"UserName", "制单人"},
    {"Manager", "经办人"}, {"Balance", "盘点盈亏"}, {"Remark", "备注"}, {"PaperCode", "原始单号"}};
const QStringList kBillHidden = {"CheckID", "StorageID", "UserID", "IsUpdate"};
const QHash<QString, QString> kLineCaptions = {
    {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"Model", "商品型号"}, {"Color", "颜色"},
    {"GoodsUnitName", "单位"}, {"Amount", "数量"}, {"CheckAmount", "盘点数量"}, {"Price", "进价"}, {"BalanceAmount", "数量盈亏"},
    {"Balance", "盘点盈亏"}, {"StorageName", "所在仓库"}, {"Remark", "备注"}, {"BatchNo", "批号"}};
const QStringList kLineHidden = {"CheckDetailID", "CheckID", "GoodsID", "StorageID", "GoodsTypeName", "ProduceDate",
                                 "PeriodOfValidity", "DetailID"};
}

StockCheckRegisterWindow::StockCheckRegisterWindow(AppContext &ctx, QWidget *parent) : InventoryRegister(ctx, parent)
{
    setObjectName(QStringLiteral("TFm_StockCheck"));
    refreshOnRemoteChanges(StockDocKind::Check);
    setWindowTitle(QStringLiteral("库存盘点"));
    connect(addToolAction(QStringLiteral("打印(&P)"), "TB_Print"), &QAction::triggered, this, [this] {
        // currentBillId gives 0 when no check is current, and then nothing is previewed.
        if (const int id = currentBillId())
            PreviewBill(this, this->ctx(), BillPrintKind::StockCheck, id, 0, prompter());
    });
    // Read once here and used twice below, for the export columns and for the line grid's hidden
    // fields.
    const bool nameHidden = StockQueries::goodsNameHidden(ctx.database(), ctx.session.UserID);
    QList<ExportColumn> lineExport = {{QueryModel::kRowNumberField, "序号"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"},
                                            {"Spec", "商品规格"}, {"Model", "商品型号"}, {"GoodsUnitName", "单位"},
                                            {"Amount", "数量"}, {"CheckAmount", "盘点数量"}, {"Price", "进价"},
                                            {"Balance", "盘点盈亏"}, {"Remark", "备注"}};
    // Index 1 is 商品名称 only because it follows the row-number entry; reordering lineExport would
    // make this drop a different column.
    if (nameHidden)
        lineExport.removeAt(1);    // 商品名称
    setUp(QStringLiteral("CheckID"), QStringLiteral("StockCheckListIndex"), {QStringLiteral("库存盘点")}, QStringLiteral("盘点明细"),
          lineExport, QStringLiteral("盘点明细"));
    billGrid()->model()->setCaptions(kBillCaptions);
    billGrid()->model()->setHiddenFields(kBillHidden);
    billGrid()->setFooterSum(QStringLiteral("Balance"));
    lineGrid()->model()->setCaptions(kLineCaptions);
    QStringList lineHidden = kLineHidden;
    if (nameHidden)
        lineHidden << QStringLiteral("GoodsName");
    lineGrid()->model()->setHiddenFields(lineHidden);
    // Footer totals for the book quantity, the counted quantity, the quantity difference and the
    // money difference of the lines.
    for (const char *field : {"Amount", "CheckAmount", "BalanceAmount", "Balance"})
        lineGrid()->setFooterSum(QLatin1String(field));
    applyStoredPeriod();
}

BoundSql StockCheckRegisterWindow::billsStatement() const
{
    return StockCheckService::registerSql(period());
}

BoundSql StockCheckRegisterWindow::linesStatement(int billId) const
{
    return StockCheckService::linesSql(billId);
}

// An id of 0 opens an empty new check, and any other id loads that check. The caller takes
// ownership of the returned editor.
std::unique_ptr<BillEditorFrame> StockCheckRegisterWindow::openEditor(int id)
{
    auto dialog = std::make_unique<StockCheckBillDialog>(ctx(), this);
    if (id == 0)
        dialog->openNew();
    else
        dialog->openExisting(id);
    return dialog;
}
