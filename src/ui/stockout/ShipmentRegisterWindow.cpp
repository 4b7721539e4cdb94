/*
 * Builds the stock-out register on RegisterFrame: a search panel with the kind and six text
 * filters, tool and pop-up actions for export, printing, report design and receivable accounts,
 * and the captions and footers of the bill and line grids. Reading takes two steps.
 * takePanelFilter copies the panel into m_listed, and billsStatement and exportDetail both use
 * that stored filter, so they follow what the list was read with rather than later typing. Adding
 * and editing go through runBill, which opens ShipmentBillDialog, refreshes the list on each save
 * and checks the posted totals once the editor closes.
 */
#include "ShipmentRegisterWindow.h"
#include "accounts/AccountFromBill.h"
#include "reports/BillLayoutMenus.h"
#include "reports/BillPrintPreview.h"
#include "ShipmentBillDialog.h"
#include "app/AppContext.h"
#include "stockin/StockTypeNamesDialog.h"
#include "data/TextHelpers.h"
#include "widgets/DataGrid.h"
#include "widgets/FillComboFromTable.h"
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

const QHash<QString, QString> kBillCaptions = {
    {"ShipmentBillCode", "出库单号"}, {"ShipmentTypeName", "出库方式"}, {"CustomerName", "单位或部门名称"},
    {"ShipmentDate", "出库日期"}, {"Manager", "经办人"}, {"UserName", "制单人"}, {"ExamMan", "审核人"},
    {"ShouldReceive", "应收"}, {"RealReceive", "实收"}, {"PaperCode", "原始单号"}, {"DeliverAddress", "送货地址"},
    {"Remark", "备注"}, {"DeliverCorp", "收货公司"}, {"InvoiceNo", "参考号码"}, {"ShipmentBillID", "记录号"},
    {"BillCodeByYear", "出库单编号(按年编号)"}};

const QHash<QString, QString> kLineCaptions = {
    {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"Model", "商品型号"}, {"Brand", "品牌"},
    {"GoodsUnitName", "单位"}, {"Amount", "数量"}, {"Price", "单价"}, {"TotalPrice", "总价"}, {"BarCode", "条形码"},
    {"Remark", "备注"}, {"StorageName", "出货仓库"}, {"DeliverPrice", "送货价格"}, {"GoodsSection", "库位"},
    {"Color", "颜色"}, {"ProducingArea", "产地"}};

// These are the columns of 导出出库单. The lines' own export uses the same list with 条形码 inserted at
// index 3, which places it right after 商品编码.
const QList<ExportColumn> kBillExport = {{QueryModel::kRowNumberField, "序号"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"},
                                         {"Spec", "商品规格"}, {"Model", "商品型号"}, {"Brand", "品牌"}, {"GoodsUnitName", "单位"},
                                         {"Amount", "数量"}, {"Price", "单价"}, {"TotalPrice", "总价"}};

// Names of the five stock-out kinds, handed to setUp for adding bills by kind.
const QStringList kKindNames = {"采购退货出库", "销售提货出库", "领用出库", "借货出库", "借入还出"};

}

