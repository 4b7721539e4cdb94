#pragma once
#include "production/FormulaService.h"
#include "reports/TableExport.h"
#include "widgets/Prompter.h"
#include <QWidget>
#include <functional>

class AppContext;
class DataGrid;
class FormulaEditDialog;
class FormulaLineDialog;
class GoodsBudgetDialog;
class QAction;
class QCheckBox;

// 生产配方管理 (TFm_ProduceFormula): the formulas above, the current formula's lines (配方明细)
// below. Under another user's claim everything is read-only and the lines come without the
// material names, specifications, models, quantities and percentages.
class FormulaWindow : public QWidget
{
    Q_OBJECT
public:
    explicit FormulaWindow(AppContext &ctx, QWidget *parent = nullptr);
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    const Prompter &prompter() const { return m_prompter; }
    // Tests fill and confirm the dialogs the window opens instead of running them.
    void setEditorHook(std::function<void(FormulaEditDialog *)> hook) { m_editorHook = std::move(hook); }
    void setLineHook(std::function<void(FormulaLineDialog *)> hook) { m_lineHook = std::move(hook); }
    void setBudgetHook(std::function<void(GoodsBudgetDialog *)> hook) { m_budgetHook = std::move(hook); }
    DataGrid *grid() const { return m_grid; }
    DataGrid *lineGrid() const { return m_lineGrid; }

public slots:
    void refresh();
    void refreshLines();
    void addFormula();
    void editFormula();
    void deleteFormula();
    void openBudget();
    void addLine();
    void editLine();
    void deleteLine();
    void printLines();
    void exportLines();
    void closeWindow();

private:
    int currentId() const;
    bool hasLine() const;
    FormulaLine currentLine() const;
    void runEditor(int id);
    void runLineEditor(std::optional<FormulaLine> old);
    void setClaim(bool claimed);
    // The line columns of export and print that the statement holds.
    QList<ExportColumn> lineColumns() const;

    AppContext &m_ctx;
    FormulaService m_service;
    bool m_readOnly;
    Prompter m_prompter = Prompter::messageBoxes();
    std::function<void(FormulaEditDialog *)> m_editorHook;
    std::function<void(FormulaLineDialog *)> m_lineHook;
    std::function<void(GoodsBudgetDialog *)> m_budgetHook;
    QCheckBox *m_claim;
    DataGrid *m_grid;
    DataGrid *m_lineGrid;
};
