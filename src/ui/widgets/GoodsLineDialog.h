#pragma once
#include "app/AppContext.h"
#include "NumberEdit.h"
#include "Prompter.h"
#include "documents/BillLine.h"
#include "stockout/IssueBatches.h"
#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;

class QToolButton;

// One goods line's price, quantity and remark, in two forms:
// - Confirm (TFm_ConfirmSelGoods, "商品进货--选择商品"): a goods just chosen in the picker; a goods
//   with a second unit may be counted in it, and 确定 turns quantity and price back into base units
//   (the quantity kept to the engine's 8 decimals, so the typed count is exact);
// - Edit (TFm_EditDepostingBillGoods, "进货单编辑"): an existing line, base unit only;
// - Issue (TFm_ConfirmSaleSelGoods, "商品出库"): a stock-out line (new with its second unit, or
//   existing in the base unit) with the stock of its storage, a price menu, the stock question,
//   and the print unit (the unit, quantity and price as typed) kept on the line.
// Quantities must be > 0 and prices >= 0 with the configured decimals.
class GoodsLineDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Confirm, Edit, Issue };
    // goods: the goods of a line just added (its second unit); nullptr for an existing line.
    GoodsLineDialog(Mode mode, const BillLine &line, double stockTotal, const GoodsRow *goods, const QString &subUnitName,
                    const DecimalSettings &decimals, QWidget *parent = nullptr);

    BillLine line() const { return m_line; }
    QComboBox *unitBox() const { return m_unit; }
    QLineEdit *priceEdit() const { return m_price; }
    QLineEdit *amountEdit() const { return m_amount; }
    QLineEdit *remarkEdit() const { return m_remark; }

    // Issue: the prices of the menu "…" (预设售价, 平均进价) and whether a quantity above the stock asks.
    void setPriceChoices(std::function<double()> salePrice, std::function<double()> averagePrice);
    void setStockLimit(bool on) { m_stockLimit = on; }
    // Issue: who shows "请输入数量！" and asks the stock question.
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    QToolButton *priceMenuButton() const { return m_priceMenu; }
    // Issue: the batch box (issuing by receipt batch); the line's batch number is chosen from
    // these, and 确定 asks before issuing from an expired batch.
    void setBatchChoices(const QList<IssueBatchChoice> &choices);
    QComboBox *batchBox() const { return m_batch; }

    void accept() override;

private:
    void unitChanged(int index);
    Mode m_mode;
    double m_stock = 0;
    bool m_stockLimit = false;
    Prompter m_prompter = Prompter::messageBoxes();
    QToolButton *m_priceMenu = nullptr;
    BillLine m_line;
    double m_rate = 0;
    int m_unitIndex = 0;
    DecimalSettings m_decimals;
    QComboBox *m_unit;
    NumberEdit *m_price;
    NumberEdit *m_amount;
    QLineEdit *m_remark;
    QComboBox *m_batch = nullptr;
    QList<IssueBatchChoice> m_batchChoices;
};
