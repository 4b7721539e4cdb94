#pragma once
#include "stockout/ShipmentFormulas.h"
#include "widgets/Prompter.h"
#include <QDialog>

class AppContext;
class DataGrid;
class QSpinBox;

// 选择配方 (TFm_FormulaList): the production formulas and 出库套数; 选择 turns the current formula's
// components into lines for that many sets.
class FormulaPicker : public QDialog
{
    Q_OBJECT
public:
    FormulaPicker(AppContext &ctx, QList<int> allowedStorages, QWidget *parent = nullptr);
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    const Prompter &prompter() const { return m_prompter; }
    DataGrid *grid() const { return m_grid; }
    QSpinBox *setsBox() const { return m_sets; }
    QList<BillLine> lines() const { return m_lines.lines; }
    // What the chosen formula could not give, as a message; empty when it gave every component.
    QString leftOutMessage() const { return m_lines.leftOutMessage(); }
    void choose();

private:
    AppContext &m_ctx;
    Prompter m_prompter = Prompter::messageBoxes();
    QList<int> m_storages;
    DataGrid *m_grid;
    QSpinBox *m_sets;
    FormulaLines m_lines;
};
