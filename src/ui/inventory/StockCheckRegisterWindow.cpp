#include "StockCheckRegisterWindow.h"
#include "StockCheckBillDialog.h"
#include "app/AppContext.h"
#include "inventory/StockCheckService.h"
#include "inventory/StockQueries.h"
#include "data/TextHelpers.h"
#include "widgets/DataGrid.h"

namespace {
const QHash<QString, QString> kBillCaptions = {
    {"Title", "标题"}, {"StorageName", "盘点库房"}, {"CheckDate", "盘点日期"}, {"CheckCode", "盘点单号"}, {"UserName", "制单人"},
    {"Manager", "经办人"}, {"Balance", "盘点盈亏"}, {"Remark", "备注"}, {"PaperCode", "原始单号"}};
const QStringList kBillHidden = {"CheckID", "StorageID", "UserID", "IsUpdate"};
const QHash<QString, QString> kLineCaptions = {
    {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"Model", "商品型号"}, {"Color", "颜色"},
    {"GoodsUnitName", "单位"}, {"Amount", "数量"}, {"CheckAmount", "盘点数量"}, {"Price", "进价"}, {"BalanceAmount", "数量盈亏"},
    {"Balance", "盘点盈亏"}, {"StorageName", "所在仓库"}, {"Remark", "备注"}};
const QStringList kLineHidden = {"CheckDetailID", "CheckID", "GoodsID", "StorageID", "GoodsTypeName"};
}

StockCheckRegisterWindow::StockCheckRegisterWindow(AppContext &ctx, QWidget *parent) : InventoryRegister(ctx, parent)
{
    setObjectName(QStringLiteral("TFm_StockCheck"));
    setWindowTitle(QStringLiteral("库存盘点"));
    addTablePrint([this](int id) { return printForm(id); });
    const bool nameHidden = StockQueries::goodsNameHidden(ctx.database(), ctx.session.UserID);
    QList<ExportColumn> lineExport = {{QueryModel::kRowNumberField, "序号"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"},
                                            {"Spec", "商品规格"}, {"Model", "商品型号"}, {"GoodsUnitName", "单位"},
                                            {"Amount", "数量"}, {"CheckAmount", "盘点数量"}, {"Price", "进价"},
                                            {"Balance", "盘点盈亏"}, {"Remark", "备注"}};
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

std::unique_ptr<BillEditorFrame> StockCheckRegisterWindow::openEditor(int id)
{
    auto dialog = std::make_unique<StockCheckBillDialog>(ctx(), this);
    if (id == 0)
        dialog->openNew();
    else
        dialog->openExisting(id);
    return dialog;
}

PrintTable StockCheckRegisterWindow::printForm(int id) const
{
    const StockCheckBill bill = StockCheckService(ctx().database(), ctx().session).load(id);
    const DecimalSettings &d = ctx().decimals;
    PrintTable table;
    table.title = printTitle(QStringLiteral("盘点单"));
    table.headerLines = {QStringLiteral("盘点单号：%1    原始单号：%2    盘点标题：%3").arg(bill.code, bill.paperCode, bill.title),
                         QStringLiteral("盘点仓库：%1    盘点日期：%2")
                             .arg(billGrid()->currentValue(QStringLiteral("StorageName")).toString(), formatDate(bill.checkDate))};
    table.captions = {QStringLiteral("商品名称"), QStringLiteral("商品规格"), QStringLiteral("单位"), QStringLiteral("数量"),
                      QStringLiteral("盘点数量"), QStringLiteral("单价"), QStringLiteral("备注"), QStringLiteral("盘点盈亏")};
    double amount = 0, counted = 0, balance = 0;
    for (const StockCheckLine &l : bill.lines) {
        table.rows << QStringList{l.goodsName, l.spec, l.unitName, formatNumber(l.amount, d.amount), formatNumber(l.checkAmount, d.amount),
                                  formatNumber(l.price, d.price), l.remark, formatNumber(l.balance(), d.money)};
        amount += l.amount;
        counted += l.checkAmount;
        balance += l.balance();
    }
    table.totalRow = {QStringLiteral("合计:"), QString(), QString(), formatNumber(amount, d.amount), formatNumber(counted, d.amount),
                      QString(), QString(), formatNumber(balance, d.money)};
    table.footerLines = {QStringLiteral("经办人：%1    制单人：%2").arg(bill.manager, bill.userName)};
    applyNameHiding(table);
    return table;
}
