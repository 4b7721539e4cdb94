#pragma once
#include "widgets/Prompter.h"
#include <QDialog>
#include <functional>
#include <optional>

class AppContext;
class DataGrid;
class QDateEdit;
class QLabel;

// A goods item as the in/out detail names it.
struct GoodsRef
{
    int goodsId = 0;
    QString name;
};

// The in/out detail (出入库明细, TFm_GoodsStockChange): one goods item's movements in date order
// with the running balance, over one storage or (storage 0) every storage the user may use.
class GoodsStockChangeDialog : public QDialog
{
    Q_OBJECT
public:
    GoodsStockChangeDialog(AppContext &ctx, int storageId, const GoodsRef &goods, QWidget *parent = nullptr,
                           Prompter prompter = Prompter::messageBoxes());

    // 上一条/下一条 ask the opener for the previous (-1) or next (+1) goods item; nothing at an end.
    using Navigator = std::function<std::optional<GoodsRef>(int step)>;
    void setNavigator(Navigator navigator) { m_navigator = std::move(navigator); }

    DataGrid *grid() const { return m_grid; }
    QString statusText() const;
    // The date range of 检索(&F); an invalid date leaves that side open.
    void setDateRange(const QDate &from, const QDate &to);
    const GoodsRef &goods() const { return m_goods; }

public slots:
    void search();
    // 导出(&E): the displayed list into the export wizard.
    void exportList();

private:
    void step(int direction);
    QDate dateOf(const QDateEdit *edit) const;

    AppContext &m_ctx;
    Prompter m_prompter;
    int m_storageId;
    QString m_storageName;
    GoodsRef m_goods;
    Navigator m_navigator;
    QLabel *m_status;
    QDateEdit *m_from;
    QDateEdit *m_to;
    DataGrid *m_grid;
};
