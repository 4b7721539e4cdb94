/*
 * Lists, loads, saves and removes opening-stock rows. save checks the right, the goods, the
 * storage and the numbers before opening a write. Then, in one runEngineWrite, it inserts or
 * updates the StockInit row and posts it through StockLedger. remove deletes each row through
 * StockDocuments inside a single write.
 */
#include "OpeningStock.h"
#include "access/AccessGuard.h"
#include "access/Rights.h"
#include "access/Session.h"
#include "app/AppContext.h"
#include "data/Database.h"
#include "data/StorageAccess.h"
#include "data/NumberEntry.h"
#include "documents/BillProblem.h"
#include "engine/EngineWork.h"
#include "engine/StockDocuments.h"
#include "engine/StockLedger.h"

OpeningStock::OpeningStock(Database &db, const Session &session, StockNotifier *notifier)
    : m_db(db), m_session(session), m_notifier(notifier)
{
}

BoundSql OpeningStock::listSql(const OpeningStockFilter &filter)
{
    BoundSql sql;
    // WHERE 2 > 1 is always true, so each filter below can be appended with AND.
    sql.append(QStringLiteral(
        "SELECT A.InitDate, B.GoodsName, B.GoodCode, B.Spec, B.Model, B.Brand, D.GoodsUnitName, A.Amount, A.Price, "
        "(A.Amount * A.Price) AS Cost, E.StorageName, B.ProducingArea, B.BarCode, B.LowerStorage, B.TopStorage, A.Remark, "
        "A.InitID, A.IsImport, A.StorageID, B.GoodsID, C.GoodsTypeName, B.SalePrice "
        "FROM StockInit A LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
        "LEFT JOIN GoodsType C ON B.GoodsTypeID = C.GoodsTypeID "
        "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID "
        "LEFT JOIN StorageInfo E ON A.StorageID = E.StorageID WHERE 2 > 1"));
    if (filter.storageId > 0)
        sql.append(QStringLiteral(" AND A.StorageID = ?"), {filter.storageId});
    // The trimmed text is matched anywhere in the name through likeContains, with the escape
    // clause from likeEscape appended.
    if (!filter.goodsName.trimmed().isEmpty())
        sql.append(QStringLiteral(" AND B.GoodsName LIKE ?") + Database::likeEscape(), {Database::likeContains(filter.goodsName.trimmed())});
    if (!filter.goodsCode.trimmed().isEmpty())
        sql.append(QStringLiteral(" AND B.GoodCode LIKE ?") + Database::likeEscape(), {Database::likeContains(filter.goodsCode.trimmed())});
    sql.append(QStringLiteral(" ORDER BY A.InitDate DESC, A.InitID DESC"));
    return sql;
}

namespace {
const QString kGone = QStringLiteral("该记录已被其他用户删除。");
}

OpeningStockRow OpeningStock::load(int initId) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT InitID, GoodsID, StorageID, InitDate, Amount, Price, Remark, IsImport "
                                           "FROM StockInit WHERE InitID = ?"),
                            {initId});
    if (!q.next())
        throw ConcurrentChangeError(kGone, true);
    OpeningStockRow row;
    row.initId = q.value(0).toInt();
    row.goodsId = intValue(q.value(1));
    row.storageId = intValue(q.value(2));
    row.initDate = Database::toDateTime(q.value(3));
    row.amount = doubleValue(q.value(4));
    row.price = doubleValue(q.value(5));
    row.remark = textValue(q.value(6));
    row.locked = intValue(q.value(7)) == 1;
    return row;
}

int OpeningStock::save(const OpeningStockRow &row)
{
    AccessGuard::requireRight(m_session, RightId::OpeningStock);
    if (row.goodsId <= 0)
        throw RuleError(QStringLiteral("请选择商品!"));
    // The storage must be among those StorageAccess allows for the session.
    if (row.storageId <= 0 || !StorageAccess(m_db).allowedStorageIds(m_session).contains(row.storageId))
        throw RuleError(QStringLiteral("请选择库房!"));
    requireNumber(QStringLiteral("数量"), row.amount, NumberRule::quantity(-1, NumberRule::AnySign));
    requireNumber(QStringLiteral("单价"), row.price, {NumberLimits::kPrice, NumberRule::AnySign, -1});
    // The product is checked against the money rule too. For example, 1000 × 2.5 = 2500 must pass
    // it even when each factor passes its own rule.
    requireNumber(QStringLiteral("金额"), row.amount * row.price, NumberRule::money(-1, NumberRule::AnySign));
    // An invalid initDate falls back to the current time.
    const QDateTime date = row.initDate.isValid() ? row.initDate : QDateTime::currentDateTime();
    return runEngineWrite(m_db, m_notifier, [&] {
        // The goods is checked again inside the write, so a goods deleted after it was chosen is
        // refused.
        if (!m_db.scalar(QStringLiteral("SELECT GoodsID FROM GoodsInfo WHERE GoodsID = ?"), {row.goodsId}).isValid())
            throw RuleError(QStringLiteral("该商品已被删除，请重新选择商品!"));
        int id = row.initId;
        if (id == 0) {
            id = int(m_db.insertReturningId(
                QStringLiteral("INSERT INTO StockInit (GoodsID, StorageID, InitDate, Amount, Price, Remark, UserID) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                QStringLiteral("InitID"),
                {row.goodsId, row.storageId, Database::dateTimeParam(date), row.amount, row.price, row.remark.left(255),
                 m_session.UserID}));
        } else {
            // Read inside the same write. A vanished row throws ConcurrentChangeError, and
            // IsImport 1 throws the locked message; COALESCE treats NULL as unlocked.
            const QVariant locked = m_db.scalar(QStringLiteral("SELECT COALESCE(IsImport, 0) FROM StockInit WHERE InitID = ?"), {id});
            if (!locked.isValid())
                throw ConcurrentChangeError(kGone, true);
            if (intValue(locked) == 1)
                throw RuleError(lockedMessage());
            m_db.exec(QStringLiteral("UPDATE StockInit SET GoodsID = ?, StorageID = ?, InitDate = ?, Amount = ?, Price = ?, "
                                     "Remark = ? WHERE InitID = ?"),
                      {row.goodsId, row.storageId, Database::dateTimeParam(date), row.amount, row.price, row.remark.left(255), id});
        }
        StockLedger(m_db, m_session).PostStockInit(id);
        return id;
    });
}

OpeningGoodsText OpeningStock::goodsText(int goodsId) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT GoodsName, GoodCode, Spec, Model, Brand FROM GoodsInfo WHERE GoodsID = ?"), {goodsId});
    if (!q.next())
        return {};
    return {textValue(q.value(0)), textValue(q.value(1)), textValue(q.value(2)), textValue(q.value(3)), textValue(q.value(4))};
}

void OpeningStock::remove(const QList<int> &initIds)
{
    AccessGuard::requireRight(m_session, RightId::OpeningStock);
    runEngineWrite(m_db, m_notifier, [&] {
        StockDocuments docs(m_db, m_session);
        // Ids that no longer exist are skipped rather than failing the whole removal. Locked rows
        // are deleted like the others.
        for (const int id : initIds) {
            if (docs.Exists(StockDocKind::Init, id))
                docs.Delete(StockDocKind::Init, id);
        }
    });
}
