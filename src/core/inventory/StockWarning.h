#pragma once
#include "reports/BoundSql.h"
#include <QList>
#include <QVariant>

class Database;

// One goods item of the stock warning: its total stock over all storages and its limits (an
// invalid QVariant for a limit left empty).
struct WarningRow
{
    int goodsId = 0;
    QString goodsName, goodCode, spec, model, unitName;
    double amount = 0;
    QVariant lower;
    QVariant top;
};

// A proposed purchase (建议采购数量) for a goods below its lower limit.
struct PlanRow
{
    WarningRow goods;
    double proposed = 0;
};

enum class PlanRule { ByLower, ByTop, ByAverage };
enum class WarningColour { None, Red, Olive };

// The stock warning (库存预警) and the purchase plan drawn from it. Nothing is written.
class StockWarning
{
public:
    explicit StockWarning(Database &db) : m_db(db) {}

    // Valid goods whose total stock is above a set upper limit or below a set lower limit (an
    // empty limit takes no part; 0 does), and valid goods with a lower limit above 0 that were
    // never stocked (stock 0). Aggregated in the database: GoodsID, GoodsName, GoodCode, Spec,
    // Model, GoodsUnitName, Amount, LowerStorage, TopStorage, GoodsTypeName, SalePrice.
    static BoundSql listSql();
    QList<WarningRow> rows() const;

    // Red when the stock exceeds the upper limit, olive when it is below the lower one (olive wins).
    static WarningColour colour(const QVariant &amount, const QVariant &lower, const QVariant &top);
    // Every row whose lower limit is above its stock, proposed by the lower limit.
    static QList<PlanRow> plan(const QList<WarningRow> &rows);
    // Recomputes every proposal: lower − stock, top − stock or (lower + top) / 2 − stock; an empty
    // limit counts as 0.
    static void apply(QList<PlanRow> &plan, PlanRule rule);

private:
    Database &m_db;
};
