#pragma once
#include "StockInHooks.h"
#include "stockin/StockInRegisterQueries.h"
#include "widgets/RegisterFrame.h"

class QComboBox;
class QLineEdit;

// 入库登记 (TFm_Depositing): the list of stock-in bills on the shared register frame, with the
// search panel of the stock-in bills, adding by kind (default from System/StockType), editing,
// deleting (unposting first), and the exports 导出入库单, 导出明细 and the lines' 导出.
// After each add, change or delete the stock engine brings the bill's balances up to date.
class StockInRegisterWindow : public RegisterFrame
{
    Q_OBJECT
public:
    StockInRegisterWindow(AppContext &ctx, StockInHooks hooks, QWidget *parent = nullptr);

    StockInRegisterFilter filter() const;
    // Called with each bill editor before it runs (tests drive it).
    void setEditorHook(std::function<void(class StockInBillDialog *)> hook) { m_editorHook = std::move(hook); }

    void exportBill();
    void exportDetail();
    QList<ExportColumn> billExportColumns() const;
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
    void runEditor(StockInBillDialog &dialog);
    void updateBalances(int billId);

    StockInHooks m_hooks;
    std::function<void(StockInBillDialog *)> m_editorHook;
    StockInRegisterFilter m_listed;    // what the list was read with
    QComboBox *m_kind = nullptr;
    QLineEdit *m_paperCode = nullptr;
    QLineEdit *m_provider = nullptr;
    QLineEdit *m_goodsName = nullptr;
    QLineEdit *m_goodCode = nullptr;
    QLineEdit *m_spec = nullptr;
    QLineEdit *m_model = nullptr;
};
