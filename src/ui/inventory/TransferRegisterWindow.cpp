#include "TransferRegisterWindow.h"
#include "TransferBillDialog.h"
#include "app/AppContext.h"
#include "inventory/TransferService.h"
#include "inventory/StockQueries.h"
#include "data/TextHelpers.h"
#include "widgets/DataGrid.h"

namespace {
const QHash<QString, QString> kBillCaptions = {
    {"MoveCode", "调拨单号"}, {"SourceStorageName", "源仓库"}, {"DestStorageName", "目标仓库"}, {"MoveDate", "调拨日期"},
    {"Manager", "经办人"}, {"UserName", "制单人"}, {"Remark", "备注"}, {"PaperCode", "原始单号"}};
const QStringList kBillHidden = {"MoveID", "UserID", "SourceStorageID", "DestStorageID", "IsExec"};
const QHash<QString, QString> kLineCaptions = {
    {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"Model", "商品型号"}, {"GoodsUnitName", "单位"},
    {"Amount", "数量"}, {"MoveAmount", "调拨数量"}, {"Price", "单价"}, {"TotalPrice", "总价"}, {"Remark", "备注"}};
const QStringList kLineHidden = {"MoveDetailID", "MoveID", "GoodsID", "StorageID", "GoodsTypeName"};
}

TransferRegisterWindow::TransferRegisterWindow(AppContext &ctx, QWidget *parent) : InventoryRegister(ctx, parent)
{
    setObjectName(QStringLiteral("TFm_GoodsMove"));
    setWindowTitle(QStringLiteral("库存调拨"));
    const bool nameHidden = StockQueries::goodsNameHidden(ctx.database(), ctx.session.UserID);
    QList<ExportColumn> lineExport = {{QueryModel::kRowNumberField, "序号"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"},
                                            {"Spec", "商品规格"}, {"Model", "商品型号"}, {"GoodsUnitName", "单位"},
                                            {"Amount", "数量"}, {"MoveAmount", "调拨数量"}, {"Price", "单价"},
                                            {"TotalPrice", "总价"}, {"Remark", "备注"}};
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
    lineGrid()->setFooterSum(QStringLiteral("MoveAmount"));
    lineGrid()->setFooterSum(QStringLiteral("TotalPrice"));
    applyStoredPeriod();
}

BoundSql TransferRegisterWindow::billsStatement() const
{
    return TransferService::registerSql(period());
}

BoundSql TransferRegisterWindow::linesStatement(int billId) const
{
    return TransferService::linesSql(billId);
}

std::unique_ptr<BillEditorFrame> TransferRegisterWindow::openEditor(int id)
{
    auto dialog = std::make_unique<TransferBillDialog>(ctx(), this);
    if (id == 0)
        dialog->openNew();
    else
        dialog->openExisting(id);
    return dialog;
}

PrintTable TransferRegisterWindow::printForm(int id) const
{
    const TransferBill bill = TransferService(ctx().database(), ctx().session).load(id);
    const DecimalSettings &d = ctx().decimals;
    const QString source = billGrid()->currentValue(QStringLiteral("SourceStorageName")).toString();
    const QString dest = billGrid()->currentValue(QStringLiteral("DestStorageName")).toString();
    PrintTable table;
    table.title = printTitle(QStringLiteral("调拨单"));
    table.headerLines = {QStringLiteral("调拨单号：%1    原始单号：%2    调拨日期：%3").arg(bill.code, bill.paperCode, formatDate(bill.moveDate)),
                         QStringLiteral("源仓库：%1    目标仓库：%2").arg(source, dest)};
    table.captions = {QStringLiteral("商品名称"), QStringLiteral("商品规格"), QStringLiteral("单位"), QStringLiteral("数量"),
                      QStringLiteral("调拨数量"), QStringLiteral("单价"), QStringLiteral("备注")};
    double amount = 0, moved = 0;
    for (const TransferLine &l : bill.lines) {
        table.rows << QStringList{l.goodsName, l.spec, l.unitName, formatNumber(l.amount, d.amount), formatNumber(l.moveAmount, d.amount),
                                  formatNumber(l.price, d.price), l.remark};
        amount += l.amount;
        moved += l.moveAmount;
    }
    table.totalRow = {QStringLiteral("合计:"), QString(), QString(), formatNumber(amount, d.amount), formatNumber(moved, d.amount),
                      QString(), QString()};
    table.footerLines = {QStringLiteral("经办人：%1    制单人：%2").arg(bill.manager, bill.userName), QStringLiteral("备注：") + bill.remark};
    applyNameHiding(table);
    return table;
}
