/*
 * Merges two goods. Every row in the listed tables that refers to the removed goods is logged to
 * UpdateLog and repointed to the kept goods. The removed goods is then marked invalid, and the
 * kept goods's thumbnail and stock balances are rebuilt. merge does all of this in one
 * transaction, after the engine write step and the balance locks; moveRows handles one table at a
 * time. tables supplies each table's name and the SQL text that identifies one of its rows in the
 * log.
 */
#include "GoodsMerge.h"
#include "GoodsCatalog.h"
#include "GoodsPictures.h"
#include "access/AccessGuard.h"
#include "access/Rights.h"
#include "access/Session.h"
#include "app/AppContext.h"
#include "data/Database.h"
#include "engine/BalanceUpdater.h"
#include "engine/StockLedger.h"

namespace {
QString asText(const QString &column)
{
    // Turns a key column into text with NULL as empty; a DetailID of 57 gives '57'.
    return QStringLiteral("COALESCE(CAST(%1 AS VARCHAR(20)), '')").arg(column);
}

QString joined(const QStringList &columns)
{
    QStringList parts;
    for (const QString &c : columns)
        parts << asText(c);
    // Joins several keys with commas inside SQL. OperTypeID 3, PrikeyID 10, DetailID NULL and
    // StorageID 2 give '3,10,,2'.
    return parts.join(QStringLiteral(" || ',' || "));
}

const QString kRemark = QStringLiteral("合并商品");
}

const QList<GoodsMergeTable> &GoodsMerge::tables()
{
    // The only source of the table names and key expressions that moveRows formats into its SQL.
    static const QList<GoodsMergeTable> list{
        {QStringLiteral("TBGoodsPicture"), asText(QStringLiteral("PicID"))},
        {QStringLiteral("StockDetail"), asText(QStringLiteral("DetailID"))},
        {QStringLiteral("ShipmentDetail"), asText(QStringLiteral("DetailID"))},
        {QStringLiteral("StockCheckDetail"), asText(QStringLiteral("CheckDetailID"))},
        {QStringLiteral("GoodsMoveDetail"), asText(QStringLiteral("MoveDetailID"))},
        {QStringLiteral("StockInit"), asText(QStringLiteral("InitID"))},
        {QStringLiteral("StockHistory"), joined({QStringLiteral("OperTypeID"), QStringLiteral("PrikeyID"),
                                                 QStringLiteral("DetailID"), QStringLiteral("StorageID")})},
        {QStringLiteral("GoodsStock"), asText(QStringLiteral("StorageID"))},
        {QStringLiteral("GoodsStockDetail"), asText(QStringLiteral("DetailID"))},
        {QStringLiteral("GoodsSectionChangeDetail"), joined({QStringLiteral("GoodsSectionID"), QStringLiteral("OperType"),
                                                             QStringLiteral("PrikeyID"), QStringLiteral("PriDetailID")})},
        {QStringLiteral("ProduceFormula"), asText(QStringLiteral("FormulaID"))},
        {QStringLiteral("ProduceFormulaDetail"), asText(QStringLiteral("FormulaID"))},
    };
    return list;
}

BoundSql GoodsMerge::listSql(int firstGoodsId, int secondGoodsId)
{
    return {QStringLiteral("SELECT GoodsID, GoodsName, GoodCode, Spec, Model, Color, ProducingArea, ProduceDate, "
                           "KeepQualityTerm, LowerStorage, TopStorage, StockPrice, Brand, SalePrice, Manufacturer, "
                           "CustomField1, CustomField2, CustomField3, CustomField4, CustomField5, CustomField6, Remark, "
                           "SalePrice2, SalePrice3, SalePrice4, SalePrice5, BarCode FROM GoodsInfo WHERE GoodsID IN (?, ?)"),
            {firstGoodsId, secondGoodsId}};
}

