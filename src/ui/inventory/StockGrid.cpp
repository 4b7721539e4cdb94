/*
 * Shared helpers for the lists of the stock screens. createStockGrid builds a styled DataGrid over
 * a QueryModel from a StockGridSetup, runStockQuery fills a grid with a statement and reports
 * failures, and exportStockGrid hands a grid's query rows to the export wizard.
 */
#include "StockGrid.h"
#include "app/AppContext.h"
#include "maintenance/SystemOptions.h"
#include "reports/NumberedRows.h"
#include "widgets/DataGrid.h"
#include "widgets/ExportWizard.h"
#include "widgets/GridStyle.h"
#include "widgets/Prompter.h"
#include <QApplication>
#include <QPointer>

DataGrid *createStockGrid(AppContext &ctx, const QString &formName, const StockGridSetup &setup, QWidget *parent)
{
    auto *grid = new DataGrid(parent);
    auto *model = new QueryModel(ctx.database());
    QHash<QString, QString> captions;
    // Every listed column gets its caption, and a field format is set only when the column carries
    // one.
    for (const ExportColumn &c : setup.captions) {
        captions.insert(c.field, c.caption);
        if (c.format)
            model->setFieldFormat(c.field, *c.format);
    }
    model->setCaptions(captions);
    model->setHiddenFields(setup.hiddenFields);
    grid->setModel(model);
    ApplyGridStyle(*grid, ctx.decimals);
    // Decimals changed in the options show from the next refresh of an open list on.
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, [grid, &ctx] {
        if (grid->model() && !sameDecimals(grid->model()->decimals(), ctx.decimals))
            grid->setDecimals(ctx.decimals);
    });
    for (const QString &field : setup.sumFields)
        grid->setFooterSum(field);
    // The layout file is keyed by LayoutDir, the form name and the suffix, so two grids on one
    // form need different suffixes.
    grid->setLayoutFile(ctx.paths.LayoutDir, formName, setup.layoutSuffix);
    return grid;
}

bool runStockQuery(DataGrid *grid, const BoundSql &stmt, QWidget *window, const Prompter &prompter, const BoundSql &firstRows)
{
    // The cursor is restored on both paths, and on failure before the prompter shows its message.
    // A failed query clears the model so no rows from an earlier query remain.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        grid->model()->setQuery(stmt.sql, stmt.params, firstRows.sql, firstRows.params);
        QApplication::restoreOverrideCursor();
        return true;
    } catch (const DbError &e) {
        grid->model()->clear();
        QApplication::restoreOverrideCursor();
        prompter.error(window, e.message());
        return false;
    }
}

void exportStockGrid(DataGrid *grid, const QList<ExportColumn> &columns, const QString &defaultFileName, QWidget *window)
{
    // Held through QPointer, so it reads null if the model is deleted before the wizard asks for
    // rows. The lambda then throws DbError instead of reading a deleted model.
    QPointer<QueryModel> model = grid->model();
    if (!model)
        return;
    ExportToExcel(window, columns, [model]() -> std::unique_ptr<RowSource> {
        if (!model)
            throw DbError(QStringLiteral("没有可导出的数据"));
        // The model's rows are wrapped so that each row also carries its number under
        // kRowNumberField.
        return std::make_unique<NumberedRows>(model->openRows(), kRowNumberField);
    }, model->decimals(), defaultFileName);
}
