#pragma once
#include "inventory/TransferService.h"
#include "widgets/BillEditorFrame.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class StockPickDialog;

// 仓库调拨 (TFm_GoodsMoveBill): a transfer on the shared bill frame. Lines come only from the
// picker of positive balances in the source (选择); 调拨数量 is the one editable number. The
// source cannot change once lines exist. An executed transfer opens read-only.
class TransferBillDialog : public BillEditorFrame
{
    Q_OBJECT
public:
    TransferBillDialog(AppContext &ctx, QWidget *parent = nullptr);

    void openNew();
    // Throws ConcurrentChangeError when the transfer is gone.
    void openExisting(int moveId);
    int savedId() const { return m_savedId; }
    TransferBill collect() const;
    QComboBox *sourceBox() const { return m_source; }
    QComboBox *destBox() const { return m_dest; }
    void pickGoods() override;
    // Tests answer the picker.
    void setPickerHook(std::function<void(StockPickDialog *)> hook) { m_pickerHook = std::move(hook); }

protected:
    BillProblems validateBill() override;
    int storeBill() override;
    void reloadBill() override;
    QWidget *widgetForField(const QString &field) override;
    int headerStorageId() const override;

private:
    void showBill(const TransferBill &bill);
    void linesChanged();
    TransferService service() const;

    TransferBill m_bill;
    int m_savedId = 0;
    QLineEdit *m_code, *m_paperCode, *m_manager, *m_maker, *m_remark;
    QDateEdit *m_date;
    QComboBox *m_source, *m_dest;
    std::function<void(StockPickDialog *)> m_pickerHook;
};
