#pragma once
#include "GoodsStockChangeDialog.h"
#include "inventory/StockQueries.h"
#include "widgets/Prompter.h"
#include <QWidget>
#include <optional>

class AppContext;
class DataGrid;
class QAction;
class QComboBox;
class QLineEdit;
class ReportPreviewWindow;

// The stock summary (库存汇总, TFm_GoodsStock): the current quantity of every goods item over one
// storage or over all storages the user may use. An MDI child; the main window opens it once
// (ShowExistingChild) and every stock change refreshes it through StockNotifier::stockChanged.
class GoodsStockWindow : public QWidget
{
    Q_OBJECT
public:
    explicit GoodsStockWindow(AppContext &ctx, QWidget *parent = nullptr);

    // Message boxes go through this; the dialogs the window opens use it too.
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    DataGrid *grid() const { return m_grid; }
    // The goods of the current row, 0 when the list is empty.
    int currentGoodsId() const;
    // The current goods as the in/out detail names it (its code when names are hidden).
    GoodsRef currentGoods() const;
    bool selectGoods(int goodsId);
    bool goodsNameHidden() const { return m_nameHidden; }
    // The filters the panel and the condition dialog describe now.
    StockSummaryFilter currentFilter() const;

    // Lists the goods matching a condition from the goods condition dialog in place of the panel
    // filters (retired goods included) until the panel's search runs again.
    void applyGoodsCondition(const BoundSql &condition);
    // 导出(&E): the export wizard with the columns the user's flags allow.
    void exportList();
    QList<ExportColumn> exportColumns() const;
    // 打印(&P): the listed goods through the default layout of 库存汇总 or the built-in 库存清单;
    // nothing for a user who may not see goods names.
    ReportPreviewWindow *print();
    // 报表设计(&R): the stored layouts of 库存汇总.
    void designLayouts();
    // The text 复制商品信息 puts on the clipboard for the current row.
    QString goodsInfoText() const;
    // Moves the current row by step (-1 previous, +1 next); false at either end.
    bool moveCurrent(int step);
    // Makes a row current, fetching up to it; false when there is no such row.
    bool selectRow(int row);

public slots:
    // Reloads the list keeping the current goods item.
    void refresh();
    // The panel's 查询(&F) and Enter in its text boxes: back to the panel filters, then reload.
    void searchPanel();
    void showDetail();
    // 出入库明细: recalculates the goods' balances first when asked (tool bar), then opens the dialog.
    void showMovements(bool recalculate = true);
    void copyGoodsInfo();
    // 退出(&X).
    void closeWindow();

private:
    void buildFilterPanel(class QBoxLayout *layout);
    void buildToolBar(class QBoxLayout *layout);
    void buildPopupMenu();
    void chooseGoodsCondition();
    int comboKey(const QComboBox *combo) const;

    AppContext &m_ctx;
    StockQueries m_queries;
    Prompter m_prompter = Prompter::messageBoxes();
    bool m_nameHidden = false;
    std::optional<BoundSql> m_condition;
    QComboBox *m_storage = nullptr;
    QString m_listedStorage;    // the storage the listed rows were read for (printed as 仓库)
    QComboBox *m_goodsType = nullptr;
    QLineEdit *m_goodsName = nullptr;
    QLineEdit *m_goodCode = nullptr;
    QLineEdit *m_spec = nullptr;
    QLineEdit *m_model = nullptr;
    QAction *m_showZero = nullptr;
    DataGrid *m_grid = nullptr;
};
