#pragma once
#include <QDialog>

class AppContext;
class DataGrid;

// 选择商品单位 (TFm_SelectGoodsUnit): the goods units; 选择 returns the current unit's name.
class GoodsUnitPicker : public QDialog
{
    Q_OBJECT
public:
    GoodsUnitPicker(AppContext &ctx, QWidget *parent = nullptr);
    DataGrid *grid() const { return m_grid; }
    // The name chosen; empty when the list was empty or the dialog left by 退出.
    QString chosen() const { return m_chosen; }
    void choose();

private:
    DataGrid *m_grid;
    QString m_chosen;
};
