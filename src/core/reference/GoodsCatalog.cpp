/*
 * Builds the bound SQL of the goods list and runs the list's batch commands on GoodsInfo. listSql
 * joins unit and type names onto valid goods and appends any condition from typeCondition or
 * quickCondition with AND. totals applies the same condition to GoodsInfo alone, which works
 * because both conditions use only the G alias. retire, moveToType, setFlag and clearFlag each
 * check the goods right first; flagColor turns a stored FlagColor text into a QColor through
 * flagColors or a colour number.
 */
#include "GoodsCatalog.h"
#include "GoodsSearch.h"
#include "access/AccessGuard.h"
#include "access/Rights.h"
#include "access/Session.h"
#include "data/Database.h"
#include "engine/BalanceUpdater.h"

namespace {
// Ends with the IsValid filter so callers only add further terms with AND; the last four columns
// are the ones hiddenFields names, in that order.
const QString kColumns = QStringLiteral(
    "SELECT G.HasPic, G.GoodsName, G.GoodCode, G.Spec, G.Model, U.GoodsUnitName, G.Color, G.ProducingArea, "
    "G.LowerStorage, G.TopStorage, G.StockPrice, G.Brand, G.UnitPrice, G.SalePrice, G.Manufacturer, T.GoodsTypeName, "
    "G.BarCode, G.Remark, G.GoodsID, G.GoodsTypeID, G.Flag, G.FlagColor "
    "FROM GoodsInfo G LEFT JOIN GoodsUnit U ON G.GoodsUnitID = U.GoodsUnitID "
    "LEFT JOIN GoodsType T ON G.GoodsTypeID = T.GoodsTypeID WHERE G.IsValid = 1");
}

BoundSql GoodsCatalog::listSql(const BoundSql &condition)
{
    // The base text has no parameters, so the condition's parameters line up with its own
    // placeholders.
    BoundSql stmt{kColumns, {}};
    if (!condition.isEmpty())
        stmt.append(QStringLiteral(" AND ")).append(condition);
    return stmt.append(QStringLiteral(" ORDER BY G.GoodsID"));
}

QStringList GoodsCatalog::hiddenFields()
{
    return {QStringLiteral("GoodsID"), QStringLiteral("GoodsTypeID"), QStringLiteral("Flag"), QStringLiteral("FlagColor")};
}

GoodsCatalog::Totals GoodsCatalog::totals(const BoundSql &condition) const
{
    // Over GoodsInfo alone: the joins of the list add columns, not rows.
    BoundSql stmt{QStringLiteral("SELECT COUNT(*), SUM(G.LowerStorage), SUM(G.TopStorage) FROM GoodsInfo G WHERE G.IsValid = 1"), {}};
    if (!condition.isEmpty())
        stmt.append(QStringLiteral(" AND ")).append(condition);
    QSqlQuery q = m_db.exec(stmt.sql, stmt.params);
    Totals totals;
    // With no matching goods COUNT gives 0 while both SUMs give NULL.
    if (q.next())
        totals = {int64Value(q.value(0)), doubleValue(q.value(1)), doubleValue(q.value(2))};
    return totals;
}

BoundSql GoodsCatalog::typeCondition(int goodsTypeId)
{
    return {QStringLiteral("G.GoodsTypeID = ?"), {goodsTypeId}};
}

BoundSql GoodsCatalog::quickCondition(const QString &key) const
{
    BoundSql condition;
    // Words are ANDed and the four columns within a word ORed: "ab 12" yields "(name OR code OR PY
    // OR bar code test for ab) AND (same for 12)". Each containsText call appends its parameters
    // to condition.params in placeholder order. A blank key leaves the SQL empty, so listSql adds
    // no condition.
    const QStringList words = key.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        QStringList fields;
        for (const char *column : {"G.GoodsName", "G.GoodCode", "G.PY", "G.BarCode"})
            fields << GoodsSearch::containsText(m_db, QString::fromLatin1(column), word, condition.params);
        if (!condition.sql.isEmpty())
            condition.sql += QStringLiteral(" AND ");
        condition.sql += QStringLiteral("(") + fields.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    }
    return condition;
}

GoodsRetireResult GoodsCatalog::retire(const QList<int> &goodsIds, const Session &session)
{
    AccessGuard::requireRight(session, RightId::Goods);
    GoodsRetireResult result;
    Transaction tx(m_db);
    // The write lock (SQLite) or the balance table (PostgreSQL) is held from the check to the
    // commit: a posting on another workstation waits and cannot add stock in between.
    beginEngineWrite(m_db);
    BalanceUpdater(m_db).lockAll();
    for (int goodsId : goodsIds) {
        // Amounts within 1e-9 of zero count as no stock, so a rounding residue does not block
        // retiring; stock in any storage refuses the goods.
        const bool inStock = m_db.scalar(QStringLiteral("SELECT GoodsID FROM GoodsStock "
                                                        "WHERE ABS(COALESCE(Amount, 0)) > 0.000000001 AND GoodsID = ?"),
                                         {goodsId})
                                 .isValid();
        if (inStock) {
            const QString name = textValue(m_db.scalar(QStringLiteral("SELECT GoodsName FROM GoodsInfo WHERE GoodsID = ?"), {goodsId}));
            result.refusals << QStringLiteral("商品") + name + QStringLiteral("正在使用中，不能被删除;");
            continue;
        }
        // Retiring clears IsValid instead of deleting, so the row stays in GoodsInfo but drops out
        // of listSql and totals.
        m_db.exec(QStringLiteral("UPDATE GoodsInfo SET IsValid = 0 WHERE GoodsID = ?"), {goodsId});
        result.retired << goodsId;
    }
    // A change is noted only for goods actually retired, and none when all were refused.
    if (!result.retired.isEmpty())
        m_db.noteChange(ChangeKinds::Goods, QList<qint64>(result.retired.begin(), result.retired.end()));
    tx.commit();
    return result;
}

