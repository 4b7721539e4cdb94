#pragma once
#include "inventory/StockCheckService.h"
#include "widgets/BillEditorFrame.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class StockPickDialog;
class CheckBinDialog;

// 库存盘点单 (TFm_StockCheckBill): a stock check on the shared bill frame. Lines come from the
// tick-box picker of the storage's balances (a goods already on the check is not added twice);
// 盘点数量 and 备注 are edited in the grid; 库位 counts the current line by bin. A check with
// IsUpdate 1 opens read-only.
class StockCheckBillDialog : public BillEditorFrame
{
    Q_OBJECT
public:
    StockCheckBillDialog(AppContext &ctx, QWidget *parent = nullptr);

    void openNew();
    void openExisting(int checkId);
    int savedId() const { return m_savedId; }
    StockCheckBill collect() const;
    QComboBox *storageBox() const { return m_storage; }
    QLineEdit *titleEdit() const { return m_title; }
    QLineEdit *balanceEdit() const { return m_balance; }
    void pickGoods() override;
    void countBins();
    void setPickerHook(std::function<void(StockPickDialog *)> hook) { m_pickerHook = std::move(hook); }
    void setBinHook(std::function<void(CheckBinDialog *)> hook) { m_binHook = std::move(hook); }

protected:
    BillProblems validateBill() override;
    int storeBill() override;
    void reloadBill() override;
    QWidget *widgetForField(const QString &field) override;
    int headerStorageId() const override;

private:
    void showBill(const StockCheckBill &bill);
    void linesChanged();
    void showLineStorageNames();
    StockCheckService service() const;

    StockCheckBill m_bill;
    int m_savedId = 0;
    QLineEdit *m_code, *m_paperCode, *m_title, *m_manager, *m_maker, *m_balance, *m_remark;
    QDateEdit *m_date;
    QComboBox *m_storage;
    QWidget *m_binButton;
    std::function<void(StockPickDialog *)> m_pickerHook;
    std::function<void(CheckBinDialog *)> m_binHook;
};
