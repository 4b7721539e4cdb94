/*
 * Shows a list of PlanRow values in a read-only table and lets the user recompute the proposed
 * quantities with one of three PlanRule values. applyRule() passes m_plan to StockWarning::apply
 * and then fill() rebuilds every cell from m_plan. Print and export both use planRows(), which
 * turns the plan into value rows in kFields order. Those rows are captured by value in the
 * row-source factory, so the factory works from a snapshot taken when printing or exporting
 * starts.
 */
#include "PurchasePlanDialog.h"
#include "app/AppContext.h"
#include "data/RowSource.h"
#include "data/TextHelpers.h"
#include "widgets/ExportWizard.h"
#include "reports/ListLayouts.h"
#include "reports/ListPrint.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// kFields and kCaptions are parallel, and planRows emits values in the same order. Index 6
// (Amount) carries goods.amount and index 7 (StockAmount) carries the proposed quantity.
const QStringList kFields{QStringLiteral("RecId"), QStringLiteral("GoodsName"), QStringLiteral("GoodCode"), QStringLiteral("GoodsSpec"),
                          QStringLiteral("GoodsModal"), QStringLiteral("UnitName"), QStringLiteral("Amount"), QStringLiteral("StockAmount")};
const QStringList kCaptions{QStringLiteral("序号"), QStringLiteral("商品名称"), QStringLiteral("商品编码"), QStringLiteral("商品规格"),
                            QStringLiteral("商品型号"), QStringLiteral("单位"), QStringLiteral("库存数量"), QStringLiteral("建议采购数量")};
// Index of GoodsName in both lists. It is hidden in the table and dropped from the export when
// names are hidden.
constexpr int kNameColumn = 1;
}

PurchasePlanDialog::PurchasePlanDialog(AppContext &ctx, QList<PlanRow> plan, bool nameHidden, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_plan(std::move(plan)), m_nameHidden(nameHidden)
{
    setObjectName(QStringLiteral("TFm_StockPlan"));
    setWindowTitle(QStringLiteral("生成采购计划"));
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    // autoDefault is switched off so that pressing Enter in the dialog does not trigger whichever
    // button has focus.
    auto button = [&](const QString &text, const char *name, auto slot) {
        auto *b = new QPushButton(text);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button(QStringLiteral("按最低库存生成"), "Btn_ByLower", [this] { applyRule(PlanRule::ByLower); });
    button(QStringLiteral("按最高库存生成"), "Btn_ByTop", [this] { applyRule(PlanRule::ByTop); });
    button(QStringLiteral("按平均库存生成"), "Btn_ByAverage", [this] { applyRule(PlanRule::ByAverage); });
    buttons->addStretch();
    button(QStringLiteral("打印(&P)"), "Btn_Print", &PurchasePlanDialog::printPlan);
    button(QStringLiteral("导出"), "Btn_Export", &PurchasePlanDialog::exportPlan);
    // 退出 accepts the dialog; nothing is saved.
    button(QStringLiteral("退出(&X)"), "Btn_Exit", &QDialog::accept);
    layout->addLayout(buttons);
    m_table = new QTableWidget(0, int(kCaptions.size()), this);
    m_table->setObjectName(QStringLiteral("Grid_Plan"));
    m_table->setHorizontalHeaderLabels(kCaptions);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->setVisible(false);
    m_table->setColumnHidden(kNameColumn, nameHidden);
    layout->addWidget(m_table, 1);
    resize(820, 480);
    fill();
}

void PurchasePlanDialog::applyRule(PlanRule rule)
{
    StockWarning::apply(m_plan, rule);
    fill();
}

void PurchasePlanDialog::fill()
{
    // Setting the row count to the plan size drops any leftover rows. Every cell is then replaced
    // through setItem, and the table takes ownership of each new item.
    m_table->setRowCount(int(m_plan.size()));
    // The stock quantity and the proposed quantity are both formatted with the amount decimals.
    const int amountDecimals = m_ctx.decimals.amount;
    for (int row = 0; row < m_plan.size(); ++row) {
        const PlanRow &p = m_plan.at(row);
        // The first cell is a 1-based running number: for a 3-row plan the numbers are 1, 2 and 3.
        const QStringList cells{QString::number(row + 1), p.goods.goodsName, p.goods.goodCode, p.goods.spec, p.goods.model,
                                p.goods.unitName, formatNumber(p.goods.amount, amountDecimals), formatNumber(p.proposed, amountDecimals)};
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells.at(column));
            // The number column and the two quantity columns (6 and 7) are right-aligned.
            if (column == 0 || column >= 6)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, column, item);
        }
    }
    m_table->resizeColumnsToContents();
}

void PurchasePlanDialog::printPlan()
{
    ListPrint job;
    job.hideGoodsName = m_nameHidden;
    QList<ReportColumn> columns;
    // One print width per kFields entry. The last column is printed as 采购数量 with width 22 instead
    // of its table caption.
    const double widths[] = {12, 50, 28, 25, 25, 12, 22, 22};
    for (int i = 0; i < kFields.size(); ++i)
        columns.append({kFields.at(i), i == kFields.size() - 1 ? QStringLiteral("采购数量") : kCaptions.at(i), widths[i]});
    job.builtin = PlainListLayout(QStringLiteral("采购计划"), columns, m_nameHidden);
    const QList<QVariantList> rows = planRows();
    // rows is copied into the lambda, so the row source is built from this snapshot.
    PrintRows(this, m_ctx, [rows] { return std::make_unique<ListRowSource>(kFields, rows); }, job, m_prompter);
}

QList<QVariantList> PurchasePlanDialog::planRows() const
{
    QList<QVariantList> rows;
    for (int row = 0; row < m_plan.size(); ++row) {
        const PlanRow &p = m_plan.at(row);
        // The name is blanked when hidden, so it cannot be printed or exported even if a column
        // still refers to GoodsName.
        rows.append({row + 1, m_nameHidden ? QString() : p.goods.goodsName, p.goods.goodCode, p.goods.spec, p.goods.model,
                     p.goods.unitName, p.goods.amount, p.proposed});
    }
    return rows;
}

void PurchasePlanDialog::exportPlan()
{
    QList<ExportColumn> columns;
    for (int i = 0; i < kFields.size(); ++i) {
        // With names hidden, only index 1 is skipped. ListRowSource still receives the full
        // kFields list and full rows.
        if (!(m_nameHidden && i == kNameColumn))
            columns.append({kFields.at(i), kCaptions.at(i)});
    }
    const QList<QVariantList> rows = planRows();
    ExportToExcel(this, columns, [rows] { return std::make_unique<ListRowSource>(kFields, rows); }, m_ctx.decimals, QString());
}
