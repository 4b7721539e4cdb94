#pragma once
#include "stockin/StockInRegisterQueries.h"
#include "widgets/Prompter.h"
#include <QDialog>

class AppContext;
class DataGrid;

// 入库类别名称维护 (and its stock-out twin 出库类别名称维护): the kinds by number with their names;
// 修改(&E) renames the current kind (any text). Kinds are fixed: none is added or removed.
class StockTypeNamesDialog : public QDialog
{
    Q_OBJECT
public:
    StockTypeNamesDialog(AppContext &ctx, QWidget *parent = nullptr);
    // caption: "出库类别名称", the title being caption + "维护".
    StockTypeNamesDialog(AppContext &ctx, const StockInRegisterQueries::KindTable &kinds, const QString &objectName,
                         const QString &caption, QWidget *parent = nullptr);
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    DataGrid *grid() const { return m_grid; }
    // Stores name for the current kind.
    void rename(const QString &name);
    void editCurrent();

private:
    AppContext &m_ctx;
    StockInRegisterQueries::KindTable m_kinds;
    QString m_caption;
    Prompter m_prompter = Prompter::messageBoxes();
    DataGrid *m_grid;
};
