#pragma once
#include "InventoryRegister.h"

// 库存盘点 (TFm_StockCheck): the checks of the chosen period with the lines of the current one;
// 添加/修改 run the check bill (which saves and posts), and the check is posted again after every
// edit; 删除 unposts and deletes (bin-level counts stay).
class StockCheckRegisterWindow : public InventoryRegister
{
    Q_OBJECT
public:
    explicit StockCheckRegisterWindow(AppContext &ctx, QWidget *parent = nullptr);

protected:
    BoundSql billsStatement() const override;
    BoundSql linesStatement(int billId) const override;
    std::unique_ptr<BillEditorFrame> openEditor(int id) override;
    StockDocKind documentKind() const override { return StockDocKind::Check; }
    QString deleteQuestion() const override { return QStringLiteral("您确信要删除此盘点单吗?"); }
};
