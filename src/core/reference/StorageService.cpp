/*
 * Reads and writes StorageInfo rows and guards their deletion. save checks the right and text
 * lengths, keeps only user ids that are 0 or exist in UserInfo, and writes LicenseToID together
 * with LicenseToName built from the same ids in the same order. checkRemovable refuses while a
 * GoodsStock row has a non-zero Amount or any statement in storageUsages finds the storage. remove
 * repeats that check inside its transaction, then deletes the storage's remaining GoodsStock rows
 * and the storage.
 */
#include "StorageService.h"
#include "ClassifierGuard.h"
#include "access/Rights.h"
#include "data/Database.h"
#include <QStringList>

namespace {
// Each entry pairs the label reported with a query, and both the bill tables and their detail
// tables are checked. The GoodsMove statement has two placeholders, one for the source storage and
// one for the destination.
const QList<Usage> &storageUsages()
{
    static const QList<Usage> usages = {
        {QStringLiteral("入库单"), QStringLiteral("SELECT 1 FROM StockBill WHERE StorageID = ?")},
        {QStringLiteral("入库单"), QStringLiteral("SELECT 1 FROM StockDetail WHERE StorageID = ?")},
        {QStringLiteral("出库单"), QStringLiteral("SELECT 1 FROM ShipmentBill WHERE StorageID = ?")},
        {QStringLiteral("出库单"), QStringLiteral("SELECT 1 FROM ShipmentDetail WHERE StorageID = ?")},
        {QStringLiteral("盘点单"), QStringLiteral("SELECT 1 FROM StockCheck WHERE StorageID = ?")},
        {QStringLiteral("盘点单"), QStringLiteral("SELECT 1 FROM StockCheckDetail WHERE StorageID = ?")},
        {QStringLiteral("调拨单"), QStringLiteral("SELECT 1 FROM GoodsMove WHERE SourceStorageID = ? OR DestStorageID = ?")},
        {QStringLiteral("调拨单"), QStringLiteral("SELECT 1 FROM GoodsMoveDetail WHERE StorageID = ?")},
        {QStringLiteral("库存初始化"), QStringLiteral("SELECT 1 FROM StockInit WHERE StorageID = ?")},
        {QStringLiteral("出入库流水"), QStringLiteral("SELECT 1 FROM StockHistory WHERE StorageID = ?")},
        {QStringLiteral("库存批次"), QStringLiteral("SELECT 1 FROM GoodsStockDetail WHERE StorageID = ?")},
        {QStringLiteral("库位"), QStringLiteral("SELECT 1 FROM GoodsSectionInfo WHERE StorageID = ?")},
        {QStringLiteral("库位流水"), QStringLiteral("SELECT 1 FROM GoodsSectionChangeDetail WHERE StorageID = ?")},
    };
    return usages;
}

void requireStorageRight(const Session &session)
{
    ClassifierGuard::requireRight(session, RightId::Storages, QStringLiteral("库房管理"));
}
}

QString StorageService::listSql()
{
    // LicenseToName comes before Remark here, unlike in load's statement.
    return QStringLiteral("SELECT StorageID, StorageName, StorageCode, LicenseToName, Remark, LicenseToID "
                          "FROM StorageInfo ORDER BY StorageID");
}

QList<int> StorageService::parseIds(const QString &text)
{
    QList<int> ids;
    // Example: " 3, x,3,,-1,0" gives {3, 0}. The empty part is skipped, "x" and "-1" are dropped,
    // and the second 3 is dropped. First appearances keep their order.
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok && id >= 0 && !ids.contains(id))
            ids << id;
    }
    return ids;
}

// Joins without spaces, for example {1, 3} gives "1,3". An empty list gives an empty string.
QString StorageService::joinIds(const QList<int> &ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

QStringList StorageService::licenseNames(const QList<int> &ids) const
{
    QStringList names;
    for (int id : ids) {
        // Id 0 gets the fixed name without a query. Every other id costs one UserInfo lookup.
        if (id == 0)
            names << QStringLiteral("所有人");
        else
            names << textValue(m_db.scalar(QStringLiteral("SELECT UserName FROM UserInfo WHERE UserID = ?"), {id}));
    }
    return names;
}

StorageRecord StorageService::load(int id) const
{
    StorageRecord storage;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT StorageID, StorageName, StorageCode, Remark, LicenseToID "
                                           "FROM StorageInfo WHERE StorageID = ?"),
                            {id});
    // When no row exists, the default record with id 0 is returned, so the caller sees an unsaved
    // storage.
    if (q.next())
        storage = {q.value(0).toInt(), textValue(q.value(1)), textValue(q.value(2)), textValue(q.value(3)),
                   parseIds(textValue(q.value(4)))};
    return storage;
}

