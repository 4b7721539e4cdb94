#pragma once
#include "RecordEditor.h"
#include <QWidget>

class AppContext;
class ClassifierList;
class DataGrid;
class QAction;
class QComboBox;
class QLineEdit;

// 库位编辑: the bin editor.
class BinEditor : public RecordEditor
{
    Q_OBJECT
public:
    BinEditor(AppContext &ctx, int id, QWidget *parent = nullptr);
    QLineEdit *nameEdit() const { return m_name; }
    QComboBox *storageCombo() const { return m_storage; }
protected:
    int save() override;
private:
    AppContext &m_ctx;
    int m_id;
    QLineEdit *m_name;
    QLineEdit *m_remark;
    QComboBox *m_storage;
};

// 库位管理: the bin list, an MDI child of the main window.
class BinWindow : public QWidget
{
    Q_OBJECT
public:
    explicit BinWindow(AppContext &ctx, QWidget *parent = nullptr);
    ClassifierList *list() const { return m_list; }
private:
    ClassifierList *m_list;
};

// 库位查询: the stock of every goods item per bin from the bin movements, an MDI child.
class BinStockWindow : public QWidget
{
    Q_OBJECT
public:
    explicit BinStockWindow(AppContext &ctx, QWidget *parent = nullptr);
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    DataGrid *grid() const { return m_grid; }
    QLineEdit *goodsNameEdit() const { return m_goodsName; }
    QLineEdit *binNameEdit() const { return m_binName; }
    QAction *showZeroAction() const { return m_showZero; }
public slots:
    // 查询(&F): runs the inquiry with the filters.
    void search();
    void exportList();
private:
    AppContext &m_ctx;
    Prompter m_prompter = Prompter::messageBoxes();
    QLineEdit *m_goodsName;
    QLineEdit *m_binName;
    QAction *m_showZero;
    DataGrid *m_grid;
};

