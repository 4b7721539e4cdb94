#pragma once
#include "widgets/Prompter.h"
#include <QDialog>

class AppContext;
class DataGrid;

// 商品合并 (TFm_GoodsUnite): the two goods side by side under a warning; 确定 keeps the chosen row's
// goods and moves every reference of the other onto it.
class GoodsUniteDialog : public QDialog
{
    Q_OBJECT
public:
    GoodsUniteDialog(AppContext &ctx, int firstGoodsId, int secondGoodsId, QWidget *parent = nullptr,
                     Prompter prompter = Prompter::messageBoxes());

    DataGrid *grid() const { return m_grid; }
    // The goods of the chosen row.
    int keptGoodsId() const;
    // 确定: asks, merges, reports; true when merged.
    bool mergeNow();

private:
    AppContext &m_ctx;
    Prompter m_prompter;
    int m_first;
    int m_second;
    DataGrid *m_grid;
};
