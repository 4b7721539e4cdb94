#pragma once
#include "app/AppContext.h"
#include "documents/BillLine.h"
#include <QDialog>

class QComboBox;
class QLineEdit;

// 确认商品 (TFm_SelGoodsByBarCode2): the scanned goods with its storage (the user's storages,
// preset from the bill), price and quantity 1. The quantity has the focus with its text selected;
// Enter confirms.
class BarCodeConfirmDialog : public QDialog
{
    Q_OBJECT
public:
    BarCodeConfirmDialog(const GoodsRow &goods, int storageId, const QList<std::pair<int, QString>> &storages,
                         const DecimalSettings &decimals, QWidget *parent = nullptr);
    BillLine line() const { return m_line; }
    QLineEdit *amountEdit() const { return m_amount; }
    QComboBox *storageBox() const { return m_storage; }
    void accept() override;

private:
    BillLine m_line;
    DecimalSettings m_decimals;
    QComboBox *m_storage;
    QLineEdit *m_price;
    QLineEdit *m_amount;
    QLineEdit *m_remark;
};
