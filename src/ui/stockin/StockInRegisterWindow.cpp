/*
 * Lists stock-in bills with their lines on the shared register frame and opens StockInBillDialog
 * to add or edit them. The search panel fills a StockInRegisterFilter. takePanelFilter copies it
 * into m_listed, and billsStatement and the detail export read m_listed rather than the panel, so
 * panel edits made without a new search do not change them. The tool bar adds bill and detail
 * export, printing, layout design and print settings; the bill pop-up adds print submenus and an
 * account entry. After each add or edit, the posted goods totals are checked.
 */
#include "StockInRegisterWindow.h"
#include "accounts/AccountFromBill.h"
#include "reports/BillLayoutMenus.h"
#include "reports/BillPrintPreview.h"
#include "StockInBillDialog.h"
#include "StockInPrintSettingsDialog.h"
#include "StockTypeNamesDialog.h"
#include "app/AppContext.h"
#include "data/TextHelpers.h"
#include "widgets/DataGrid.h"
#include "widgets/FillComboFromTable.h"
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

// Captions of the bill list fields; the hidden list below keeps key and helper fields out of view.
const QHash<QString, QString> kBillCaptions = {
    {"StockBillCode", "入库单号"}, {"StockTypeName", "入库方式"}, {"CName", "单位或部门名称"}, {"StockDate", "进货日期"},
    {"Manager", "经办人"}, {"MakeBillMan", "制单人"}, {"StorageName", "收入仓库"}, {"ExamMan", "审核人"},
    {"ShouldPay", "应付"}, {"RealPay", "实付"}, {"PaperCode", "原始单号"}, {"Remark", "备注"}, {"DeliverBillNo", "送货单号"},
    {"StockBillID", "记录号"}, {"BillCodeByYear", "入库单编号(按年编号)"}};
const QStringList kBillHidden = {"BillCodeByYear", "StockTypeID", "ProviderID", "UserID", "StorageID", "CustomerName", "UserName"};

const QHash<QString, QString> kLineCaptions = {
    {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"Model", "商品型号"}, {"Brand", "品牌"},
    {"GoodsUnitName", "单位"}, {"Amount", "数量"}, {"Price", "单价"}, {"TotalPrice", "总价"}, {"StorageName", "收入仓库"},
    {"Color", "颜色"}, {"ProducingArea", "产地"}, {"BarCode", "条形码"}, {"Remark", "备注"}};
const QStringList kLineHidden = {"ProduceDate", "BatchNo", "GoodsTypeName", "GoodsID", "DetailID", "StorageID"};

// Example: setUp gets the columns with withStorage true, so the storage column is appended; the
// single-bill export passes false and leaves it out.
QList<ExportColumn> lineExportColumns(bool withStorage)
{
    QList<ExportColumn> columns = {{QueryModel::kRowNumberField, "序号"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"},
                                   {"Spec", "商品规格"}, {"Model", "商品型号"}, {"Brand", "品牌"}, {"GoodsUnitName", "单位"},
                                   {"Amount", "数量"}, {"Price", "单价"}, {"TotalPrice", "总价"}};
    if (withStorage)
        columns.append(ExportColumn{"StorageName", "收入仓库"});
    return columns;
}

const QStringList kKindNames = {"采购收货入库", "销售退货入库", "生产产品入库", "领用退货入库", "借货入库", "借出还入"};

}

