/*
 * Runs the material budget of one formula for a typed production quantity into a stock grid, then
 * exports or prints what it shows. The constructor builds the quantity box and the buttons. It
 * builds the grid from budgetGrid(), dropping FormulaBudget::protectedFields() whenever
 * m_service.claimedByOther() is true. It then runs calculate() once for the starting quantity of
 * 1. calculate() reads m_quantity and fills the grid from FormulaBudget::sql. exportRows() and
 * printRows() both take their columns from shownColumns(), which repeats the same protected-field
 * filter so the output matches the grid's captions.
 */
#include "GoodsBudgetDialog.h"
#include "app/AppContext.h"
#include "inventory/StockGrid.h"
#include "production/FormulaBudget.h"
#include "reports/ListLayouts.h"
#include "reports/ListPrint.h"
#include "reports/ReportDefinition.h"
#include "widgets/DataGrid.h"
#include "widgets/GuardedSlot.h"
#include "widgets/NumberEdit.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Used as the window title, the export name and the print title.
const QString kTitle = QStringLiteral("物料需求预算");

// Grid order; the product's code keeps a caption of its own beside the material's code.
StockGridSetup budgetGrid()
{
    StockGridSetup s;
    // Four quantity fields carry FieldFormat::Amount; printRows() gives those a width of 24
    // instead of 32.
    s.captions = {{"GoodsName", "商品名称"}, {"GoodsCode", "商品编码"}, {"ProduceAmount", "计划生产数量", FieldFormat::Amount},
                  {"SourceGoodsName", "产品原料"}, {"SourceGoodCode", "原料编码"}, {"SourceGoodsSpec", "原料规格"},
                  {"SourceGoodsModal", "原料型号"}, {"IsProduce", "可否生产"}, {"SourcePercent", "添加量(%)"},
                  {"SourceAmount", "需要原料数量", FieldFormat::Amount}, {"StockAmount", "仓库原料数量", FieldFormat::Amount},
                  {"SourceRetainAmount", "剩余原料数", FieldFormat::Amount}};
    s.layoutSuffix = QStringLiteral("BudgetCfg.Ini");
    return s;
}

// autoDefault is off so that only the button given setDefault(true) answers Enter anywhere in the
// dialog.
QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

