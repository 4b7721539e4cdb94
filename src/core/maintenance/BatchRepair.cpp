/*
 * Administrator-only batch repairs. The session is checked and typed IDs are parsed, then a single
 * goods/storage pair is handed to BatchLayers. The whole repair first gives rows without a storage
 * the lowest StorageID and rebuilds those goods' history, then runs BatchLayers.RepairAll. All of
 * it is one transaction, committed only when the repair was not stopped.
 */
#include "BatchRepair.h"
#include "access/Session.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "engine/BatchLayers.h"
#include "engine/StockRebuild.h"
#include <QSet>

namespace {

// Surrounding spaces are ignored: " 12 " gives 12. "1.5", "0" or "-3" throw RuleError naming the
// caption and the trimmed text.
int wholeId(const QString &text, const QString &caption)
{
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    if (!ok || id <= 0)
        throw RuleError(QStringLiteral("%1应为大于 0 的整数: %2").arg(caption, text.trimmed()));
    return id;
}

} // namespace

BatchRepair::BatchRepair(Database &db, const Session &session, StockNotifier *notifier)
    : m_db(db), m_session(session), m_notifier(notifier)
{
}

void BatchRepair::checkAdministrator() const
{
    if (!m_session.isAdministrator())
        throw RuleError(QStringLiteral("只有系统管理员可以修复批次"));
}

QString BatchRepair::pairQuestion(int goodsId, int storageId)
{
    return QStringLiteral("将按单据重新计算商品 %1 在仓库 %2 的库存批次（库存数量仍以出入库流水为准），是否继续?")
        .arg(goodsId)
        .arg(storageId);
}

QString BatchRepair::allQuestion()
{
    return QStringLiteral("将修复全部库存批次：没有仓库的入库明细、批次和库存归入第一个仓库，"
                          "再按单据重新计算所有商品的库存批次。是否继续?");
}

void BatchRepair::repairPair(const QString &goodsId, const QString &storageId)
{
    checkAdministrator();
    const int goods = wholeId(goodsId, QStringLiteral("商品ID"));
    const int storage = wholeId(storageId, QStringLiteral("仓库ID"));
    BatchLayers(m_db, m_session, m_notifier).RepairPair(goods, storage);
}

bool BatchRepair::repairAll(const Progress &progress)
{
    checkAdministrator();
    Transaction tx(m_db);
    // The lowest StorageID is used. With no storage at all, storage is 0 and the reassignment is
    // skipped.
    QSqlQuery first = m_db.exec(QStringLiteral("SELECT MIN(StorageID) FROM StorageInfo"));
    const int storage = first.next() ? intValue(first.value(0)) : 0;
    // Finishing the query releases it before the next statements run on the same connection.
    first.finish();
    if (storage > 0) {
        const QString noStorage = QStringLiteral(" WHERE StorageID IS NULL OR StorageID = 0");
        // The goods are gathered before the updates, because afterwards the no-storage condition
        // no longer finds them.
        QSet<int> goods;
        for (const QString &table : {QStringLiteral("StockDetail"), QStringLiteral("GoodsStock")}) {
            QSqlQuery q = m_db.exec(QStringLiteral("SELECT DISTINCT GoodsID FROM ") + table + noStorage);
            while (q.next())
                goods.insert(intValue(q.value(0)));
        }
        m_db.exec(QStringLiteral("UPDATE StockDetail SET StorageID = ?") + noStorage, {storage});
        m_db.exec(QStringLiteral("UPDATE GoodsStockDetail SET StorageID = ?") + noStorage, {storage});
        // The balances follow from the ledger rebuilt below.
        m_db.exec(QStringLiteral("DELETE FROM GoodsStock") + noStorage);
        StockRebuild rebuild(m_db, m_session, m_notifier);
        for (const int g : std::as_const(goods))
            rebuild.RebuildGoodsHistory(g);
    }
    // Returning before commit leaves the transaction uncommitted, so a stopped repair changes
    // nothing.
    if (!BatchLayers(m_db, m_session, m_notifier).RepairAll(progress))
        return false;
    tx.commit();
    return true;
}