StockInRegisterWindow::StockInRegisterWindow(AppContext &ctx, StockInHooks hooks, QWidget *parent)
    : RegisterFrame(ctx, parent), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("TFm_Depositing"));
    refreshOnRemoteChanges(StockDocKind::StockIn);
    setWindowTitle(QStringLiteral("入库登记"));
    QGridLayout *panel = searchPanel();
    panel->addWidget(new QLabel(QStringLiteral("入库方式"), this), 0, 0);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("Cmb_StockType"));
    // The kinds come from the StockType rows, and StockTypeID is the item data that filter()
    // reads.
    FillComboFromTable(m_kind, ctx.database(), QStringLiteral("StockType"), QStringLiteral("StockTypeName"),
                       QStringLiteral("StockTypeID"));
    panel->addWidget(m_kind, 0, 1);
    m_paperCode = addPanelEdit(QStringLiteral("原始单号"), "Edt_PaperCode", 0, 2);
    m_provider = addPanelEdit(QStringLiteral("供货商"), "Edt_Provider", 0, 4);
    m_goodsName = addPanelEdit(QStringLiteral("商品名称"), "Edt_GoodsName", 1, 0);
    m_goodCode = addPanelEdit(QStringLiteral("商品编码"), "Edt_GoodCode", 1, 2);
    m_spec = addPanelEdit(QStringLiteral("商品规格"), "Edt_Spec", 1, 4);
    m_model = addPanelEdit(QStringLiteral("商品型号"), "Edt_Model", 1, 6);

    connect(addToolAction(QStringLiteral("导出入库单(&B)"), "TB_ExportBill"), &QAction::triggered, this, &StockInRegisterWindow::exportBill);
    connect(addToolAction(QStringLiteral("导出明细(&O)"), "TB_ExportDetail"), &QAction::triggered, this,
            &StockInRegisterWindow::exportDetail);
    // One getter is shared by the print, pop-up and account actions, so each acts on the bill that
    // is current when it runs.
    const auto billId = [this] { return currentBillId(); };
    AddBillPrintAction(toolBar(), addToolAction(QStringLiteral("打印(&P)"), "TB_Print"), this, this->ctx(),
                       {{QString(), BillPrintKind::StockIn}}, billId, prompter());
    AddBillDesignAction(toolBar(), addToolAction(QStringLiteral("报表设计(&R)"), "TB_Design"), this, this->ctx(), 1, 1, prompter());
    connect(addToolAction(QStringLiteral("入库单设置(&T)"), "TB_PrintSettings"), &QAction::triggered, this, [this] {
        StockInPrintSettingsDialog dialog(this->ctx(), this);
        dialog.setPrompter(prompter());
        dialog.exec();
    });
    AddBillPrintSubmenus(billPopup(), this, this->ctx(), {{QStringLiteral("打印(&P)"), BillPrintKind::StockIn}}, billId, prompter());
    AddAccountFromBillAction(billPopup(), this, this->ctx(), AccountSide::Payable, billId, prompter());

    setUp(QStringLiteral("StockBillID"), QStringLiteral("DepostingListIndex"), kKindNames, QStringLiteral("入库明细"),
          lineExportColumns(true), QStringLiteral("入库明细"));
    connect(addKindMenuAction(QStringLiteral("入库类别名称维护"), "N_StockTypeNames"), &QAction::triggered, this, [this] {
        StockTypeNamesDialog dialog(this->ctx(), this);
        dialog.setPrompter(prompter());
        dialog.exec();
        refresh();    // the kind names of the list
    });
    QueryModel *bills = billGrid()->model();
    bills->setCaptions(kBillCaptions);
    bills->setHiddenFields(kBillHidden);
    bills->setFieldFormat(QStringLiteral("RealPay"), FieldFormat::Money);
    billGrid()->setFooterCaption(QStringLiteral("StockBillCode"), QStringLiteral("合计："));
    billGrid()->setFooterSum(QStringLiteral("ShouldPay"));
    billGrid()->setFooterSum(QStringLiteral("RealPay"));
    QueryModel *lines = lineGrid()->model();
    lines->setCaptions(kLineCaptions);
    lines->setHiddenFields(kLineHidden);
    lineGrid()->setFooterSum(QStringLiteral("Amount"));
    lineGrid()->setFooterSum(QStringLiteral("TotalPrice"));
    applyStoredPeriod();
}

StockInRegisterFilter StockInRegisterWindow::filter() const
{
    StockInRegisterFilter f;
    f.period = period();
    // An empty kind text leaves stockTypeId at its default instead of taking the item data.
    if (!m_kind->currentText().trimmed().isEmpty())
        f.stockTypeId = m_kind->currentData().toInt();
    f.paperCode = m_paperCode->text();
    f.provider = m_provider->text();
    f.goodsName = m_goodsName->text();
    f.goodCode = m_goodCode->text();
    f.spec = m_spec->text();
    f.model = m_model->text();
    return f;
}

void StockInRegisterWindow::takePanelFilter()
{
    // The filter is taken at search time; later panel edits reach billsStatement and exportDetail
    // only with the next search.
    m_listed = filter();
}

BoundSql StockInRegisterWindow::billsStatement() const
{
    return StockInRegisterQueries::bills(m_listed);
}

BoundSql StockInRegisterWindow::linesStatement(int billId) const
{
    // Lines depend only on the bill key, not on the listed filter.
    return StockInRegisterQueries::lines(billId);
}

