#pragma once
#include "reports/BoundSql.h"
#include <QList>
#include <QString>

class Database;
class StockNotifier;
struct Session;

// A table that refers to goods, with the text that identifies one of its rows in UpdateLog.
struct GoodsMergeTable
{
    QString table;
    QString keyExpression;   // SQL over the table's own columns, giving text
};

struct GoodsMergeResult
{
    int keptGoodsId = 0;
    int removedGoodsId = 0;
    int rewrittenRows = 0;   // = the UpdateLog rows written
};

// 商品合并: every reference to the removed goods moves onto the kept one, in one transaction.
// Balance rows of the removed goods for a storage where the kept goods has one are dropped, the
// others move; then every balance of the kept goods is recomputed from the ledger. One UpdateLog
// row ("合并商品") per rewritten row. The removed goods is retired, not deleted.
class GoodsMerge
{
public:
    GoodsMerge(Database &db, const Session &session, StockNotifier *notifier = nullptr)
        : m_db(db), m_session(session), m_notifier(notifier) {}

    // The tables that hold a GoodsID, other than GoodsInfo itself.
    static const QList<GoodsMergeTable> &tables();

    // The two goods as the merge dialog lists them: GoodsID, GoodsName, GoodCode, Spec, Model,
    // Color, ProducingArea, ProduceDate, KeepQualityTerm, LowerStorage, TopStorage, StockPrice,
    // Brand, SalePrice, Manufacturer, CustomField1 … 6, Remark, SalePrice2 … 5, BarCode.
    static BoundSql listSql(int firstGoodsId, int secondGoodsId);

    // RuleError for the same goods twice or an unknown goods; any failure rolls everything back
    // and throws DbError "商品合并失败，所有改动已撤销：…".
    GoodsMergeResult merge(int keptGoodsId, int removedGoodsId);

private:
    int moveRows(const GoodsMergeTable &table, int kept, int removed);
    Database &m_db;
    const Session &m_session;
    StockNotifier *m_notifier;
};
