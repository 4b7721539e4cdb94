#pragma once
#include "widgets/Prompter.h"
#include <QWidget>

class AppContext;
class DataGrid;

// 库存预警 (TFm_StockForeWarn): goods whose total stock lies outside their limits, red above the
// upper limit and olive below the lower one; 刷新, 生成采购计划 (the plan dialog over these rows),
// 导出 and 退出. The goods name is hidden for users who may not see it.
class StockWarningWindow : public QWidget
{
    Q_OBJECT
public:
    explicit StockWarningWindow(AppContext &ctx, QWidget *parent = nullptr);
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    DataGrid *grid() const { return m_grid; }
    // Text colour of a listed row (invalid when the row is not coloured).
    QColor rowColour(int row) const;

public slots:
    void refresh();
    void openPlan();
    void printList();
    void closeWindow();

private:
    AppContext &m_ctx;
    Prompter m_prompter = Prompter::messageBoxes();
    bool m_nameHidden = false;
    DataGrid *m_grid;
};
