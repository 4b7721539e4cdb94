#pragma once
#include "inventory/StockWarning.h"
#include "widgets/Prompter.h"
#include <QDialog>

class AppContext;
class QTableWidget;

// 生成采购计划 (TFm_StockPlan): every warning goods below its lower limit with a proposed purchase
// quantity; 按最低库存生成, 按最高库存生成 and 按平均库存生成 recompute the proposals; 导出 writes
// the plan through the export wizard. Nothing is stored.
class PurchasePlanDialog : public QDialog
{
    Q_OBJECT
public:
    PurchasePlanDialog(AppContext &ctx, QList<PlanRow> plan, bool nameHidden, QWidget *parent = nullptr);
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    const QList<PlanRow> &plan() const { return m_plan; }
    QTableWidget *table() const { return m_table; }
    void applyRule(PlanRule rule);
    void exportPlan();
    void printPlan();

private:
    void fill();
    // The plan as printed and exported: RecId, the goods and the two quantities.
    QList<QVariantList> planRows() const;
    AppContext &m_ctx;
    QList<PlanRow> m_plan;
    bool m_nameHidden;
    Prompter m_prompter = Prompter::messageBoxes();
    QTableWidget *m_table;
};
