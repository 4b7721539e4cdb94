#pragma once
#include "stockout/ShipmentGoods.h"
#include "widgets/GoodsPickerDialog.h"
#include "widgets/Prompter.h"

// 选择商品 for stock-out (TFm_SaleSelGoods): in-stock mode lists the balance rows of the user's
// storages (所在仓库, 库存数量; only positive ones under the stock limit), all-goods mode every
// active goods with stock 0 in the first storage. Each chosen row becomes a line issued from its
// storage at the sale price, confirmed in 商品出库.
class ShipmentGoodsPicker : public GoodsPickerDialog
{
    Q_OBJECT
public:
    ShipmentGoodsPicker(AppContext &ctx, const ShipmentGoodsScope &scope, QuickAddGoods quickAdd, const QHash<int, QString> &storages,
                        bool stockLimit, Prompter prompter, QWidget *parent = nullptr);

protected:
    BoundSql searchStatement(const QString &key) const override;
    BoundSql typeStatement(int goodsTypeId) const override;
    BillLine newLine(const GoodsRow &goods) const override;
    bool confirm(BillLine &line, const GoodsRow *justAdded) override;

private:
    ShipmentGoodsScope m_scope;
    bool m_stockLimit;
};

// Runs the issue confirmation 商品出库 on a line: justAdded for a line just added (its second
// unit may be chosen), nullptr for an existing line. held: what the bill itself frees of the
// line's goods and storage when saved again (its stored issue less its other lines), counted as
// available with the stock. True when confirmed (line updated).
bool confirmIssue(AppContext &ctx, BillLine &line, const GoodsRow *justAdded, bool stockLimit, const Prompter &prompter,
                  QWidget *parent, const std::function<int(QDialog &)> &run, double held = 0);
