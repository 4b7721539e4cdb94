#pragma once
#include "data/NumberEntry.h"
#include "inventory/CheckBinCounts.h"
#include "widgets/Prompter.h"
#include <QDialog>

class AppContext;
class QTableWidget;

// 盘点库存详细 (TFm_StockCheckGoodsSectionDetail): the counts of one check line per bin of the
// storage. 确定 checks first (a bin ticked, the count of every ticked bin a number not below 0; a total that differs from the line's is confirmed),
// then writes the counts in one transaction; 取消 writes nothing.
class CheckBinDialog : public QDialog
{
    Q_OBJECT
public:
    CheckBinDialog(AppContext &ctx, int storageId, int goodsId, QString link, double lineTotal, Prompter prompter,
                   QWidget *parent = nullptr);
    QString binText() const { return m_binText; }
    QTableWidget *table() const { return m_table; }
    // The rows as the table shows them now.
    QList<BinCount> rows() const;

public slots:
    void accept() override;

private:
    NumberRule countRule() const;
    AppContext &m_ctx;
    QString m_link;
    double m_lineTotal;
    Prompter m_prompter;
    QList<BinCount> m_rows;
    QTableWidget *m_table;
    QString m_binText;
};
