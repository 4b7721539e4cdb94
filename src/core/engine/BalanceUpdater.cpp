#include "BalanceUpdater.h"
#include "BatchLayers.h"
#include "access/Session.h"
#include "data/Database.h"
#include <QRandomGenerator>
#include <QThread>
#include <cmath>

using namespace LedgerSql;

namespace {

// A difference of exactly 0.00001 is accepted; the margin absorbs the binary rounding of the sums.
bool differs(double documents, double balances)
{
    return std::fabs(documents - balances) > 0.00001 * (1.0 + 1e-9) + 1e-12;
}

}

bool isTransientConflict(const DbError &error)
{
    // SQLSTATE 40P01 deadlock_detected, 40001 serialization_failure (the driver appends the code);
    // SQLite's busy or locked database keeps the engine's text in the detail.
    const QString &text = error.message();
    return text.contains(QLatin1String("(40P01)")) || text.contains(QLatin1String("(40001)"))
           || error.detail().contains(QLatin1String("is locked"));
}

void pauseBeforeRetry(int attempt)
{
    QThread::msleep(ulong(QRandomGenerator::global()->bounded(5, 20 * attempt)));
}

void beginEngineWrite(Database &db)
{
    // A deferred SQLite transaction that reads before writing fails at once when another
    // connection committed meanwhile; taking the write lock first makes it wait instead.
    if (db.dialect().isSqlite() && db.transactionDepth() == 1)
        db.exec(QStringLiteral("UPDATE GoodsStock SET Amount = Amount WHERE 1 = 0"));
}

void BalanceUpdater::lock(const PairSet &pairs, const GoodsSet &extraGoods)
{
    // SQLite: the transaction holds the write lock already, and the recompute creates the rows of
    // every ledger pair.
    if (!m_db.dialect().isPostgres())
        return;
    if (!pairs.empty()) {
        QVariantList params;
        const QString rows = pairRows(m_db.dialect(), pairs, params);
        m_db.exec(QStringLiteral("INSERT INTO GoodsStock (GoodsID, StorageID, Amount, AvePrice) SELECT P.GoodsID, P.StorageID, 0, 0 "
                                 "FROM (") + rows
                      + QStringLiteral(") P WHERE 1 = 1 ORDER BY P.GoodsID, P.StorageID ON CONFLICT (GoodsID, StorageID) DO NOTHING"),
                  params);
    }
    GoodsSet goods = goodsOf(pairs);
    goods.insert(extraGoods.begin(), extraGoods.end());
    lockRows(goods);
}

void BalanceUpdater::lockRows(const GoodsSet &goods)
{
    if (!m_db.dialect().isPostgres() || goods.empty())
        return;
    QVariantList params;
    const QString sql = QStringLiteral("SELECT GoodsID, StorageID FROM GoodsStock WHERE 1 = 1")
                        + inIds(m_db.dialect(), QStringLiteral("GoodsID"), goods, params)
                        + QStringLiteral(" ORDER BY GoodsID, StorageID") + m_db.dialect().forUpdate();
    m_db.exec(sql, params);
}

const BalanceSql::Reader &BalanceUpdater::reader()
{
    if (!m_reader)
        m_reader = BalanceSql::Reader::of(m_db);
    return *m_reader;
}

void BalanceUpdater::run(const BalanceSql::Statement &statement)
{
    m_db.exec(statement.sql, statement.params);
}

void BalanceUpdater::recomputeScope(const BalanceSql::Scope &scope)
{
    const BalanceSql::Reader &reader = this->reader();
    run(BalanceSql::writeAmounts(reader, scope));
    run(BalanceSql::updateAverages(reader, scope));
}

void BalanceUpdater::recompute(const GoodsSet &goods)
{
    if (goods.empty())
        return;
    lockRows(goods);
    recomputeScope(BalanceSql::Scope::ofGoods(goods));
}

void BalanceUpdater::recompute(const PairSet &pairs)
{
    if (pairs.empty())
        return;
    lockRows(goodsOf(pairs));
    recomputeScope(BalanceSql::Scope::ofPairs(pairs));
}

int BalanceUpdater::recomputeAll()
{
    recomputeScope(BalanceSql::Scope::all());
    if (m_db.dialect().isPostgres()) {
        // The ledger was rewritten as a whole: fresh statistics keep the next postings on the indexes.
        m_db.execRaw(QStringLiteral("ANALYZE StockHistory"));
        m_db.execRaw(QStringLiteral("ANALYZE GoodsStock"));
    }
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsStock")).toInt();
}

GoodsSet BalanceUpdater::drifting(const GoodsSet &goods)
{
    if (goods.empty())
        return {};
    // Per goods: the quantity of every document line (the goods indexes cover these columns;
    // transfers do not change a goods's total) and the balance total.
    QVariantList params{idList(m_db.dialect(), goods)};
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT I.value, "
                       "COALESCE((SELECT SUM(COALESCE(Amount, 0)) FROM StockInit WHERE GoodsID = I.value), 0) "
                       "+ COALESCE((SELECT SUM(COALESCE(Amount, 0)) FROM StockDetail WHERE GoodsID = I.value), 0) "
                       "+ COALESCE((SELECT SUM(COALESCE(CheckAmount, 0) - COALESCE(Amount, 0)) FROM StockCheckDetail "
                       "WHERE GoodsID = I.value), 0) "
                       "- COALESCE((SELECT SUM(COALESCE(Amount, 0)) FROM ShipmentDetail WHERE GoodsID = I.value), 0), "
                       "COALESCE((SELECT SUM(Amount) FROM GoodsStock WHERE GoodsID = I.value), 0) FROM (")
            + idRows(m_db.dialect()) + QStringLiteral(") I"),
        params);
    GoodsSet result;
    while (q.next()) {
        if (differs(doubleValue(q.value(1)), doubleValue(q.value(2))))
            result.insert(q.value(0).toInt());
    }
    return result;
}

GoodsSet BalanceUpdater::allGoods()
{
    GoodsSet goods;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT GoodsID FROM GoodsStock UNION SELECT GoodsID FROM StockHistory"));
    while (q.next()) {
        if (!q.value(0).isNull())
            goods.insert(q.value(0).toInt());
    }
    return goods;
}

double BalanceUpdater::averagePrice(int goodsId)
{
    const BalanceSql::Statement statement = BalanceSql::ledgerAverage(reader(), goodsId);
    return doubleValue(m_db.scalar(statement.sql, statement.params));
}

void BalanceUpdater::lockAll()
{
    if (m_db.dialect().isPostgres())
        m_db.execRaw(QStringLiteral("LOCK TABLE GoodsStock IN EXCLUSIVE MODE"));   // LOCK cannot be prepared
}

void rebuildGoodsLedger(Database &db, BalanceUpdater &balances, int goodsId, const Session &session)
{
    balances.lock({}, {goodsId});
    db.exec(QStringLiteral("DELETE FROM StockHistory WHERE GoodsID = ?"), {goodsId});
    for (StockDocKind kind : {StockDocKind::Init, StockDocKind::StockIn, StockDocKind::StockOut, StockDocKind::Check,
                              StockDocKind::Transfer})
        insertRows(db, kind, Filter::goods(goodsId), session.UserID);
    balances.recompute({goodsId});
    refreshBatches(db, BalanceSql::Scope::ofGoods({goodsId}), session.IssueByBatchNo);
}

GoodsSet repairDriftingGoods(Database &db, BalanceUpdater &balances, const GoodsSet &goods, const Session &session)
{
    const GoodsSet drift = balances.drifting(goods);
    for (int g : drift)
        rebuildGoodsLedger(db, balances, g, session);
    return drift;
}
