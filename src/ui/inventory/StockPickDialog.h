#pragma once
#include "inventory/StockPick.h"
#include <QDialog>
#include <functional>

class AppContext;
class QLineEdit;
class QStandardItemModel;
class QTableView;

// The tick-box stock picker of checks (TFm_SelectStockRecord) and transfers
// (TFm_SelectMoveRecord): the balance rows (or batches) of one storage that the statement lists, a text
// filter (查询(&F) or Enter), 全选/全不选, and 确定(&O) handing back the ticked rows. From the
// keyboard the filter box keeps the focus: Up/Down highlight, Enter ticks and moves on.
class StockPickDialog : public QDialog
{
    Q_OBJECT
public:
    struct Options
    {
        QString objectName;
        QString title;
        QString filterCaption;
        bool withPrice = false;           // 单价 and 金额 columns
        bool byBatch = false;             // the rows are batches: 批号, 入库日期 and 有效期至 columns
        // The statement for a filter text.
        std::function<BoundSql(const QString &text)> statement;
    };
    StockPickDialog(AppContext &ctx, Options options, QWidget *parent = nullptr);

    QList<StockPick> ticked() const;
    QLineEdit *filterBox() const { return m_filter; }
    QTableView *view() const { return m_view; }
    int rowCount() const;
    void setTicked(int row, bool ticked);
    void tickAll(bool ticked);
    void search();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void highlight(int row);
    AppContext &m_ctx;
    Options m_options;
    QList<StockPick> m_rows;
    QLineEdit *m_filter;
    QStandardItemModel *m_model;
    QTableView *m_view;
    QString m_searched;    // the filter the list was read with
};
