#pragma once
#include "documents/BillLine.h"
#include "reports/BoundSql.h"

class Database;
class Rights;
struct Session;

// The lines a formula gives, and the components it could not give with the reason.
struct FormulaLines
{
    QList<BillLine> lines;
    QStringList leftOut;    // "螺丝旧款（商品已停用）", "商品 7（商品已删除）"
    // "以下配方商品未加入出库单:" and the components; empty when none was left out.
    QString leftOutMessage() const;
};

// Production formulas as stock-out picks them: the list, and the lines of a number of sets.
namespace ShipmentFormulas {
// FormulaID, FormulaName, the product's GoodsName, GoodCode, Spec, Model, AddDate, Remark.
BoundSql list();
// One line per component: sets × its quantity at the component's sale price, issued from the
// storage of allowedStorages where the component has the most stock (the first storage when it
// has none), with the component's remark and IsPrint. A component whose goods is retired or gone
// gives no line and is named in leftOut.
FormulaLines linesOf(Database &db, int formulaId, int sets, const QList<int> &allowedStorages);
// Empty when the user may pick formulas; else "您没有配方管理权限！" (no formula right) or
// "您没有查看配方权限！" (the formulas are kept to another user by ProduceFormulaRight).
QString refusal(Database &db, const Session &session);
}
