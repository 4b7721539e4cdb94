/*
 * Shows the formulas in the upper grid and the current formula's lines in the lower one; changing
 * the formula row reloads the lines. The add, edit and delete actions open FormulaEditDialog or
 * FormulaLineDialog, or remove a row, then requery and reselect a sensible row. When the service
 * reports that another user holds the claim, every editing action and the claim box are disabled.
 * Printing, export and the budget stay available. Each action runs under GuardedSlot, and the
 * hooks let tests handle the dialogs in place of exec.
 */
#include "FormulaWindow.h"
#include "CheckColumnDelegate.h"
#include "FormulaEditDialog.h"
#include "FormulaLineDialog.h"
#include "GoodsBudgetDialog.h"
#include "app/AppContext.h"
#include "inventory/StockGrid.h"
#include "reports/ListLayouts.h"
#include "reports/ListPrint.h"
#include "reports/ReportDefinition.h"
#include "widgets/ChildWindows.h"
#include "widgets/DataGrid.h"
#include "widgets/GuardedSlot.h"
#include "widgets/GridSelection.h"
#include <QCheckBox>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Both grids are created under this form name; the line grid differs by its layoutSuffix.
const QString kFormName = QStringLiteral("TFm_ProduceFormula");
const QString kFormulaId = QStringLiteral("FormulaID");
const QString kIsPrint = QStringLiteral("IsPrint");

StockGridSetup formulaGrid()
{
    StockGridSetup s;
    s.captions = {{"FormulaName", "配方名称"}, {"GoodsName", "生产商品"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
                  {"Model", "商品型号"}, {"AddDate", "添加日期"}, {"Remark", "备注"}};
    // Hidden but still fetched: currentId reads FormulaID from the current row.
    s.hiddenFields = {kFormulaId, "GoodsID"};
    return s;
}

// Every caption of the lines; the statement leaves out what the claim protects.
StockGridSetup lineSetup()
{
    StockGridSetup s;
    s.captions = {{"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "规格"}, {"Model", "型号"},
                  {"GoodsUnitName", "单位"}, {"Amount", "数量", FieldFormat::Amount}, {"Percentage", "百分比"},
                  {kIsPrint, "是否打印"}, {"Remark", "备注"}};
    // GoodsID stays hidden but currentLine reads it to identify the line.
    s.hiddenFields = {"GoodsID"};
    s.layoutSuffix = QStringLiteral("DetailCfg.Ini");
    return s;
}

// Reselects the row holding key. A key of 0 or below, or one no longer present, falls back to the
// first row, and an empty grid gets no selection.
void keepRow(DataGrid *grid, const QString &field, int key)
{
    if (key > 0 && selectGridRow(grid, field, key))
        return;
    if (grid->model()->rowCount() > 0)
        grid->view()->selectRow(0);
}

// Runs a dialog of the window, or hands it to the test hook; false when it could not be built
// (the error was shown).
template <class Dialog, class... Args>
std::unique_ptr<Dialog> makeDialog(const Prompter &prompter, QWidget *parent, Args &&...args)
{
    try {
        // The parent goes after the forwarded arguments, so makeDialog<FormulaEditDialog>(p, this,
        // ctx, id) builds FormulaEditDialog(ctx, id, this).
        auto dialog = std::make_unique<Dialog>(std::forward<Args>(args)..., parent);
        dialog->setPrompter(prompter);
        return dialog;
    } catch (const DbError &e) {
        prompter.error(parent, e.message());
        return nullptr;
    }
}

// With a hook the dialog is handed over instead of running exec, and the caller still reads its
// result afterwards.
template <class Dialog>
void runDialog(Dialog &dialog, const std::function<void(Dialog *)> &hook)
{
    if (hook)
        hook(&dialog);
    else
        dialog.exec();
}

} // namespace

// m_readOnly is read from m_service, which the class declares first, and is fixed for the window's
// lifetime.
FormulaWindow::FormulaWindow(AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_service(ctx.database(), ctx.session), m_readOnly(m_service.claimedByOther())
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("生产配方管理"));
    auto *layout = new QVBoxLayout(this);

    // Every action runs its slot through GuardedSlot; the action is returned so the editing ones
    // can be disabled together.
    const auto add = [this](QToolBar *on, const QString &text, const char *name, auto slot) {
        QAction *action = on->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, GuardedSlot(this, slot));
        return action;
    };
    auto *bar = new QToolBar;
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const QList<QAction *> edits = {add(bar, QStringLiteral("新增(&A)"), "TB_Add", &FormulaWindow::addFormula),
                                    add(bar, QStringLiteral("删除(&D)"), "TB_Delete", &FormulaWindow::deleteFormula),
                                    add(bar, QStringLiteral("修改(&E)"), "TB_Edit", &FormulaWindow::editFormula)};
    bar->addSeparator();
    add(bar, QStringLiteral("物料预算(&B)"), "TB_Budget", &FormulaWindow::openBudget);
    add(bar, QStringLiteral("打印(&P)"), "TB_Print", &FormulaWindow::printLines);
    add(bar, QStringLiteral("导出(&O)"), "TB_Export", &FormulaWindow::exportLines);
    bar->addSeparator();
    m_claim = new QCheckBox(QStringLiteral("只能本人维护配方(&L)"));
    m_claim->setObjectName(QStringLiteral("Chk_FormulaRight"));
    bar->addWidget(m_claim);
    bar->addSeparator();
    add(bar, QStringLiteral("退出(&X)"), "TB_Exit", &FormulaWindow::closeWindow);
    layout->addWidget(bar);

    auto *split = new QSplitter(Qt::Vertical);
    m_grid = createStockGrid(ctx, kFormName, formulaGrid(), this);
    // The footer counts the rows by FormulaName.
    m_grid->setFooterCount(QStringLiteral("FormulaName"));
    split->addWidget(m_grid);

    auto *lower = new QWidget;
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto *lineBar = new QToolBar;
    lineBar->setObjectName(QStringLiteral("DetailToolBar"));
    lineBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *heading = new QLabel(QStringLiteral("配方明细"));
    heading->setStyleSheet(QStringLiteral("font-weight: bold; padding: 0 8px;"));
    lineBar->addWidget(heading);
    const QList<QAction *> lineEdits = {add(lineBar, QStringLiteral("新增(&N)"), "TB_LineAdd", &FormulaWindow::addLine),
                                        add(lineBar, QStringLiteral("删除(&R)"), "TB_LineDelete", &FormulaWindow::deleteLine),
                                        add(lineBar, QStringLiteral("修改(&M)"), "TB_LineEdit", &FormulaWindow::editLine)};
    lowerLayout->addWidget(lineBar);
    m_lineGrid = createStockGrid(ctx, kFormName, lineSetup(), lower);
    // Shows the IsPrint column of the lines as check boxes.
    m_lineGrid->view()->setItemDelegate(new CheckColumnDelegate(kIsPrint, m_lineGrid->view()));
    m_lineGrid->setFooterCount(QStringLiteral("GoodCode"));
    lowerLayout->addWidget(m_lineGrid);
    split->addWidget(lower);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    // Checked when anyone holds the claim, this user included; this is set before the toggled
    // connection, so it does not call setClaim.
    const int holder = m_service.claimHolder();
    m_claim->setChecked(holder > 0);
    // Read-only disables the six add, delete and edit actions and the claim box; budget, print,
    // export and exit stay usable.
    if (m_readOnly) {
        m_claim->setEnabled(false);
        for (QAction *a : edits + lineEdits)
            a->setEnabled(false);
    }
    // RunGuarded shows any error from setClaim, which has already put the box back.
    connect(m_claim, &QCheckBox::toggled, this, [this](bool on) { RunGuarded(this, m_prompter, [&] { setClaim(on); }); });
    connect(m_grid, &DataGrid::rowActivated, this, GuardedSlot(this, &FormulaWindow::editFormula));
    connect(m_grid, &DataGrid::currentRowChanged, this, GuardedSlot(this, &FormulaWindow::refreshLines));
    connect(m_lineGrid, &DataGrid::rowActivated, this, GuardedSlot(this, &FormulaWindow::editLine));
    resize(960, 620);
    // Runs last, after both grids and every connection exist.
    refresh();
}

