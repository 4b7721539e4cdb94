#pragma once
#include "inventory/OpeningStock.h"
#include "widgets/GoodsPickerDialog.h"
#include "widgets/Prompter.h"
#include <QDialog>

class AppContext;
class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QLineEdit;

// 库存初始化信息编辑 (TFm_StockInitEdit): one opening-stock row — the goods (chosen with "…"), the
// storage, quantity, price, date and remark. 确定 saves and posts through OpeningStock; a refusal
// is shown and the dialog stays open with nothing written.
class OpeningStockDialog : public QDialog
{
    Q_OBJECT
public:
    // initId 0: a new row dated today.
    OpeningStockDialog(AppContext &ctx, int initId, QuickAddGoods quickAdd, Prompter prompter, QWidget *parent = nullptr);

    int savedId() const { return m_row.initId; }
    // Shows a goods as the picker would have chosen it.
    void setGoods(int goodsId);
    void chooseGoods();
    // Called with the goods picker before it runs (tests answer it).
    void setPickerHook(std::function<void(GoodsPickerDialog *)> hook) { m_pickerHook = std::move(hook); }

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppContext &m_ctx;
    QuickAddGoods m_quickAdd;
    Prompter m_prompter;
    OpeningStockRow m_row;
    QLineEdit *m_name, *m_code, *m_spec, *m_model, *m_brand, *m_remark;
    QComboBox *m_storage;
    QDoubleSpinBox *m_amount, *m_price;
    QDateTimeEdit *m_date;
    std::function<void(GoodsPickerDialog *)> m_pickerHook;
    QWidget *m_pick = nullptr;
};
