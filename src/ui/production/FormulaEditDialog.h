#pragma once
#include "production/FormulaService.h"
#include "widgets/Prompter.h"
#include <QDialog>

class AppContext;
class FormulaGoodsBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

// 配方编辑 (TFm_U_ProduceFormulaEdit): a formula's name, date, remark and product. 确定 saves
// through the core; 取消 leaves everything as it was (a new formula is not created).
class FormulaEditDialog : public QDialog
{
    Q_OBJECT
public:
    // id 0: a new formula dated today. Throws DbError when the stored one is gone.
    FormulaEditDialog(AppContext &ctx, int id, QWidget *parent = nullptr);
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    const Prompter &prompter() const { return m_prompter; }
    FormulaGoodsBox *goodsBox() const { return m_goods; }
    int savedId() const { return m_savedId; }

public slots:
    void accept() override;

private:
    FormulaService m_service;
    Formula m_formula;
    Prompter m_prompter = Prompter::messageBoxes();
    int m_savedId = 0;
    QLineEdit *m_name;
    QDateEdit *m_date;
    QPlainTextEdit *m_remark;
    FormulaGoodsBox *m_goods;
};