int StorageService::save(const StorageRecord &storage)
{
    requireStorageRight(m_session);
    const QString name = ClassifierGuard::requireName(storage.name, QStringLiteral("StorageName"),
                                                      QStringLiteral("请输入库房名称!"), 120);
    const QString code = ClassifierGuard::checkLength(storage.code, QStringLiteral("StorageCode"), QStringLiteral("库房编码"), 50);
    const QString remark = ClassifierGuard::checkLength(storage.remark, QStringLiteral("Remark"), QStringLiteral("备注"), 255);
    // The user ids are checked inside the same transaction as the write that stores them.
    Transaction tx(m_db);
    // 0 (everybody) and users that exist; each once.
    QList<int> ids;
    for (int id : storage.licenseTo) {
        // Negative and repeated ids are skipped and the given order is kept. Example: {3, 0, 3,
        // -2, 99} with no user 99 keeps {3, 0}, stored as "3,0" with the name of user 3 followed
        // by "所有人".
        if (id < 0 || ids.contains(id))
            continue;
        if (id == 0 || m_db.scalar(QStringLiteral("SELECT UserID FROM UserInfo WHERE UserID = ?"), {id}).isValid())
            ids << id;
    }
    const QString licenseIds = joinIds(ids);
    const QString licenseNames = this->licenseNames(ids).join(QLatin1Char(','));
    // Both columns are limited to 255 characters. Long user names can overflow the names string
    // while the id string still fits.
    if (licenseIds.size() > 255 || licenseNames.size() > 255)
        throw FieldError(QStringLiteral("LicenseToName"), QStringLiteral("授权用户太多，请减少用户或授权给所有人！"));
    int id = storage.id;
    const QVariantList values{name, code, remark, licenseIds, licenseNames};
    // A positive id updates the row. Anything else inserts a new row with IsDefault 0.
    if (id > 0) {
        if (m_db.execAffected(QStringLiteral("UPDATE StorageInfo SET StorageName = ?, StorageCode = ?, Remark = ?, "
                                             "LicenseToID = ?, LicenseToName = ? WHERE StorageID = ?"),
                              values + QVariantList{id}) == 0)
            throw RuleError(QStringLiteral("该库房已被删除！"));
    } else {
        id = int(m_db.insertReturningId(QStringLiteral("INSERT INTO StorageInfo (StorageName, StorageCode, Remark, LicenseToID, "
                                                       "LicenseToName, IsDefault) VALUES (?, ?, ?, ?, ?, 0)"),
                                        QStringLiteral("StorageID"), values));
    }
    tx.commit();
    return id;
}

void StorageService::checkRemovable(int id) const
{
    requireStorageRight(m_session);
    // Only a non-zero Amount blocks deletion. Zero rows are left for remove to delete.
    if (m_db.scalar(QStringLiteral("SELECT 1 FROM GoodsStock WHERE Amount <> 0 AND StorageID = ? LIMIT 1"), {id}).isValid())
        throw RuleError(QStringLiteral("该仓库正在使用中， 不能被删除！"));
    ClassifierGuard::refuseWhenUsed(m_db, storageUsages(), id, QStringLiteral("该仓库"));
}

void StorageService::remove(int id)
{
    Transaction tx(m_db);
    // The check is repeated inside the transaction because balances and documents may have changed
    // since the user was asked.
    checkRemovable(id);
    // After the check, only zero-amount GoodsStock rows can remain, and they go before the storage
    // row.
    m_db.exec(QStringLiteral("DELETE FROM GoodsStock WHERE StorageID = ?"), {id});
    m_db.exec(QStringLiteral("DELETE FROM StorageInfo WHERE StorageID = ?"), {id});
    tx.commit();
}
