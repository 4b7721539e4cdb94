#pragma once
#include "ShipmentHooks.h"
#include "stockout/ShipmentRegisterQueries.h"
#include "widgets/RegisterFrame.h"

class QComboBox;
class QLineEdit;
class ShipmentBillDialog;

// 出库登记 (TFm_ShipmentManage): the list of stock-out bills on the shared register frame, with
// its search panel (the customer is the name stored on the bill), adding by kind (default from
// System/ShipmentType), editing, deleting (unposting first), and the exports 导出出库单,
// 导出明细 and the lines' 导出. After each add, change or delete the stock engine brings the
// bill's balances up to date.
class ShipmentRegisterWindow : public RegisterFrame
{
    Q_OBJECT
public:
    ShipmentRegisterWindow(AppContext &ctx, ShipmentHooks hooks, QWidget *parent = nullptr);

    ShipmentRegisterFilter filter() const;
    // Called with each bill editor before it runs (tests drive it).
    void setEditorHook(std::function<void(ShipmentBillDialog *)> hook) { m_editorHook = std::move(hook); }

    void exportBill();
    void exportDetail();
    QString billExportTitle() const;

protected:
    BoundSql billsStatement() const override;
    BoundSql linesStatement(int billId) const override;
    int addBill(int kind) override;
    void editBill(int billId) override;
    bool deleteBill(int billId) override;
    int defaultKind() const override;
    void takePanelFilter() override;

private:
    // Opens the editor on a new bill of kind (billId 0) or on billId; the saved bill's key.
    int runBill(int kind, int billId);

    ShipmentHooks m_hooks;
    std::function<void(ShipmentBillDialog *)> m_editorHook;
    ShipmentRegisterFilter m_listed;    // what the list was read with
    QComboBox *m_kind = nullptr;
    QList<QLineEdit *> m_texts;
};
