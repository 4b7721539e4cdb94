#pragma once
#include "inventory/OpeningStock.h"
#include "widgets/GoodsPickerDialog.h"
#include "widgets/Prompter.h"
#include <QWidget>

class AppContext;
class DataGrid;
class OpeningStockDialog;
class MapFieldDialog;
class QComboBox;
class QLineEdit;

// 库存初始化 (TFM_StockInit): the opening-stock rows with their storage and goods filters; 添加,
// 修改 (one row, not a locked one) and double click run the row dialog, 删除 removes every
// selected row with its ledger entry, 导入 reads a workbook through the caption mapping.
class OpeningStockWindow : public QWidget
{
    Q_OBJECT
public:
    OpeningStockWindow(AppContext &ctx, QuickAddGoods quickAdd, QWidget *parent = nullptr);

    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    DataGrid *grid() const { return m_grid; }
    // Tests answer the dialogs the window opens, and choose the import file.
    void setDialogHook(std::function<void(OpeningStockDialog *)> hook) { m_dialogHook = std::move(hook); }
    void setMapHook(std::function<void(MapFieldDialog *)> hook) { m_mapHook = std::move(hook); }
    void setChooseFile(std::function<QString()> choose) { m_chooseFile = std::move(choose); }

public slots:
    void refresh();
    void addRow();
    void editRow();
    void deleteRows();
    void importFile();
    // 打印: the rows listed now, to the preview.
    void printList();
    void closeWindow();

private:
    void runDialog(int initId);
    // Lists the rows of the filter, keeping the current row when it is still listed.
    void list(const OpeningStockFilter &filter);
    void importFrom(const QString &path);

    AppContext &m_ctx;
    QuickAddGoods m_quickAdd;
    Prompter m_prompter = Prompter::messageBoxes();
    bool m_nameHidden = false;
    QComboBox *m_storage;
    QLineEdit *m_goodsName;
    QLineEdit *m_goodsCode;
    DataGrid *m_grid;
    OpeningStockFilter m_searched;    // what the list shows (panel text typed since is not searched)
    std::function<void(OpeningStockDialog *)> m_dialogHook;
    std::function<void(MapFieldDialog *)> m_mapHook;
    std::function<QString()> m_chooseFile;
};
