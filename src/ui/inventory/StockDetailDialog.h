#pragma once
#include "widgets/Prompter.h"
#include <QDialog>

class AppContext;
class DataGrid;
class QFormLayout;
class QTabWidget;

// The stock detail (库存详细, TFm_StockDetail) of one goods item: its base data and stock, then
// every opening-stock, stock-in, stock-out and check line that touched it, one page each.
class StockDetailDialog : public QDialog
{
    Q_OBJECT
public:
    StockDetailDialog(AppContext &ctx, int goodsId, QWidget *parent = nullptr, Prompter prompter = Prompter::messageBoxes());

    QTabWidget *pages() const { return m_pages; }
    // The grids of the pages 初始库存, 进货明细, 出货明细, 盘点明细.
    const QList<DataGrid *> &grids() const { return m_grids; }

private:
    QWidget *buildBaseInfoPage(int goodsId, bool nameHidden);
    // Reads the list of page index (of grids()) again.
    void loadPage(int index);

    AppContext &m_ctx;
    Prompter m_prompter;
    int m_goodsId;
    QTabWidget *m_pages;
    QList<DataGrid *> m_grids;
};