int StockInRegisterWindow::defaultKind() const
{
    // The ini holds a zero-based index and +1 turns it into a kind. Example: a stored 2 gives kind
    // 3; a missing entry reads "0" and gives kind 1; an invalid kind falls back to 1.
    const int kind = ctx().ini().ReadIni(QStringLiteral("System"), QStringLiteral("StockType"), QStringLiteral("0")).toInt() + 1;
    return StockInKinds::isValid(kind) ? kind : 1;
}

void StockInRegisterWindow::runEditor(StockInBillDialog &dialog)
{
    dialog.setPrompter(prompter());
    // The list follows each save while the editor stays open.
    connect(&dialog, &BillEditorFrame::saved, this, [this] { refresh(); });
    // When set, m_editorHook gets the dialog after the wiring and before it runs modally.
    if (m_editorHook)
        m_editorHook(&dialog);
    dialog.exec();
}

void StockInRegisterWindow::updateBalances(int billId)
{
    // The save posted the bill already; this checks the goods totals against their documents and
    // says so when another workstation deleted the bill meanwhile.
    checkPostedTotals(StockDocKind::StockIn, billId);
}

int StockInRegisterWindow::addBill(int kind)
{
    // Returns the saved key, or 0 when opening failed or the bill was never saved.
    StockInBillDialog dialog(ctx(), m_hooks, this);
    try {
        dialog.openNew(kind);
    } catch (const DbError &e) {
        prompter().error(this, e.message());
        return 0;
    }
    runEditor(dialog);
    // Totals are checked only when a save actually happened.
    if (dialog.savedBillId() > 0)
        updateBalances(dialog.savedBillId());
    return dialog.savedBillId();
}

void StockInRegisterWindow::editBill(int billId)
{
    StockInBillDialog dialog(ctx(), m_hooks, this);
    try {
        dialog.openExisting(billId);
    } catch (const DbError &e) {
        // A failure to open an existing bill is shown as information, and no editor opens.
        prompter().information(this, e.message());
        return;
    }
    runEditor(dialog);
    // Totals are checked after every edit, even when nothing was saved.
    updateBalances(billId);
}

bool StockInRegisterWindow::deleteBill(int billId)
{
    if (!prompter().question(this, aboutCurrentBill(QStringLiteral("您确信要删除此入库单吗"))))
        return false;
    // The removal is wrapped by runDelete, which decides the result and the handling around it.
    return runDelete([&] { StockInBillService(ctx().database(), ctx().session, &ctx().notifier).remove(billId); });
}

QList<ExportColumn> StockInRegisterWindow::billExportColumns() const
{
    // A single bill's export leaves out the storage column.
    return lineExportColumns(false);
}

QString StockInRegisterWindow::billExportTitle() const
{
    // Thirteen spaces separate the title fields, and "\r\n" splits the title into two lines.
    const QString gap(13, QLatin1Char(' '));
    DataGrid *grid = billGrid();
    return QStringLiteral("入库单号:") + grid->currentValue(QStringLiteral("StockBillCode")).toString() + gap
           + QStringLiteral("原始单号:") + textValue(grid->currentValue(QStringLiteral("PaperCode"))) + gap
           + QStringLiteral("入库日期:") + plainText(grid->currentValue(QStringLiteral("StockDate"))) + QStringLiteral("\r\n")
           + QStringLiteral("供货商:") + textValue(grid->currentValue(QStringLiteral("CName"))) + gap
           + QStringLiteral("送货单号:") + textValue(grid->currentValue(QStringLiteral("DeliverBillNo")));
}

void StockInRegisterWindow::exportBill()
{
    const int id = currentBillId();
    // Key 0 means no bill is selected, so nothing is exported.
    if (id == 0)
        return;
    exportRows(billExportColumns(), linesStatement(id), QStringLiteral("入库单"), billExportTitle());
}

void StockInRegisterWindow::exportDetail()
{
    // A bill must be selected, yet the export covers the lines of every bill matching m_listed.
    if (currentBillId() == 0)
        return;
    const QList<ExportColumn> columns = {
        {QueryModel::kRowNumberField, "序号"}, {"StockBillCode", "入库单号"}, {"StockTypeName", "入库方式"},
        {"CustomerName", "单位或部门名称"}, {"StockDate", "入库日期"}, {"MakeBillMan", "制单人"}, {"PaperCode", "原始单号"},
        {"DeliverBillNo", "送货单号"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
        {"Model", "商品型号"}, {"Brand", "品牌"}, {"UnitName", "单位"}, {"Amount", "数量"}, {"Price", "单价"},
        {"TotalPrice", "总价"}};
    exportRows(columns, StockInRegisterQueries::detailExport(m_listed), QStringLiteral("入库清单"));
}
