/*
 * Serves production formulas to the stock-out editor: a listing statement, the bill lines for a
 * number of sets, and whether the user may use formulas at all. linesOf reads a formula's
 * components and resolves each to a goods row and an issuing storage through GoodsLookup and
 * ShipmentGoods. Whatever it cannot resolve is collected as text for leftOutMessage.
 */
#include "ShipmentFormulas.h"
#include "ShipmentBill.h"
#include "ShipmentGoods.h"
#include "access/Rights.h"
#include "access/Session.h"
#include "data/Database.h"
#include "data/SysParams.h"
#include "documents/GoodsLookup.h"

BoundSql ShipmentFormulas::list()
{
    // The LEFT JOIN keeps a formula whose product goods row is gone, with its goods columns null.
    return {QStringLiteral("SELECT F.FormulaID, F.FormulaName, G.GoodsName, G.GoodCode, G.Spec, G.Model, F.AddDate, F.Remark "
                           "FROM ProduceFormula F LEFT JOIN GoodsInfo G ON G.GoodsID = F.GoodsID ORDER BY F.FormulaID"),
            {}};
}

QString FormulaLines::leftOutMessage() const
{
    if (leftOut.isEmpty())
        return {};
    return QStringLiteral("以下配方商品未加入出库单:\n") + leftOut.join(QLatin1Char('\n'));
}

FormulaLines ShipmentFormulas::linesOf(Database &db, int formulaId, int sets, const QList<int> &allowedStorages)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT GoodsID, Amount, Remark, IsPrint FROM ProduceFormulaDetail WHERE FormulaID = ?"),
                          {formulaId});
    // Read first: the look-ups below run their own statements on the same connection.
    struct Component { int goodsId; double amount; QString remark; QVariant isPrint; };
    QList<Component> components;
    while (q.next())
        components.append({intValue(q.value(0)), doubleValue(q.value(1)), textValue(q.value(2)), q.value(3)});
    const ShipmentGoods goods(db);
    const GoodsLookup lookup(db);
    FormulaLines result;
    QList<BillLine> &lines = result.lines;
    for (const Component &c : std::as_const(components)) {
        const std::optional<GoodsRow> row = lookup.byId(c.goodsId);
        if (!row) {
            // Retired goods cannot be issued; a goods deleted by another tool is named by its key.
            const QVariant name = db.scalar(QStringLiteral("SELECT GoodsName FROM GoodsInfo WHERE GoodsID = ?"), {c.goodsId});
            // A found name means the goods row still exists but the look-up refused it; no row
            // means it was deleted, so only its key can be shown.
            result.leftOut << (name.isValid() ? textValue(name) + QStringLiteral("（商品已停用）")
                                              : QStringLiteral("商品 %1（商品已删除）").arg(c.goodsId));
            continue;
        }
        const QList<StorageStock> held = goods.storagesWithStock(row->goodsId, allowedStorages);
        // The storage is the first one storagesWithStock returns. With no stock anywhere it falls
        // back to the first allowed storage, and to 0 when allowedStorages is empty.
        const int storage = !held.isEmpty() ? held.first().storageId : allowedStorages.value(0);
        BillLine line = goods.lineFor(*row, storage);
        // For example, 3 sets of a component with quantity 2.5 give 7.5, and 0 sets give 0.
        line.amount = sets * c.amount;
        line.remark = c.remark;
        // The line drops DeliverPrice and gets an empty print unit; IsPrint is copied only when
        // the formula row has one.
        line.extra.remove(ShipmentLine::DeliverPrice);
        line.extra.insert(ShipmentLine::SubUnitName, QString());
        if (!c.isPrint.isNull())
            line.extra.insert(ShipmentLine::IsPrint, intValue(c.isPrint));
        lines.append(line);
    }
    return result;
}

QString ShipmentFormulas::refusal(Database &db, const Session &session)
{
    if (!Rights(db).HasRight(session, RightId::ProductionFormulas))
        return QStringLiteral("您没有配方管理权限！");
    const int owner = SysParams(db).GetSysParamInt(QStringLiteral("ProduceFormulaRight"), 0);
    // A ProduceFormulaRight of 0 (the default passed here) or less leaves formulas open to every
    // user with the right; a positive value reserves them to that user id.
    if (owner > 0 && owner != session.UserID)
        return QStringLiteral("您没有查看配方权限！");
    return {};
}
