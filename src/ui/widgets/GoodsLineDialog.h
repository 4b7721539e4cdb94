#pragma once
#include "app/AppContext.h"
#include "documents/BillLine.h"
#include <QDialog>

class QComboBox;
class QLineEdit;

// One goods line's price, quantity and remark, in two forms:
// - Confirm (TFm_ConfirmSelGoods, "商品进货--选择商品"): a goods just chosen in the picker; a goods
//   with a second unit may be counted in it, and 确定 turns quantity and price back into base units;
// - Edit (TFm_EditDepostingBillGoods, "进货单编辑"): an existing line, base unit only.
// Quantities must be > 0 and prices >= 0 with the configured decimals.
class GoodsLineDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Confirm, Edit };
    // goods: the goods of a line just added (its second unit); nullptr for an existing line.
    GoodsLineDialog(Mode mode, const BillLine &line, double stockTotal, const GoodsRow *goods, const QString &subUnitName,
                    const DecimalSettings &decimals, QWidget *parent = nullptr);

    BillLine line() const { return m_line; }
    QComboBox *unitBox() const { return m_unit; }
    QLineEdit *priceEdit() const { return m_price; }
    QLineEdit *amountEdit() const { return m_amount; }
    QLineEdit *remarkEdit() const { return m_remark; }

    void accept() override;

private:
    void unitChanged(int index);
    BillLine m_line;
    double m_rate = 0;
    int m_unitIndex = 0;
    DecimalSettings m_decimals;
    QComboBox *m_unit;
    QLineEdit *m_price;
    QLineEdit *m_amount;
    QLineEdit *m_remark;
};
