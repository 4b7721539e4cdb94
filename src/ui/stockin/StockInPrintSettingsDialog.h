#pragma once
#include "widgets/Prompter.h"
#include <QDialog>

class AppContext;
class QComboBox;

// 入库单设置: the order of the printed lines of stock-in bills (报表打印排序字段), stored for
// every workstation by 确定(&O).
class StockInPrintSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    StockInPrintSettingsDialog(AppContext &ctx, QWidget *parent = nullptr);
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    QComboBox *sortCombo() const { return m_sort; }
    void accept() override;

private:
    AppContext &m_ctx;
    Prompter m_prompter = Prompter::messageBoxes();
    QComboBox *m_sort;
};
