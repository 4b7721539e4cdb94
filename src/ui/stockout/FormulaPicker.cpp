/*
 * Lists the production formulas with their product goods and lets the user pick one and a number
 * of sets. choose turns the current formula into bill lines, drawn only from the storages given at
 * construction, and keeps them in m_lines. Callers read lines() and leftOutMessage() after exec
 * returns Accepted.
 */
#include "FormulaPicker.h"
#include "app/AppContext.h"
#include "stockout/ShipmentFormulas.h"
#include "widgets/DataGrid.h"
#include "widgets/GridStyle.h"
#include "widgets/GuardedSlot.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

FormulaPicker::FormulaPicker(AppContext &ctx, QList<int> allowedStorages, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_storages(std::move(allowedStorages))
{
    setObjectName(QStringLiteral("TFm_FormulaList"));
    setWindowTitle(QStringLiteral("选择配方"));
    auto *layout = new QVBoxLayout(this);
    m_grid = new DataGrid(this);
    auto *model = new QueryModel(ctx.database());
    model->setRowNumberColumn(true);
    model->setCaptions({{"FormulaName", "配方名称"}, {"GoodsName", "生产商品"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
                        {"Model", "商品型号"}, {"AddDate", "添加日期"}, {"Remark", "备注"}});
    // FormulaID is hidden from view, but choose still reads it through currentValue.
    model->setHiddenFields({"FormulaID"});
    m_grid->setModel(model);
    ApplyGridStyle(*m_grid, ctx.decimals);
    const BoundSql sql = ShipmentFormulas::list();
    model->setQuery(sql.sql, sql.params);
    // The first formula is preselected, so 选择 works at once.
    if (model->rowCount() > 0)
        m_grid->view()->selectRow(0);
    layout->addWidget(m_grid, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("出库套数"), this));
    m_sets = new QSpinBox(this);
    m_sets->setObjectName(QStringLiteral("Spin_Sets"));
    // At least one set is always asked for.
    m_sets->setRange(1, 100000);
    m_sets->setValue(1);
    bottom->addWidget(m_sets);
    bottom->addStretch();
    auto *choose = new QPushButton(QStringLiteral("选择(&S)"), this);
    choose->setObjectName(QStringLiteral("Btn_Select"));
    choose->setDefault(true);
    auto *exit = new QPushButton(QStringLiteral("退出(&X)"), this);
    exit->setObjectName(QStringLiteral("Btn_Exit"));
    bottom->addWidget(choose);
    bottom->addWidget(exit);
    layout->addLayout(bottom);
    resize(760, 420);
    connect(choose, &QPushButton::clicked, this, GuardedSlot(this, &FormulaPicker::choose));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &DataGrid::rowActivated, this, GuardedSlot(this, &FormulaPicker::choose));
}

void FormulaPicker::choose()
{
    const int formulaId = m_grid->currentValue(QStringLiteral("FormulaID")).toInt();
    // With no current row the id reads as 0, and the dialog closes as rejected with no lines.
    if (formulaId == 0) {
        reject();
        return;
    }
    try {
        m_lines = ShipmentFormulas::linesOf(m_ctx.database(), formulaId, m_sets->value(), m_storages);
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        // On a database error the dialog stays open and m_lines keeps what it held before.
        return;
    }
    // The dialog accepts only after the lines are computed.
    accept();
}