ShipmentRegisterWindow::ShipmentRegisterWindow(AppContext &ctx, ShipmentHooks hooks, QWidget *parent)
    : RegisterFrame(ctx, parent), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("TFm_ShipmentManage"));
    refreshOnRemoteChanges(StockDocKind::StockOut);
    setWindowTitle(QStringLiteral("出库登记"));
    searchPanel()->addWidget(new QLabel(QStringLiteral("出库方式"), this), 0, 0);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("Cmb_ShipmentType"));
    FillComboFromTable(m_kind, ctx.database(), QStringLiteral("ShipmentType"), QStringLiteral("ShipmentTypeName"),
                       QStringLiteral("ShipmentTypeID"));
    searchPanel()->addWidget(m_kind, 0, 1);
    // In the order of RegisterTexts.
    const std::tuple<const char *, const char *, int, int> texts[] = {
        {"原始单号", "Edt_PaperCode", 0, 2}, {"客户", "Edt_Customer", 0, 4}, {"商品名称", "Edt_GoodsName", 1, 0},
        {"商品编码", "Edt_GoodCode", 1, 2}, {"商品规格", "Edt_Spec", 1, 4}, {"商品型号", "Edt_Model", 1, 6}};
    // Each edit is appended to m_texts in this order. filter() depends on it: it pairs index i
    // with the i-th text field of the filter (paper code, counterpart, goods name, goods code,
    // spec, model).
    for (const auto &[caption, name, row, column] : texts)
        m_texts << addPanelEdit(QString::fromUtf8(caption), name, row, column);

    connect(addToolAction(QStringLiteral("导出出库单(&B)"), "TB_ExportBill"), &QAction::triggered, this, &ShipmentRegisterWindow::exportBill);
    connect(addToolAction(QStringLiteral("导出明细(&O)"), "TB_ExportDetail"), &QAction::triggered, this,
            &ShipmentRegisterWindow::exportDetail);
    // The print actions call this lambda when they are triggered, so they use the bill that is
    // current at that moment.
    const auto billId = [this] { return currentBillId(); };
    AddBillPrintAction(toolBar(), addToolAction(QStringLiteral("打印(&P)"), "TB_Print"), this, this->ctx(),
                       {{QStringLiteral("出库单"), BillPrintKind::StockOut}, {QStringLiteral("送货单"), BillPrintKind::Delivery}}, billId, prompter());
    AddBillDesignAction(toolBar(), addToolAction(QStringLiteral("报表设计(&R)"), "TB_Design"), this, this->ctx(), 2, 2, prompter());
    AddBillPrintSubmenus(billPopup(), this, this->ctx(),
                         {{QStringLiteral("打印(&P)"), BillPrintKind::StockOut}, {QStringLiteral("打印送货单"), BillPrintKind::Delivery}},
                         billId, prompter());
    AddAccountFromBillAction(billPopup(), this, this->ctx(), AccountSide::Receivable, billId, prompter());
    QList<ExportColumn> lineExport = kBillExport;
    lineExport.insert(3, ExportColumn{"BarCode", "条形码"});
    setUp(QStringLiteral("ShipmentBillID"), QStringLiteral("ShipmentListIndex"), kKindNames, QStringLiteral("出库明细"), lineExport,
          QStringLiteral("出库明细"));
    connect(addKindMenuAction(QStringLiteral("出库类别名称维护"), "N_ShipmentTypeNames"), &QAction::triggered, this, [this] {
        // The names dialog works on the ShipmentType table, keyed by ShipmentTypeID and showing
        // ShipmentTypeName.
        const StockInRegisterQueries::KindTable kinds{QStringLiteral("ShipmentType"), QStringLiteral("ShipmentTypeID"),
                                                      QStringLiteral("ShipmentTypeName")};
        StockTypeNamesDialog names(this->ctx(), kinds, QStringLiteral("TFm_ShipmentType"), QStringLiteral("出库类别名称"), this);
        names.setPrompter(prompter());
        names.exec();
        refresh();    // the kind names of the list
    });
    QueryModel *bills = billGrid()->model();
    bills->setCaptions(kBillCaptions);
    // Keys and the year-based code stay in the model for lookups but are not shown as columns.
    bills->setHiddenFields({"BillCodeByYear", "ShipmentTypeID", "UserID", "StorageID"});
    bills->setFieldFormat(QStringLiteral("RealReceive"), FieldFormat::Money);
    billGrid()->setFooterCaption(QStringLiteral("ShipmentBillCode"), QStringLiteral("合计："));
    billGrid()->setFooterSum(QStringLiteral("ShouldReceive"));
    billGrid()->setFooterSum(QStringLiteral("RealReceive"));
    QueryModel *lines = lineGrid()->model();
    lines->setCaptions(kLineCaptions);
    lines->setHiddenFields({"BatchNo", "PNs", "GoodsTypeName", "GoodsID", "DetailID", "StorageID"});
    lineGrid()->setFooterSum(QStringLiteral("Amount"));
    lineGrid()->setFooterSum(QStringLiteral("TotalPrice"));
    applyStoredPeriod();
}

ShipmentRegisterFilter ShipmentRegisterWindow::filter() const
{
    ShipmentRegisterFilter f;
    f.period = period();
    // A kind combo with blank text adds no kind to the filter. Otherwise the kind key comes from
    // the item's data, not its text.
    if (!m_kind->currentText().trimmed().isEmpty())
        f.shipmentTypeId = m_kind->currentData().toInt();
    // The pointers follow the order in which m_texts was filled in the constructor, so edit i
    // writes field i.
    QString *fields[] = {&f.texts.paperCode, &f.texts.counterpart, &f.texts.goodsName, &f.texts.goodCode, &f.texts.spec, &f.texts.model};
    for (int i = 0; i < m_texts.size(); ++i)
        *fields[i] = m_texts.at(i)->text();
    return f;
}

void ShipmentRegisterWindow::takePanelFilter()
{
    m_listed = filter();
}

BoundSql ShipmentRegisterWindow::billsStatement() const
{
    return ShipmentRegisterQueries::bills(m_listed);
}

BoundSql ShipmentRegisterWindow::linesStatement(int billId) const
{
    return ShipmentRegisterQueries::lines(billId);
}