int FormulaWindow::currentId() const
{
    // 0 means there is no formula to act on; callers check for a positive id.
    if (m_grid->model()->rowCount() == 0 || m_grid->currentRow() < 0)
        return 0;
    return m_grid->currentValue(kFormulaId).toInt();
}

bool FormulaWindow::hasLine() const
{
    return m_lineGrid->model()->rowCount() > 0 && m_lineGrid->currentRow() >= 0;
}

FormulaLine FormulaWindow::currentLine() const
{
    // The line as stored, read back the way the core reads it, so the core finds it again.
    FormulaLine line;
    line.goodsId = m_lineGrid->currentValue(QStringLiteral("GoodsID")).toInt();
    const QVariant amount = m_lineGrid->currentValue(QStringLiteral("Amount"));
    if (!amount.isNull())
        line.amount = amount.toDouble();
    line.percentage = m_lineGrid->currentValue(QStringLiteral("Percentage")).toDouble();
    line.isPrint = m_lineGrid->currentValue(kIsPrint).toInt() == 1;
    line.remark = m_lineGrid->currentValue(QStringLiteral("Remark")).toString();
    return line;
}

void FormulaWindow::refresh()
{
    // The id is taken before the requery so the same formula is reselected afterwards; the lines
    // follow it.
    const int keep = currentId();
    runStockQuery(m_grid, m_service.listSql(), this, m_prompter);
    keepRow(m_grid, kFormulaId, keep);
    refreshLines();
}

void FormulaWindow::refreshLines()
{
    const int id = currentId();
    if (id <= 0) {
        m_lineGrid->model()->clear();
        return;
    }
    // The line row is kept by position and clamped: row 5 with 3 rows left selects row 2.
    const int keepRow = hasLine() ? m_lineGrid->currentRow() : 0;
    runStockQuery(m_lineGrid, m_service.linesSql(id), this, m_prompter);
    if (m_lineGrid->model()->rowCount() > 0)
        m_lineGrid->view()->selectRow(qMin(keepRow, m_lineGrid->model()->rowCount() - 1));
}