int GoodsMerge::moveRows(const GoodsMergeTable &table, int kept, int removed)
{
    // Table names and key expressions come from the fixed list above; the ids are bound.
    const int logged = m_db.execAffected(
        QStringLiteral("INSERT INTO UpdateLog (OperID, UserID, TableName, PriKeyValue, UpdateFieldName, OldValue, "
                       "NewValue, AddDate, Remark) SELECT 0, CAST(? AS INTEGER), ?, %1, 'GoodsID', ?, ?, %3, ? FROM %2 "
                       "WHERE GoodsID = ?")
            .arg(table.keyExpression, table.table,
                 m_db.dialect().isPostgres() ? QStringLiteral("CAST(? AS TIMESTAMP)") : QStringLiteral("?")),
        {m_session.UserID, table.table, QString::number(removed), QString::number(kept),
         Database::dateTimeParam(QDateTime::currentDateTime()), kRemark, removed});
    // Without this delete, the UPDATE below would leave the kept goods with two balance rows for
    // the same storage.
    if (table.table == QLatin1String("GoodsStock")) {
        // One balance row per goods and storage: where the kept goods has one, the removed goods's
        // row goes; its stock comes back when the balances are recomputed from the ledger.
        m_db.exec(QStringLiteral("DELETE FROM GoodsStock WHERE GoodsID = ? AND StorageID IN "
                                 "(SELECT StorageID FROM GoodsStock WHERE GoodsID = ?)"),
                  {removed, kept});
    }
    // Every remaining row of the removed goods now points to the kept goods.
    m_db.exec(QStringLiteral("UPDATE %1 SET GoodsID = ? WHERE GoodsID = ?").arg(table.table), {kept, removed});
    return logged;
}

GoodsMergeResult GoodsMerge::merge(int keptGoodsId, int removedGoodsId)
{
    // Checked before the right and before any lock is taken.
    if (keptGoodsId == removedGoodsId)
        throw RuleError(QStringLiteral("不能将商品与它自己合并！"));
    AccessGuard::requireRight(m_session, RightId::Goods);
    GoodsMergeResult result{keptGoodsId, removedGoodsId, 0};
    try {
        Transaction tx(m_db);
        beginEngineWrite(m_db);
        // The locks come before the existence checks, so the checks and the moves run under the
        // same locks.
        BalanceUpdater(m_db).lockAll();
        for (int id : {keptGoodsId, removedGoodsId}) {
            // Both goods only need to exist; the query does not look at IsValid, so an already
            // retired goods passes.
            if (!m_db.scalar(QStringLiteral("SELECT GoodsID FROM GoodsInfo WHERE GoodsID = ?"), {id}).isValid())
                throw RuleError(QStringLiteral("要合并的商品不存在！"));
        }
        for (const GoodsMergeTable &table : tables())
            result.rewrittenRows += moveRows(table, keptGoodsId, removedGoodsId);
        m_db.exec(QStringLiteral("UPDATE GoodsInfo SET IsValid = 0 WHERE GoodsID = ?"), {removedGoodsId});
        // The newest picture may have come from the removed goods.
        m_db.exec(QStringLiteral("UPDATE GoodsInfo SET Picture = NULL, HasPic = NULL WHERE GoodsID = ?"), {keptGoodsId});
        // Clearing the kept goods's thumbnail and converting again builds it from its pictures,
        // which now include the ones moved from TBGoodsPicture.
        GoodsPictures::ConvertGoodsPictures(m_db);
        // Rebuilds the kept goods's balances from the ledger, bringing back the stock of the
        // balance rows deleted in moveRows.
        StockLedger(m_db, m_session).RecalcGoodsStock(keptGoodsId);
        m_db.noteChange(ChangeKinds::Goods, {keptGoodsId, removedGoodsId});
        m_db.noteChange(ChangeKinds::Rebuild, {keptGoodsId, removedGoodsId});
        tx.commit();
    } catch (const RuleError &) {
        throw;
    } catch (const DbError &error) {
        throw DbError(QStringLiteral("商品合并失败，所有改动已撤销：") + error.message(), error.detail());
    }
    // Emitted only after a successful commit, and only when a notifier was given.
    if (m_notifier)
        emit m_notifier->stockChanged();
    return result;
}