int ShipmentRegisterWindow::defaultKind() const
{
    // The setting holds the kind's index in the menu (0 for the first).
    const int setting = ctx().ini().ReadIni(QStringLiteral("System"), QStringLiteral("ShipmentType"), QStringLiteral("1")).toInt();
    // The stored menu index is shifted by one to a kind number and passed through
    // ShipmentKinds::orDefault. For example, the fallback setting "1" gives 2.
    return ShipmentKinds::orDefault(setting + 1);
}

int ShipmentRegisterWindow::runBill(int kind, int billId)
{
    ShipmentBillDialog dialog(ctx(), m_hooks, this);
    dialog.setPrompter(prompter());
    // A DbError while the bill is read shows its message and returns 0, so the editor is never
    // shown.
    try {
        billId ? dialog.openExisting(billId) : dialog.openNew(kind);
    } catch (const DbError &e) {
        prompter().information(this, e.message());
        return 0;
    }
    // The list follows each save while the editor stays open.
    connect(&dialog, &BillEditorFrame::saved, this, [this] { refresh(); });
    // The hook sees the dialog after it is opened and connected but before exec, so a test can
    // drive the loaded bill.
    if (m_editorHook)
        m_editorHook(&dialog);
    dialog.exec();
    // For an edit the key is the one opened. For a new bill it is the saved key, which is 0 when
    // the bill was never saved, so an unsaved new bill skips the check.
    const int id = billId ? billId : dialog.savedBillId();
    // The save posted the bill already; this checks the goods totals against their documents and
    // says so when another workstation deleted the bill meanwhile.
    if (id > 0)
        checkPostedTotals(StockDocKind::StockOut, id);
    return dialog.savedBillId();
}

int ShipmentRegisterWindow::addBill(int kind)
{
    return runBill(kind, 0);
}

void ShipmentRegisterWindow::editBill(int billId)
{
    // kind is not used for an existing bill: runBill passes it only to openNew.
    runBill(0, billId);
}

bool ShipmentRegisterWindow::deleteBill(int billId)
{
    // The delete is refused, returning false, unless the user confirms the question that
    // aboutCurrentBill builds around the current bill.
    if (!prompter().question(this, aboutCurrentBill(QStringLiteral("您确信要删除此出库单吗"))))
        return false;
    // The removal runs through ShipmentBillService with the session and notifier; runDelete
    // executes it and supplies the result.
    return runDelete([&] { ShipmentBillService(ctx().database(), ctx().session, &ctx().notifier).remove(billId); });
}

QString ShipmentRegisterWindow::billExportTitle() const
{
    // Thirteen spaces separate the fields. The \r\n splits the title into a line with the bill
    // code, paper code and date, and a line with the customer, address and receiving company.
    const QString gap(13, QLatin1Char(' '));
    auto value = [this](const char *field) { return plainText(billGrid()->currentValue(QLatin1String(field))); };
    return QStringLiteral("出库单号:") + value("ShipmentBillCode") + gap + QStringLiteral("原始单号:") + value("PaperCode") + gap
           + QStringLiteral("出库日期:") + value("ShipmentDate") + QStringLiteral("\r\n") + QStringLiteral("客户:")
           + value("CustomerName") + gap + QStringLiteral("送货地址:") + value("DeliverAddress") + gap
           + QStringLiteral("收货单位:") + value("DeliverCorp");
}

void ShipmentRegisterWindow::exportBill()
{
    // Does nothing without a current bill (key 0); otherwise it exports the current bill's lines.
    if (const int id = currentBillId())
        exportRows(kBillExport, linesStatement(id), QStringLiteral("出库单"), billExportTitle());
}

void ShipmentRegisterWindow::exportDetail()
{
    if (currentBillId() == 0)
        return;
    const QList<ExportColumn> columns = {
        {QueryModel::kRowNumberField, "序号"}, {"ShipmentBillCode", "出库单号"}, {"ShipmentTypeName", "出库方式"},
        {"StorageName", "出货仓库"}, {"CustomerName", "单位或部门名称"}, {"ShipmentDate", "出库日期"},
        {"MakeBillMan", "制单人"}, {"PaperCode", "原始单号"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"},
        {"Spec", "商品规格"}, {"Model", "商品型号"}, {"Brand", "品牌"}, {"UnitName", "单位"}, {"Amount", "数量"},
        {"Price", "单价"}, {"TotalPrice", "总价"}};
    // Unlike 导出出库单, this export covers every bill matched by m_listed. Having a current bill only
    // decides whether it runs.
    exportRows(columns, ShipmentRegisterQueries::detailExport(m_listed), QStringLiteral("出库清单"));
}
