#pragma once
#include "InventoryRegister.h"

// 库存调拨 (TFm_GoodsMove): the transfers of the chosen period with the lines of the current one;
// 添加/修改 run the transfer bill (which saves and posts), 删除 unposts and deletes. After an edit
// the transfer is posted again, so its ledger rows always match its lines. 打印 previews through
// the transfer's stored layouts (drop-down) or the built-in one; 报表设计 edits those layouts.
class TransferRegisterWindow : public InventoryRegister
{
    Q_OBJECT
public:
    explicit TransferRegisterWindow(AppContext &ctx, QWidget *parent = nullptr);

protected:
    BoundSql billsStatement() const override;
    BoundSql linesStatement(int billId) const override;
    std::unique_ptr<BillEditorFrame> openEditor(int id) override;
    StockDocKind documentKind() const override { return StockDocKind::Transfer; }
    QString deleteQuestion() const override { return QStringLiteral("您确信要删除此调拨单吗"); }

private:
    // The list's pop-up: 添加, 删除 (not for an executed transfer), 修改 and 打印.
    void addGridMenu(QAction *print);
};
