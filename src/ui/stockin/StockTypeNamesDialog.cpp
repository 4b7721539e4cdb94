#include "StockTypeNamesDialog.h"
#include "app/AppContext.h"
#include "stockin/StockInRegisterQueries.h"
#include "widgets/DataGrid.h"
#include "widgets/GridStyle.h"
#include "widgets/InputText.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

StockTypeNamesDialog::StockTypeNamesDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFm_StockType"));
    setWindowTitle(QStringLiteral("入库类别名称维护"));
    auto *layout = new QVBoxLayout(this);
    m_grid = new DataGrid(this);
    auto *model = new QueryModel(ctx.database());
    model->setRowNumberColumn(false);
    model->setCaptions({{"StockTypeID", "序号"}, {"StockTypeName", "入库类别名称"}});
    m_grid->setModel(model);
    ApplyGridStyle(*m_grid, ctx.decimals);
    model->setSort(QStringLiteral("StockTypeID"), Qt::AscendingOrder);
    const BoundSql sql = StockInRegisterQueries::kindNames();
    model->setQuery(sql.sql, sql.params);
    layout->addWidget(m_grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *edit = new QPushButton(QStringLiteral("修改(&E)"), this);
    edit->setObjectName(QStringLiteral("Btn_Edit"));
    auto *exit = new QPushButton(QStringLiteral("退出(&X)"), this);
    exit->setObjectName(QStringLiteral("Btn_Exit"));
    buttons->addWidget(edit);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    resize(360, 320);
    connect(edit, &QPushButton::clicked, this, &StockTypeNamesDialog::editCurrent);
    connect(m_grid, &DataGrid::rowActivated, this, &StockTypeNamesDialog::editCurrent);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
}

void StockTypeNamesDialog::editCurrent()
{
    if (m_grid->currentRow() < 0)
        return;
    QString name = m_grid->currentValue(QStringLiteral("StockTypeName")).toString();
    if (InputText(this, QStringLiteral("请输入"), QStringLiteral("入库类别名称"), name))
        rename(name);
}

void StockTypeNamesDialog::rename(const QString &name)
{
    const int kind = m_grid->currentValue(QStringLiteral("StockTypeID")).toInt();
    if (kind == 0)
        return;
    try {
        StockInRegisterQueries::renameKind(m_ctx.database(), kind, name);
        const int row = m_grid->currentRow();
        m_grid->model()->refresh();
        m_grid->view()->selectRow(row);
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
    }
}