GoodsBudgetDialog::GoodsBudgetDialog(AppContext &ctx, int formulaId, const QString &productName, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_service(ctx.database(), ctx.session), m_formulaId(formulaId), m_productName(productName)
{
    setObjectName(QStringLiteral("TFm_GoodsRequireBudget"));
    setWindowTitle(kTitle);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *product = new QLabel(QStringLiteral("计划生产商品：") + productName, this);
    product->setObjectName(QStringLiteral("Lbl_Product"));
    top->addWidget(product);
    top->addSpacing(24);
    auto *quantityLabel = new QLabel(QStringLiteral("计划生产数量(&Q)"), this);
    m_quantity = new NumberEdit(NumberRule::quantity(-1), this);
    m_quantity->setObjectName(QStringLiteral("Edt_ProduceAmount"));
    // The text starts at 1 so the constructor's first calculate() has a quantity to read.
    m_quantity->setText(QStringLiteral("1"));
    m_quantity->setMaximumWidth(120);
    quantityLabel->setBuddy(m_quantity);
    top->addWidget(quantityLabel);
    top->addWidget(m_quantity);
    auto *calc = button(QStringLiteral("计算(&C)"), "Btn_Calc", this);
    // Enter typed in the quantity box runs calculate() through this default button.
    calc->setDefault(true);
    auto *exportButton = button(QStringLiteral("导出(&P)"), "Btn_Export", this);
    auto *print = button(QStringLiteral("打印(&T)"), "Btn_Print", this);
    auto *exit = button(QStringLiteral("退出(&X)"), "Btn_Exit", this);
    top->addWidget(calc);
    top->addStretch();
    top->addWidget(exportButton);
    top->addWidget(print);
    top->addWidget(exit);
    layout->addLayout(top);

    StockGridSetup setup = budgetGrid();
    // The protected captions are removed before the grid exists, so the grid never shows them;
    // shownColumns() must apply the same filter or export and print would name absent columns.
    if (m_service.claimedByOther()) {
        const QStringList hidden = FormulaBudget::protectedFields();
        setup.captions.removeIf([&hidden](const ExportColumn &c) { return hidden.contains(c.field); });
    }
    m_grid = createStockGrid(ctx, objectName(), setup, this);
    m_grid->setFooterCount(QStringLiteral("GoodsName"));
    layout->addWidget(m_grid, 1);
    resize(1180, 520);

    connect(calc, &QPushButton::clicked, this, GuardedSlot(this, &GoodsBudgetDialog::calculate));
    connect(exportButton, &QPushButton::clicked, this, GuardedSlot(this, &GoodsBudgetDialog::exportRows));
    connect(print, &QPushButton::clicked, this, GuardedSlot(this, &GoodsBudgetDialog::printRows));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // The budget of one unit at once; the user types another quantity over it.
    RunGuarded(this, m_prompter, [this] { calculate(); });
    // After the first budget, focus and the selected "1" sit in the quantity box, so typing
    // replaces the value.
    m_quantity->setFocus();
    m_quantity->selectAll();
}

void GoodsBudgetDialog::calculate()
{
    std::optional<double> quantity;
    // When read() refuses the text, the grid keeps its previous rows; *quantity below is only
    // reached after read() returns true.
    if (!m_quantity->read(QStringLiteral("计划生产数量"), m_prompter, quantity))
        return;
    // Row 0 is selected only when the query ran and returned rows; an empty result leaves no
    // selection.
    if (runStockQuery(m_grid, FormulaBudget::sql(m_service, m_formulaId, *quantity), this, m_prompter)
        && m_grid->model()->rowCount() > 0)
        m_grid->view()->selectRow(0);
}

QList<ExportColumn> GoodsBudgetDialog::shownColumns() const
{
    // The row-number column always comes first, then the captions in grid order.
    QList<ExportColumn> columns = {{kRowNumberField, QStringLiteral("序号")}};
    // The claim is checked on each call, not cached from construction.
    const QStringList hidden = m_service.claimedByOther() ? FormulaBudget::protectedFields() : QStringList();
    // Both code columns are left out. With no claim, 12 captions minus the 2 codes plus 序号 gives
    // 11 columns.
    for (const ExportColumn &c : budgetGrid().captions)
        if (!hidden.contains(c.field) && c.field != QLatin1String("GoodsCode") && c.field != QLatin1String("SourceGoodCode"))
            columns << c;
    return columns;
}

void GoodsBudgetDialog::exportRows()
{
    exportStockGrid(m_grid, shownColumns(), kTitle, this);
}

void GoodsBudgetDialog::printRows()
{
    QList<ReportColumn> columns;
    for (const ExportColumn &c : shownColumns()) {
        const bool number = c.format == FieldFormat::Amount;
        // Example widths: 序号 gets 12, SourceAmount (Amount) gets 24, SourceGoodsName gets 32.
        columns << ReportColumn{c.field, c.caption, c.field == kRowNumberField ? 12.0 : number ? 24.0 : 32.0};
    }
    ListPrint job;
    job.builtin = PlainListLayout(kTitle, columns, false, QPageLayout::Landscape);
    // The quantity is the box's trimmed text at print time, not the value used by the last
    // calculate().
    job.labelTexts.insert(kSubTitleLabel, QStringLiteral("计划生产商品：") + m_productName + QStringLiteral("    计划生产数量：")
                                              + m_quantity->text().trimmed());
    // Prints the rows of the grid's model as they currently stand.
    PrintQueryRows(this, m_ctx, *m_grid->model(), job, m_prompter);
}
