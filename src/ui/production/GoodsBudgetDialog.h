#pragma once
#include "production/FormulaService.h"
#include "reports/TableExport.h"
#include "widgets/Prompter.h"
#include <QDialog>

class AppContext;
class DataGrid;
class NumberEdit;
class QLabel;

// 物料需求预算 (TFm_GoodsRequireBudget): what a planned quantity of a formula's product needs of
// each material against the stock, exported and printed as shown. Under another user's claim the
// protected columns are not read at all.
class GoodsBudgetDialog : public QDialog
{
    Q_OBJECT
public:
    GoodsBudgetDialog(AppContext &ctx, int formulaId, const QString &productName, QWidget *parent = nullptr);
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    const Prompter &prompter() const { return m_prompter; }
    DataGrid *grid() const { return m_grid; }
    NumberEdit *quantityBox() const { return m_quantity; }

public slots:
    void calculate();
    void exportRows();
    void printRows();

private:
    // The columns of export and print that the statement holds.
    QList<ExportColumn> shownColumns() const;

    AppContext &m_ctx;
    FormulaService m_service;
    int m_formulaId;
    QString m_productName;
    Prompter m_prompter = Prompter::messageBoxes();
    NumberEdit *m_quantity;
    DataGrid *m_grid;
};
