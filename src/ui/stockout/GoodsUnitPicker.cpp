/*
 * Shows the goods units with the first one preselected. 选择, or activating a row, stores the
 * current unit's name and accepts the dialog.
 */
#include "GoodsUnitPicker.h"
#include "app/AppContext.h"
#include "data/TextHelpers.h"
#include "stockout/ShipmentGoods.h"
#include "widgets/DataGrid.h"
#include "widgets/GridStyle.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

GoodsUnitPicker::GoodsUnitPicker(AppContext &ctx, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFm_SelectGoodsUnit"));
    setWindowTitle(QStringLiteral("选择商品单位"));
    auto *layout = new QVBoxLayout(this);
    m_grid = new DataGrid(this);
    auto *model = new QueryModel(ctx.database());
    model->setRowNumberColumn(true);
    model->setCaptions({{"GoodsUnitName", "商品单位名称"}, {"Remark", "备注"}});
    // GoodsUnitID is hidden; only the unit's name is returned.
    model->setHiddenFields({"GoodsUnitID"});
    m_grid->setModel(model);
    ApplyGridStyle(*m_grid, ctx.decimals);
    const BoundSql sql = ShipmentGoods::units();
    model->setQuery(sql.sql, sql.params);
    if (model->rowCount() > 0)
        m_grid->view()->selectRow(0);
    layout->addWidget(m_grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *choose = new QPushButton(QStringLiteral("选择(&E)"), this);
    choose->setObjectName(QStringLiteral("Btn_Select"));
    choose->setDefault(true);
    auto *exit = new QPushButton(QStringLiteral("退出(&X)"), this);
    exit->setObjectName(QStringLiteral("Btn_Exit"));
    buttons->addWidget(choose);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    resize(360, 400);
    connect(choose, &QPushButton::clicked, this, &GoodsUnitPicker::choose);
    // 退出 rejects and leaves chosen() empty.
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a row works the same as 选择.
    connect(m_grid, &DataGrid::rowActivated, this, &GoodsUnitPicker::choose);
}

void GoodsUnitPicker::choose()
{
    // With no current row the name comes out empty, yet the dialog still accepts. Callers must
    // therefore test chosen() for emptiness, as the shipment editor does.
    m_chosen = textValue(m_grid->currentValue(QStringLiteral("GoodsUnitName")));
    accept();
}