void FormulaWindow::runEditor(int id)
{
    auto dialog = makeDialog<FormulaEditDialog>(m_prompter, this, m_ctx, id);
    // A dialog that cannot be built, for example for a formula no longer stored, still refreshes
    // the grid.
    if (!dialog)
        return refresh();
    runDialog(*dialog, m_editorHook);
    const int saved = dialog->savedId();
    // No saved id means the dialog was cancelled, so nothing is requeried.
    if (saved <= 0)
        return;
    refresh();
    // The saved formula is selected, including a new one wherever the query puts it.
    selectGridRow(m_grid, kFormulaId, saved);
}

void FormulaWindow::addFormula()
{
    if (!m_readOnly)
        runEditor(0);
}

void FormulaWindow::editFormula()
{
    if (!m_readOnly && currentId() > 0)
        runEditor(currentId());
}

void FormulaWindow::deleteFormula()
{
    const int id = currentId();
    if (m_readOnly || id <= 0 || !m_prompter.question(this, QStringLiteral("您确信要删除此记录吗")))
        return;
    // The grid is requeried whether or not the delete succeeded.
    RunGuarded(this, m_prompter, [&] { m_service.remove(id); });
    refresh();
}

void FormulaWindow::openBudget()
{
    const int id = currentId();
    if (id <= 0)
        return;
    auto dialog = makeDialog<GoodsBudgetDialog>(m_prompter, this, m_ctx, id, m_grid->currentValue(QStringLiteral("GoodsName")).toString());
    if (dialog)
        runDialog(*dialog, m_budgetHook);
}

void FormulaWindow::runLineEditor(std::optional<FormulaLine> old)
{
    // The row is taken before the dialog, since the lines are requeried after it.
    const int row = hasLine() ? m_lineGrid->currentRow() : -1;
    auto dialog = makeDialog<FormulaLineDialog>(m_prompter, this, m_ctx, currentId(), old);
    if (!dialog)
        return;
    runDialog(*dialog, m_lineHook);
    if (!dialog->saved())
        return;
    refreshLines();
    // A new line is the last one; a changed line stays where it was.
    const int rows = m_lineGrid->model()->rowCount();
    if (rows > 0)
        m_lineGrid->view()->selectRow(old && row >= 0 ? qMin(row, rows - 1) : rows - 1);
}

void FormulaWindow::addLine()
{
    if (!m_readOnly && currentId() > 0)
        runLineEditor(std::nullopt);
}

void FormulaWindow::editLine()
{
    if (!m_readOnly && hasLine())
        runLineEditor(currentLine());
}

void FormulaWindow::deleteLine()
{
    if (m_readOnly || !hasLine() || !m_prompter.question(this, QStringLiteral("您确信要删除此记录吗")))
        return;
    const FormulaLine line = currentLine();
    // The line to remove is passed as the values read from the grid, since the core finds the
    // stored line by them.
    RunGuarded(this, m_prompter, [&] { m_service.removeLine(currentId(), line); });
    refreshLines();
}

void FormulaWindow::setClaim(bool claimed)
{
    try {
        m_service.setClaim(claimed);
    } catch (const DbError &) {
        const QSignalBlocker block(m_claim);
        // The box is reverted with its signals blocked so the revert does not call setClaim again,
        // and the error goes back to RunGuarded.
        m_claim->setChecked(!claimed);
        throw;
    }
}

QList<ExportColumn> FormulaWindow::lineColumns() const
{
    // A row number column comes first; only captions whose field the line query returned follow
    // it.
    QList<ExportColumn> columns = {{kRowNumberField, QStringLiteral("序号")}};
    for (const ExportColumn &c : lineSetup().captions)
        if (m_lineGrid->model()->columnOf(c.field) >= 0)
            columns << c;
    return columns;
}

void FormulaWindow::exportLines()
{
    if (currentId() > 0)
        exportStockGrid(m_lineGrid, lineColumns(), QStringLiteral("配方明细"), this);
}

void FormulaWindow::printLines()
{
    if (currentId() <= 0)
        return;
    QList<ReportColumn> columns;
    for (const ExportColumn &c : lineColumns())
        columns << ReportColumn{c.field, c.caption, c.field == kRowNumberField ? 12.0 : c.field == QLatin1String("GoodsName") ? 45.0 : 25.0};
    ListPrint job;
    job.builtin = PlainListLayout(QStringLiteral("生产配方"), columns, false);
    // The subtitle names the current formula and its product from the upper grid.
    job.labelTexts.insert(kSubTitleLabel, QStringLiteral("配方名称：") + m_grid->currentValue(QStringLiteral("FormulaName")).toString()
                                              + QStringLiteral("    生产商品：") + m_grid->currentValue(QStringLiteral("GoodsName")).toString());
    PrintQueryRows(this, m_ctx, *m_lineGrid->model(), job, m_prompter);
}

void FormulaWindow::closeWindow()
{
    CloseChildWindow(this);
}
