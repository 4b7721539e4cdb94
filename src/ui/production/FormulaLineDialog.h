#pragma once
#include "production/FormulaService.h"
#include "widgets/Prompter.h"
#include <QDialog>

class AppContext;
class FormulaGoodsBox;
class NumberEdit;
class QCheckBox;
class QLineEdit;

// 配方明细维护 (TFm_ProduceFormulaDetailEdit): one material of a formula, new (printed on bills
// by default) or a stored line. 确定 saves through the core.
class FormulaLineDialog : public QDialog
{
    Q_OBJECT
public:
    // old empty: a new line.
    FormulaLineDialog(AppContext &ctx, int formulaId, std::optional<FormulaLine> old, QWidget *parent = nullptr);
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    const Prompter &prompter() const { return m_prompter; }
    FormulaGoodsBox *goodsBox() const { return m_goods; }
    bool saved() const { return m_saved; }

public slots:
    void accept() override;

private:
    FormulaService m_service;
    int m_formulaId;
    std::optional<FormulaLine> m_old;
    Prompter m_prompter = Prompter::messageBoxes();
    bool m_saved = false;
    FormulaGoodsBox *m_goods;
    NumberEdit *m_amount;
    NumberEdit *m_percent;
    QCheckBox *m_print;
    QLineEdit *m_remark;
};
