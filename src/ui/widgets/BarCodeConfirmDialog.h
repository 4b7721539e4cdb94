#pragma once
#include "NumberEdit.h"
#include "app/AppContext.h"
#include "documents/BillLine.h"
#include <QDialog>
#include <QHash>

class QComboBox;
class QFormLayout;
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
    // Stock-out (TFm_SelGoodsByBarCode): the storages are the candidates with their stock, the
    // first preselected; "当前库存" follows the storage chosen; the price is the sale price.
    void makeIssue(const QHash<int, double> &stocks, double salePrice);
    QLineEdit *stockEdit() const { return m_stock; }
    void accept() override;

private:
    BillLine m_line;
    DecimalSettings m_decimals;
    QFormLayout *m_form;
    QLineEdit *m_stock = nullptr;
    QComboBox *m_storage;
    NumberEdit *m_price;
    NumberEdit *m_amount;
    QLineEdit *m_remark;
};
