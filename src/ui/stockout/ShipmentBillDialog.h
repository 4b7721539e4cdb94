#pragma once
#include "ShipmentHooks.h"
#include "stockout/ShipmentBillService.h"
#include "stockout/ShipmentGoods.h"
#include "widgets/BillEditorFrame.h"

class CounterpartField;
class QDateEdit;
class QLineEdit;
class QToolButton;

// 出库单 (TFm_ShipmentBill): one stock-out bill of any of the five kinds on the shared bill frame.
// Every line names its issuing storage; the counterpart is typed or picked (partners, or
// departments for requisitions) and a partner's address fills an empty 送货地址. Lines come from
// the stock picker, the all-goods picker, a production formula, a scan or the goods cells. With
// the stock limit on, each (goods, storage) short of stock is asked about before the save and
// again if the stock changed meanwhile. A bill with IsSent 1 opens read-only.
class ShipmentBillDialog : public BillEditorFrame
{
    Q_OBJECT
public:
    ShipmentBillDialog(AppContext &ctx, ShipmentHooks hooks, QWidget *parent = nullptr);

    void openNew(int shipmentTypeId);
    // Throws ConcurrentChangeError when the bill is gone.
    void openExisting(int shipmentBillId);
    int savedBillId() const { return m_savedId; }
    const ShipmentBill &bill() const { return m_bill; }
    ShipmentBill collect() const;

    CounterpartField *counterpart() const { return m_customer; }
    QLineEdit *addressEdit() const { return m_address; }
    QDateEdit *dateEdit() const { return m_date; }
    void setCounterpart(int id, const QString &name);

    // 选择库存商品 / 选择无库存商品.
    void pickGoodsInStock(bool inStock);
    void pickFromFormula();
    // 打印单位 of the current line.
    void pickPrintUnit();
    // Called with each picker, confirmation or pop-up dialog before it runs (tests answer it).
    void setDialogHook(std::function<void(QDialog *)> hook) { m_dialogHook = std::move(hook); }

    void pickGoods() override;
    void editLine() override;

protected:
    BillProblems validateBill() override;
    int storeBill() override;
    void reloadBill() override;
    QWidget *widgetForField(const QString &field) override;
    int headerStorageId() const override { return 0; }
    std::optional<BillLine> confirmScan(const GoodsRow &goods) override;
    void pickGoodsForLine(int row, const QString &text) override;

private:
    void prepare(int shipmentTypeId);
    void showBill(const ShipmentBill &bill);
    void fillAddress();
    void updateShouldReceive();
    int runDialog(QDialog &dialog);
    ShipmentBillService service() const;
    ShipmentRules rules() const;
    ShipmentGoodsScope scope(bool inStock) const;

    ShipmentHooks m_hooks;
    ShipmentBill m_bill;
    int m_savedId = 0;
    std::function<void(QDialog *)> m_dialogHook;
    QList<int> m_storages;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_paperCode = nullptr;
    QDateEdit *m_date = nullptr;
    QLabel *m_customerLabel = nullptr;
    CounterpartField *m_customer = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_deliverCorp = nullptr;
    QLineEdit *m_invoiceNo = nullptr;
    QLineEdit *m_shouldReceive = nullptr;
    QLineEdit *m_realReceive = nullptr;
    QLineEdit *m_manager = nullptr;
    QLineEdit *m_makeBillMan = nullptr;
    QLineEdit *m_examMan = nullptr;
    QLineEdit *m_remark = nullptr;
};
