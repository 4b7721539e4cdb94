#pragma once
#include "StockInHooks.h"
#include "stockin/StockInBillService.h"
#include "stockin/StockInLists.h"
#include "widgets/BillEditorFrame.h"

class CounterpartField;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

// 入库单 (TFm_DepostingBill): one stock-in bill of any of the six kinds on the shared bill frame.
// The kind sets the title and the counterpart (partners or departments); "多个仓库" shows the
// line storage column. Saving stores and posts the bill in one transaction; a bill with IsSent 1
// opens read-only (its remark may still be saved).
class StockInBillDialog : public BillEditorFrame
{
    Q_OBJECT
public:
    StockInBillDialog(AppContext &ctx, StockInHooks hooks, QWidget *parent = nullptr);

    void openNew(int stockTypeId);
    // Throws ConcurrentChangeError when the bill is gone.
    void openExisting(int stockBillId);
    // The key of the bill once it was saved, else 0.
    int savedBillId() const { return m_savedId; }
    const StockInBill &bill() const { return m_bill; }
    // The bill as the widgets and lines describe it now.
    StockInBill collect() const;

    QLineEdit *counterpartEdit() const;
    QComboBox *storageBox() const { return m_storage; }
    QDateEdit *dateEdit() const { return m_date; }
    QToolButton *counterpartButton() const;
    void setCounterpart(int id, const QString &name);

protected:
    BillProblems validateBill() override;
    int storeBill() override;
    void reloadBill() override;
    QWidget *widgetForField(const QString &field) override;
    int headerStorageId() const override;
    QString serialQuestion(const QString &serial) override;

private:
    void prepare(int stockTypeId);
    void showBill(const StockInBill &bill);
    void storageChanged();
    void updateShouldPay();
    StockInBillService service() const;

    StockInHooks m_hooks;
    StockInBill m_bill;
    int m_savedId = 0;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_paperCode = nullptr;
    QDateEdit *m_date = nullptr;
    QLabel *m_providerLabel = nullptr;
    CounterpartField *m_provider = nullptr;
    QLineEdit *m_deliverBillNo = nullptr;
    QComboBox *m_storage = nullptr;
    QLineEdit *m_shouldPay = nullptr;
    QLineEdit *m_realPay = nullptr;
    QLineEdit *m_manager = nullptr;
    QLineEdit *m_makeBillMan = nullptr;
    QLineEdit *m_examMan = nullptr;
    QLineEdit *m_remark = nullptr;
};
