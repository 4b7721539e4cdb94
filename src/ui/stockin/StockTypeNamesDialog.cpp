/*
 * Shows a table of kinds by number and name and lets the user rename the current kind. The short
 * constructor hands the stock-in kinds, object name and caption to the full one, which serves any
 * KindTable by reading its id and name fields. 修改 and row activation both go through editCurrent.
 * It asks for the text and passes it to rename, which stores it and reloads the grid.
 */
#include "StockTypeNamesDialog.h"
#include "app/AppContext.h"
#include "stockin/StockInRegisterQueries.h"
#include "widgets/DataGrid.h"
#include "widgets/GridStyle.h"
#include "widgets/InputText.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

StockTypeNamesDialog::StockTypeNamesDialog(AppContext &ctx, QWidget *parent)
    : StockTypeNamesDialog(ctx, StockInRegisterQueries::StockKinds, QStringLiteral("TFm_StockType"), QStringLiteral("入库类别名称"), parent)
{
}

StockTypeNamesDialog::StockTypeNamesDialog(AppContext &ctx, const StockInRegisterQueries::KindTable &kinds, const QString &objectName,
                                           const QString &caption, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_kinds(kinds), m_caption(caption)
{
    setObjectName(objectName);
    setWindowTitle(caption + QStringLiteral("维护"));
    auto *layout = new QVBoxLayout(this);
    m_grid = new DataGrid(this);
    auto *model = new QueryModel(ctx.database());
    model->setRowNumberColumn(false);
    // Captions are keyed by the table's own field names, so the same grid fits the stock-out
    // kinds.
    model->setCaptions({{kinds.idField, QStringLiteral("序号")}, {kinds.nameField, caption}});
    m_grid->setModel(model);
    ApplyGridStyle(*m_grid, ctx.decimals);
    // Rows are ordered by kind number, lowest first.
    model->setSort(kinds.idField, Qt::AscendingOrder);
    const BoundSql sql = StockInRegisterQueries::kindNames(kinds);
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
    // 退出 closes the dialog with accept, not reject.
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
}

void StockTypeNamesDialog::editCurrent()
{
    if (m_grid->currentRow() < 0)
        return;
    QString name = m_grid->currentValue(m_kinds.nameField).toString();
    // InputText starts from the current name and edits it in place; rename runs only when it
    // returns true.
    if (InputText(this, QStringLiteral("请输入"), m_caption, name))
        rename(name);
}

void StockTypeNamesDialog::rename(const QString &name)
{
    const int kind = m_grid->currentValue(m_kinds.idField).toInt();
    // A row without a usable number reads as 0 and is left alone.
    if (kind == 0)
        return;
    try {
        StockInRegisterQueries::renameKind(m_ctx.database(), kind, name, m_kinds);
        // The row is remembered before the refresh and selected again after it, so the renamed
        // kind stays current.
        const int row = m_grid->currentRow();
        m_grid->model()->refresh();
        m_grid->view()->selectRow(row);
    } catch (const DbError &e) {
        // On a database error the grid is not reloaded.
        m_prompter.error(this, e.message());
    }
}