void GoodsCatalog::moveToType(const QList<int> &goodsIds, int goodsTypeId, const Session &session)
{
    AccessGuard::requireRight(session, RightId::Goods);
    Transaction tx(m_db);
    if (!m_db.scalar(QStringLiteral("SELECT GoodsTypeID FROM GoodsType WHERE GoodsTypeID = ?"), {goodsTypeId}).isValid())
        throw RuleError(QStringLiteral("该商品分类不存在！"));
    // The type id must be the first parameter: its placeholder precedes the id list that
    // placeholderList appends after it.
    QVariantList params{goodsTypeId};
    const QString ids = placeholderList(goodsIds, params);
    m_db.exec(QStringLiteral("UPDATE GoodsInfo SET GoodsTypeID = ? WHERE GoodsID IN (%1)").arg(ids), params);
    m_db.noteChange(ChangeKinds::Goods, QList<qint64>(goodsIds.begin(), goodsIds.end()));
    tx.commit();
}

void GoodsCatalog::setFlag(const QList<int> &goodsIds, const QString &identifier, const Session &session)
{
    AccessGuard::requireRight(session, RightId::Goods);
    // As in moveToType, the identifier binds the FlagColor placeholder that precedes the id list.
    QVariantList params{identifier};
    const QString ids = placeholderList(goodsIds, params);
    m_db.exec(QStringLiteral("UPDATE GoodsInfo SET Flag = 1, FlagColor = ? WHERE GoodsID IN (%1)").arg(ids), params);
}

void GoodsCatalog::clearFlag(const QList<int> &goodsIds, const Session &session)
{
    AccessGuard::requireRight(session, RightId::Goods);
    QVariantList params;
    const QString ids = placeholderList(goodsIds, params);
    // Only Flag is reset; FlagColor keeps its text until the next setFlag overwrites it.
    m_db.exec(QStringLiteral("UPDATE GoodsInfo SET Flag = 0 WHERE GoodsID IN (%1)").arg(ids), params);
}

const QList<GoodsFlagColor> &GoodsCatalog::flagColors()
{
    // Kept in menu order; identifier is the text stored in FlagColor and matched by flagColor,
    // case-blind.
    static const QList<GoodsFlagColor> colors{
        {QStringLiteral("黑色 "), QStringLiteral("clBlack"), QColor(0, 0, 0)},
        {QStringLiteral("深蓝"), QStringLiteral("clNavy"), QColor(0, 0, 128)},
        {QStringLiteral("蓝色"), QStringLiteral("clBlue"), QColor(0, 0, 255)},
        {QStringLiteral("青色"), QStringLiteral("clTeal"), QColor(0, 128, 128)},
        {QStringLiteral("蓝绿"), QStringLiteral("clAqua"), QColor(0, 255, 255)},
        {QStringLiteral("绿色"), QStringLiteral("clGreen"), QColor(0, 128, 0)},
        {QStringLiteral("鲜绿"), QStringLiteral("clLime"), QColor(0, 255, 0)},
        {QStringLiteral("紫色"), QStringLiteral("clPurple"), QColor(128, 0, 128)},
        {QStringLiteral("粉红"), QStringLiteral("clFuchsia"), QColor(255, 0, 255)},
        {QStringLiteral("深红"), QStringLiteral("clMaroon"), QColor(128, 0, 0)},
        {QStringLiteral("红色"), QStringLiteral("clRed"), QColor(255, 0, 0)},
        {QStringLiteral("深黄"), QStringLiteral("clOlive"), QColor(128, 128, 0)},
        {QStringLiteral("黄色"), QStringLiteral("clYellow"), QColor(255, 255, 0)},
        {QStringLiteral("深灰"), QStringLiteral("clGray"), QColor(128, 128, 128)},
        {QStringLiteral("白色"), QStringLiteral("clWhite"), QColor(255, 255, 255)},
        {QStringLiteral("银色"), QStringLiteral("clSilver"), QColor(192, 192, 192)},
    };
    return colors;
}

QColor GoodsCatalog::flagColor(const QString &stored)
{
    const QString text = stored.trimmed();
    for (const GoodsFlagColor &c : flagColors()) {
        if (c.identifier.compare(text, Qt::CaseInsensitive) == 0)
            return c.color;
    }
    bool ok = false;
    // A leading $ reads hex, otherwise decimal; a failed decimal read of a 0x-prefixed text is
    // retried as hex.
    qlonglong number = text.startsWith(QLatin1Char('$')) ? text.mid(1).toLongLong(&ok, 16) : text.toLongLong(&ok, 10);
    if (!ok && text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        number = text.mid(2).toLongLong(&ok, 16);
    // Red sits in the low byte: "$0000FF" and "255" both give 255, so red 255, green 0, blue 0.
    // Negatives, values above 0xFFFFFF and unreadable text fall through to aqua.
    if (ok && number >= 0 && number <= 0xFFFFFF)
        return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
    return QColor(0, 255, 255);
}
