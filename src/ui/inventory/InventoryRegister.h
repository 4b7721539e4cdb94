#pragma once
#include "engine/StockTypes.h"
#include "widgets/RegisterFrame.h"
#include <functional>
#include <memory>

class BillEditorFrame;

// What the check and transfer registers share: 添加/修改 run the kind's bill (which saves and
// posts in one transaction), the document is posted again after every edit so its ledger rows
// follow its stored lines, and 删除 asks, then unposts and deletes.
class InventoryRegister : public RegisterFrame
{
    Q_OBJECT
public:
    explicit InventoryRegister(AppContext &ctx, QWidget *parent = nullptr);
    // Tests answer the bill the register opens.
    void setEditorHook(std::function<void(BillEditorFrame *)> hook) { m_editorHook = std::move(hook); }

protected:
    // The kind's bill, opened on a new document (id 0) or on a stored one (throws DbError).
    virtual std::unique_ptr<BillEditorFrame> openEditor(int id) = 0;
    virtual StockDocKind documentKind() const = 0;
    virtual QString deleteQuestion() const = 0;

    int addBill(int kind) override;
    void editBill(int billId) override;
    bool deleteBill(int billId) override;
    int defaultKind() const override { return 1; }

private:
    // Runs the bill; the key it saved last, else 0.
    int runEditor(BillEditorFrame &dialog);
    void repost(int id);
    std::function<void(BillEditorFrame *)> m_editorHook;
};
