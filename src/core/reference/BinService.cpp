/*
 * Stores bins in GoodsSectionInfo under the storages right and derives per-bin stock from
 * GoodsSectionChangeDetail movements. save validates the name, remark and storage before opening
 * its transaction; remove checks the three referencing tables inside its transaction before
 * deleting. stockQuery only builds SQL with bound values, and the summing happens in the database.
 */
#include "BinService.h"
#include "ClassifierGuard.h"
#include "access/Rights.h"
#include "data/Database.h"

namespace {
const QList<Usage> &binUsages()
{
    // Each statement has one '?', bound to the bin id by ClassifierGuard::usagesOf; the first text
    // is what the refusal message names.
    static const QList<Usage> usages = {
        {QStringLiteral("库位流水"), QStringLiteral("SELECT 1 FROM GoodsSectionChangeDetail WHERE GoodsSectionID = ?")},
        {QStringLiteral("单据库位明细"), QStringLiteral("SELECT 1 FROM StockGoodsSection WHERE GoodsSectionID = ?")},
        {QStringLiteral("盘点单"), QStringLiteral("SELECT 1 FROM GoodsCheckGoodsSection WHERE GoodsSectionID = ?")},
    };
    return usages;
}

// Bins belong to storages: the storage right covers them.
void requireBinRight(const Session &session)
{
    // The refusal names 库位管理 while the right checked is the storage one.
    ClassifierGuard::requireRight(session, RightId::Storages, QStringLiteral("库位管理"));
}

// Sums smaller than this are a remainder of 0 (sums of fractions are not exact).
constexpr double kZero = 0.000001;
}

QString BinService::listSql()
{
    return QStringLiteral("SELECT A.GoodsSectionID, A.GoodsSectionName, B.StorageName, A.Remark, A.StorageID "
                          "FROM GoodsSectionInfo A LEFT JOIN StorageInfo B ON A.StorageID = B.StorageID "
                          "ORDER BY A.GoodsSectionID");
}

BinRecord BinService::load(int id) const
{
    // An unknown id returns a default BinRecord with id 0, which save() would treat as a new bin.
    BinRecord bin;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT GoodsSectionID, GoodsSectionName, Remark, StorageID "
                                           "FROM GoodsSectionInfo WHERE GoodsSectionID = ?"),
                            {id});
    if (q.next())
        bin = {q.value(0).toInt(), textValue(q.value(1)), textValue(q.value(2)), intValue(q.value(3))};
    return bin;
}

int BinService::save(const BinRecord &bin)
{
    requireBinRight(m_session);
    // The name is limited to 100 characters and the remark to 255, both stored trimmed.
    const QString name = ClassifierGuard::requireName(bin.name, QStringLiteral("GoodsSectionName"),
                                                      QStringLiteral("请输入库位名称"), 100);
    const QString remark = ClassifierGuard::checkLength(bin.remark, QStringLiteral("Remark"), QStringLiteral("备注"), 255);
    // The storage must exist now; an invalid scalar result means no such row. This check runs
    // outside the transaction.
    if (bin.storageId <= 0
        || !m_db.scalar(QStringLiteral("SELECT StorageID FROM StorageInfo WHERE StorageID = ?"), {bin.storageId}).isValid())
        throw FieldError(QStringLiteral("StorageID"), QStringLiteral("请选择所在仓库！ "));
    Transaction tx(m_db);
    int id = bin.id;
    if (id > 0) {
        // Zero rows affected means another user deleted the bin.
        if (m_db.execAffected(QStringLiteral("UPDATE GoodsSectionInfo SET GoodsSectionName = ?, Remark = ?, StorageID = ? "
                                             "WHERE GoodsSectionID = ?"),
                              {name, remark, bin.storageId, id}) == 0)
            throw RuleError(QStringLiteral("该库位已被删除！"));
    } else {
        id = int(m_db.insertReturningId(QStringLiteral("INSERT INTO GoodsSectionInfo (GoodsSectionName, Remark, StorageID) "
                                                       "VALUES (?, ?, ?)"),
                                        QStringLiteral("GoodsSectionID"), {name, remark, bin.storageId}));
    }
    tx.commit();
    return id;
}

void BinService::remove(int id)
{
    requireBinRight(m_session);
    Transaction tx(m_db);
    // Checking inside the transaction keeps the reference check and the delete together.
    ClassifierGuard::refuseWhenUsed(m_db, binUsages(), id, QStringLiteral("该库位"));
    m_db.exec(QStringLiteral("DELETE FROM GoodsSectionInfo WHERE GoodsSectionID = ?"), {id});
    tx.commit();
}

BoundSql BinService::stockQuery(const BinStockFilter &filter)
{
    BoundSql sql;
    // Movements are signed: for example +10, −4 and +2 give StockIn 12, StockOut 4 (negated) and
    // Rest 8. WHERE 1 = 1 lets every filter start with AND.
    sql.append(QStringLiteral(
        "SELECT C.GoodsSectionID, C.GoodsID, G.GoodsName, G.GoodCode, G.Spec, G.Model, S.StorageName, "
        "B.GoodsSectionName, C.StockIn, C.StockOut, C.Rest FROM "
        "(SELECT GoodsSectionID, GoodsID, SUM(CASE WHEN Amount > 0 THEN Amount ELSE 0 END) AS StockIn, "
        "-1 * SUM(CASE WHEN Amount < 0 THEN Amount ELSE 0 END) AS StockOut, SUM(Amount) AS Rest "
        "FROM GoodsSectionChangeDetail GROUP BY GoodsSectionID, GoodsID) C "
        "LEFT JOIN GoodsInfo G ON C.GoodsID = G.GoodsID "
        "LEFT JOIN GoodsSectionInfo B ON C.GoodsSectionID = B.GoodsSectionID "
        "LEFT JOIN StorageInfo S ON B.StorageID = S.StorageID WHERE 1 = 1"));
    const QString goods = filter.goodsName.trimmed();
    if (!goods.isEmpty())
        sql.append(QStringLiteral(" AND G.GoodsName LIKE ?") + Database::likeEscape(), {Database::likeContains(goods)});
    const QString bin = filter.binName.trimmed();
    if (!bin.isEmpty())
        sql.append(QStringLiteral(" AND B.GoodsSectionName LIKE ?") + Database::likeEscape(), {Database::likeContains(bin)});
    if (!filter.showZero)
        sql.append(QStringLiteral(" AND (C.Rest > ? OR C.Rest < ?)"), {kZero, -kZero});
    return sql;
}
