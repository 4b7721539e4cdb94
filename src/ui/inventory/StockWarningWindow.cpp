/*
 * Lists goods with their stock and their lower and upper stock limits. It colours each row's text
 * from what StockWarning::colour gives for that row's Amount, LowerStorage and TopStorage. The
 * toolbar refreshes the list, builds a purchase plan, prints, exports and closes the window. The
 * plan is made from a fresh read through StockWarning, not from the rows shown. The hidden-name
 * setting is read once at construction and applied to the grid, the plan dialog and the printout.
 */
#include "StockWarningWindow.h"
#include "PurchasePlanDialog.h"
#include "StockGrid.h"
#include "app/AppContext.h"
#include "inventory/StockQueries.h"
#include "inventory/StockWarning.h"
#include "reports/ListLayouts.h"
#include "reports/ListPrint.h"
#include "reports/ReportDefinition.h"
#include "widgets/ChildWindows.h"
#include "widgets/DataGrid.h"
#include "widgets/RemoteRefresh.h"
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString kFormName = QStringLiteral("TFm_StockForeWarn");

// Colours the text of rows outside their limits; selected rows keep the selection colours.
class WarningDelegate : public QStyledItemDelegate
{
public:
    WarningDelegate(const StockWarningWindow *window, QObject *parent) : QStyledItemDelegate(parent), m_window(window) {}

protected:
    // Runs for every painted cell and asks the window for the colour each time, so a refresh shows
    // new colours without any stored per-row state.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_Selected)
            return;
        const QColor colour = m_window->rowColour(index.row());
        // For the None case rowColour returns an invalid colour, and the default text colour is
        // kept.
        if (colour.isValid())
            option->palette.setColor(QPalette::Text, colour);
    }

private:
    const StockWarningWindow *m_window;
};
}

StockWarningWindow::StockWarningWindow(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("库存预警"));
    m_nameHidden = StockQueries::goodsNameHidden(ctx.database(), ctx.session.UserID);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar;
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(QStringLiteral("刷新(&R)"), this, &StockWarningWindow::refresh)->setObjectName(QStringLiteral("TB_Refresh"));
    bar->addAction(QStringLiteral("生成采购计划(&G)"), this, &StockWarningWindow::openPlan)->setObjectName(QStringLiteral("TB_Plan"));
    bar->addAction(QStringLiteral("打印(&P)"), this, &StockWarningWindow::printList)->setObjectName(QStringLiteral("TB_Print"));
    bar->addAction(QStringLiteral("导出(&O)"), this, [this] { m_grid->exportToExcel(QStringLiteral("库存预警")); })
        ->setObjectName(QStringLiteral("TB_Export"));
    bar->addAction(QStringLiteral("退出(&X)"), this, &StockWarningWindow::closeWindow)->setObjectName(QStringLiteral("TB_Exit"));
    layout->addWidget(bar);

    StockGridSetup setup;
    setup.captions = {{QStringLiteral("GoodsName"), QStringLiteral("商品名称")}, {QStringLiteral("GoodCode"), QStringLiteral("商品编码")},
                      {QStringLiteral("Spec"), QStringLiteral("商品规格")},      {QStringLiteral("Model"), QStringLiteral("商品型号")},
                      {QStringLiteral("GoodsUnitName"), QStringLiteral("单位")}, {QStringLiteral("Amount"), QStringLiteral("库存数量")},
                      {QStringLiteral("LowerStorage"), QStringLiteral("最低库存")}, {QStringLiteral("TopStorage"), QStringLiteral("最高库存")}};
    setup.hiddenFields = {QStringLiteral("GoodsID"), QStringLiteral("GoodsTypeName"), QStringLiteral("SalePrice")};
    if (m_nameHidden)
        setup.hiddenFields << QStringLiteral("GoodsName");
    m_grid = createStockGrid(ctx, kFormName, setup, this);
    // The delegate is a child of the view and is deleted with it. It reads rows through this
    // window.
    m_grid->view()->setItemDelegate(new WarningDelegate(this, m_grid->view()));
    layout->addWidget(m_grid, 1);
    resize(900, 520);
    // After a remote stock change, the list is read again and the row with the same GoodsID stays
    // current.
    refreshOnRemoteChange(this, ctx.remote, stockChangeKinds(),
                          [this] { reloadKeepingRow(m_grid, QStringLiteral("GoodsID"), [this] { refresh(); }); });
    refresh();
}

// Reads the three values of the model row by field name. Red maps to pure red, Olive to RGB (128,
// 128, 0), and None to an invalid colour.
QColor StockWarningWindow::rowColour(int row) const
{
    QueryModel *model = m_grid->model();
    switch (StockWarning::colour(model->value(row, QStringLiteral("Amount")), model->value(row, QStringLiteral("LowerStorage")),
                                 model->value(row, QStringLiteral("TopStorage")))) {
    case WarningColour::Red: return QColor(Qt::red);
    case WarningColour::Olive: return QColor(128, 128, 0);
    case WarningColour::None: break;
    }
    return {};
}

void StockWarningWindow::refresh()
{
    // The success flag is not used; runStockQuery has already shown any error and emptied the
    // list.
    runStockQuery(m_grid, StockWarning::listSql(), this, m_prompter);
}

void StockWarningWindow::openPlan()
{
    QList<WarningRow> rows;
    try {
        // A failed read shows the error and returns before any plan dialog is opened.
        rows = StockWarning(m_ctx.database()).rows();
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return;
    }
    PurchasePlanDialog dialog(m_ctx, StockWarning::plan(rows), m_nameHidden, this);
    dialog.setPrompter(m_prompter);
    dialog.exec();
}

void StockWarningWindow::printList()
{
    ListPrint job;
    job.hideGoodsName = m_nameHidden;
    // Column captions and widths for the built-in layout, which also receives the hidden-name
    // setting.
    job.builtin = PlainListLayout(QStringLiteral("库存预警"),
                                  {{kReportRowNumber, QStringLiteral("序号"), 12},
                                   {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 45},
                                   {QStringLiteral("GoodCode"), QStringLiteral("商品编码"), 25},
                                   {QStringLiteral("Spec"), QStringLiteral("商品规格"), 22},
                                   {QStringLiteral("Model"), QStringLiteral("商品型号"), 22},
                                   {QStringLiteral("GoodsUnitName"), QStringLiteral("单位"), 12},
                                   {QStringLiteral("Amount"), QStringLiteral("库存数量"), 20},
                                   {QStringLiteral("LowerStorage"), QStringLiteral("最低库存"), 20},
                                   {QStringLiteral("TopStorage"), QStringLiteral("最高库存"), 20}},
                                  m_nameHidden);
    // Prints the rows of the grid's current model, in the order they are shown.
    PrintQueryRows(this, m_ctx, *m_grid->model(), job, m_prompter);
}

void StockWarningWindow::closeWindow()
{
    CloseChildWindow(this);
}
