#pragma once
#include "reports/BoundSql.h"

class FormulaService;

// 物料需求预算: per line of a formula, what a planned quantity of the product needs and whether
// the stock of all storages covers it. Batches and reservations play no part.
namespace FormulaBudget {
// GoodsName, GoodsCode (the product), ProduceAmount, SourceGoodsName, SourceGoodCode,
// SourceGoodsSpec, SourceGoodsModal, IsProduce ("是" when stock − need is above 0, else "否"),
// SourcePercent, SourceAmount (quantity × the line's amount), StockAmount, SourceRetainAmount.
// Under another user's claim the material's name, specification, model, percentage, need and
// remainder are left out.
BoundSql sql(const FormulaService &service, int formulaId, double quantity);
// The fields the claim leaves out.
QStringList protectedFields();
}
