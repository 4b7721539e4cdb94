#pragma once
#include "inventory/StockWarning.h"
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
    const QList<PlanRow> &plan() const { return m_plan; }
    QTableWidget *table() const { return m_table; }
    void applyRule(PlanRule rule);
    void exportPlan();
    void printPlan();

private:
    void fill();
    AppContext &m_ctx;
    QList<PlanRow> m_plan;
    bool m_nameHidden;
    QTableWidget *m_table;
};
