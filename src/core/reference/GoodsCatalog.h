#pragma once
#include "reports/BoundSql.h"
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class Database;
struct Session;

// One of the sixteen mark colours of the goods list: the menu text and the stored identifier.
struct GoodsFlagColor
{
    QString text;
    QString identifier;    // FlagColor, e.g. "clRed"
    QColor color;
};

// What retiring a selection did.
struct GoodsRetireResult
{
    QList<int> retired;
    QStringList refusals;  // "商品" + name + "正在使用中，不能被删除;" per goods with stock
};

// The statements and commands of the goods list: listing by type, quick search, retiring,
// moving to another type and the colour marks. Every value is bound.
class GoodsCatalog
{
public:
    explicit GoodsCatalog(Database &db) : m_db(db) {}

    // The list's columns: HasPic (the thumbnail column), GoodsName, GoodCode, Spec, Model,
    // GoodsUnitName, Color, ProducingArea, LowerStorage, TopStorage, StockPrice, Brand, UnitPrice,
    // SalePrice, Manufacturer, GoodsTypeName, BarCode, Remark, then the hidden GoodsID,
    // GoodsTypeID, Flag and FlagColor (what the screen needs; the editor reads the rest itself, so
    // a large list carries no column nobody sees). Valid goods matching the condition (over the
    // alias G), in key order.
    static BoundSql listSql(const BoundSql &condition = {});
    static QStringList hiddenFields();
    // The footer of the list: valid goods matching the condition and their stock limits summed.
    struct Totals
    {
        qint64 count = 0;
        double lowerStorage = 0;
        double topStorage = 0;
    };
    Totals totals(const BoundSql &condition) const;

    // The goods of that type only (not its sub-types).
    static BoundSql typeCondition(int goodsTypeId);
    static BoundSql byType(int goodsTypeId) { return listSql(typeCondition(goodsTypeId)); }
    // 快速检索: the key split at blanks; every word must occur in the name, the code, the pinyin
    // initials or the bar code (case-blind for Latin letters, % and _ taken literally). Across
    // all types. An empty key matches every valid goods.
    BoundSql quickCondition(const QString &key) const;
    BoundSql quickSearch(const QString &key) const { return listSql(quickCondition(key)); }

    // 删除: retires each goods without stock in any storage; the others are named in refusals.
    // One transaction that holds the balances while it checks, so no posting slips in between.
    GoodsRetireResult retire(const QList<int> &goodsIds, const Session &session);
    // 将商品移动到: every goods of the list into the type. RuleError for an unknown type.
    void moveToType(const QList<int> &goodsIds, int goodsTypeId, const Session &session);
    // 标记该记录 / 取消标记.
    void setFlag(const QList<int> &goodsIds, const QString &identifier, const Session &session);
    void clearFlag(const QList<int> &goodsIds, const Session &session);

    static const QList<GoodsFlagColor> &flagColors();
    // The mark colour of a stored FlagColor: an identifier of the list, or a colour number (low
    // byte red); any other text gives aqua.
    static QColor flagColor(const QString &stored);

private:
    Database &m_db;
};
