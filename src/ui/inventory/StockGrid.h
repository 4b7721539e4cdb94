#pragma once
#include "inventory/StockQueries.h"
#include <QString>
#include <QStringList>

class AppContext;
class DataGrid;
class QWidget;
struct Prompter;

// How one list of the stock screens looks: its columns with captions and the formats their names
// do not call for (result order), the fields
// no view may show, the footer sums, and the layout file suffix under LayoutDir.
struct StockGridSetup
{
    QList<ExportColumn> captions;
    QStringList hiddenFields;
    QStringList sumFields;
    QString layoutSuffix = QStringLiteral("MainCfg.Ini");
};

// A read-only DataGrid over a QueryModel on the context's database, styled with the decimal
// settings, its layout kept in LayoutDir + formName + suffix.
DataGrid *createStockGrid(AppContext &ctx, const QString &formName, const StockGridSetup &setup, QWidget *parent);

// Runs the statement in the grid with the hourglass cursor. A database error is shown through the
// prompter over the window and leaves the list empty; returns false then.
bool runStockQuery(DataGrid *grid, const BoundSql &stmt, QWidget *window, const Prompter &prompter,
                   const BoundSql &firstRows = {});

// The export wizard over every row of the grid's query, in its order, with these columns; the
// field kRowNumberField is the row number (序号). No title.
void exportStockGrid(DataGrid *grid, const QList<ExportColumn> &columns, const QString &defaultFileName, QWidget *window);

