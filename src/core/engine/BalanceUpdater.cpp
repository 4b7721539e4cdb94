#include "BalanceUpdater.h"
#include "data/Database.h"
#include <QRandomGenerator>
#include <QThread>
#include <cmath>
#include <vector>

using namespace LedgerSql;

namespace {

// IN lists stay well below the engines' parameter limits.
constexpr qsizetype kChunk = 500;

std::vector<GoodsSet> chunks(const GoodsSet &goods)
{
    std::vector<GoodsSet> parts;
    for (int g : goods) {
        if (parts.empty() || qsizetype(parts.back().size()) >= kChunk)
            parts.emplace_back();
        parts.back().insert(g);
    }
    return parts;
}

// Quantity of every document line, per goods (the goods indexes cover these columns). Transfers
// do not change a goods's total.
const QString kDocumentTotals = QStringLiteral(
    "SELECT GoodsID, SUM(V) FROM ("
    "SELECT GoodsID, COALESCE(Amount, 0) AS V FROM StockInit WHERE GoodsID IN (%1) "
    "UNION ALL SELECT GoodsID, COALESCE(Amount, 0) FROM StockDetail WHERE GoodsID IN (%1) "
    "UNION ALL SELECT GoodsID, COALESCE(CheckAmount, 0) - COALESCE(Amount, 0) FROM StockCheckDetail WHERE GoodsID IN (%1) "
    "UNION ALL SELECT GoodsID, -COALESCE(Amount, 0) FROM ShipmentDetail WHERE GoodsID IN (%1)"
    ") T GROUP BY GoodsID");

// A difference of exactly 0.00001 is accepted; the margin absorbs the binary rounding of the sums.
bool differs(double documents, double balances)
{
    return std::fabs(documents - balances) > 0.00001 * (1.0 + 1e-9) + 1e-12;
}

QHash<int, double> totalsByGoods(Database &db, const QString &sql, const GoodsSet &goods, int repeat)
{
    QHash<int, double> totals;
    for (const GoodsSet &part : chunks(goods)) {
        QVariantList params;
        for (int i = 0; i < repeat; ++i)
            params += toParams(part);
        QSqlQuery q = db.exec(sql.arg(placeholders(qsizetype(part.size()))), params);
        while (q.next())
            totals.insert(q.value(0).toInt(), doubleValue(q.value(1)));
    }
    return totals;
}

}

bool isTransientConflict(const DbError &error)
{
    // SQLSTATE 40P01 deadlock_detected, 40001 serialization_failure (the driver appends the code).
    const QString &text = error.message();
    return text.contains(QLatin1String("(40P01)")) || text.contains(QLatin1String("(40001)"))
           || text.contains(QLatin1String("database is locked"));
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
    QList<BalanceRow> rows;
    for (const StockPair &p : pairs)
        rows.append({p, 0, 0});
    writeRows(rows, false);
    GoodsSet goods = goodsOf(pairs);
    goods.insert(extraGoods.begin(), extraGoods.end());
    if (m_db.dialect().isPostgres())
        lockedRows(goods);
}

QHash<StockPair, BalanceUpdater::Row> BalanceUpdater::lockedRows(const GoodsSet &goods)
{
    QHash<StockPair, Row> rows;
    for (const GoodsSet &part : chunks(goods)) {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT GoodsID, StorageID, Amount, AvePrice FROM GoodsStock "
                                               "WHERE GoodsID IN (%1) ORDER BY GoodsID, StorageID")
                                        .arg(placeholders(qsizetype(part.size())))
                                    + m_db.dialect().forUpdate(),
                                toParams(part));
        while (q.next())
            rows.insert({q.value(0).toInt(), q.value(1).toInt()}, {doubleValue(q.value(2)), doubleValue(q.value(3))});
    }
    return rows;
}

void BalanceUpdater::run(const BalanceSql::Statement &statement)
{
    m_db.exec(statement.sql, statement.params);
}

void BalanceUpdater::recomputeScope(const BalanceSql::Scope &scope)
{
    const SqlDialect &dialect = m_db.dialect();
    run(BalanceSql::upsertAmounts(dialect, scope));
    run(BalanceSql::zeroAmountsWithoutLedger(dialect, scope));
    run(BalanceSql::updateAverages(dialect, scope));
}

void BalanceUpdater::recompute(const GoodsSet &goods)
{
    if (m_db.dialect().isPostgres())
        lockedRows(goods);
    for (const GoodsSet &part : chunks(goods))
        recomputeScope(BalanceSql::Scope::ofGoods(part));
}

void BalanceUpdater::recompute(const PairSet &pairs)
{
    const GoodsSet goods = goodsOf(pairs);
    if (m_db.dialect().isPostgres())
        lockedRows(goods);
    for (const GoodsSet &part : chunks(goods)) {
        PairSet partPairs;
        for (const StockPair &p : pairs) {
            if (part.count(p.first))
                partPairs.insert(p);
        }
        recomputeScope(BalanceSql::Scope::ofPairs(partPairs));
    }
}

void BalanceUpdater::writeRows(QList<BalanceRow> rows, bool overwrite)
{
    // A few statements for the whole set, rows in key order so that row locks come in one order.
    std::sort(rows.begin(), rows.end(), [](const BalanceRow &a, const BalanceRow &b) { return a.pair < b.pair; });
    const QString conflict = overwrite
        ? m_db.dialect().upsertSuffix(QStringLiteral("GoodsID, StorageID"),
                                      QStringLiteral("Amount = excluded.Amount, AvePrice = excluded.AvePrice"))
        : QStringLiteral(" ON CONFLICT (GoodsID, StorageID) DO NOTHING");
    const QString row = QStringLiteral("(CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS DOUBLE PRECISION), "
                                       "CAST(? AS DOUBLE PRECISION))");
    constexpr qsizetype kRowsPerStatement = 200;
    for (qsizetype from = 0; from < rows.size(); from += kRowsPerStatement) {
        const qsizetype count = std::min(kRowsPerStatement, rows.size() - from);
        QStringList values;
        QVariantList params;
        for (qsizetype i = from; i < from + count; ++i) {
            const BalanceRow &r = rows.at(i);
            values << row;
            params << r.pair.first << r.pair.second << r.amount << r.avePrice;
        }
        m_db.exec(QStringLiteral("INSERT INTO GoodsStock (GoodsID, StorageID, Amount, AvePrice) "
                                 "SELECT column1, column2, column3, column4 FROM (VALUES ")
                      + values.join(QLatin1Char(','))
                      + QStringLiteral(") V WHERE 1 = 1 ORDER BY column1, column2") + conflict,
                  params);
    }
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
    const QHash<int, double> documents = totalsByGoods(m_db, kDocumentTotals, goods, 4);
    const QHash<int, double> balances = totalsByGoods(
        m_db, QStringLiteral("SELECT GoodsID, SUM(Amount) FROM GoodsStock WHERE GoodsID IN (%1) GROUP BY GoodsID"), goods, 1);
    GoodsSet result;
    for (int g : goods) {
        if (differs(documents.value(g, 0.0), balances.value(g, 0.0)))
            result.insert(g);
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
    const BalanceSql::Statement statement = BalanceSql::averages(m_db.dialect(), BalanceSql::Scope::ofGoods({goodsId}));
    QSqlQuery q = m_db.exec(statement.sql, statement.params);
    return q.next() ? doubleValue(q.value(1)) : 0.0;
}

void BalanceUpdater::lockAll()
{
    if (m_db.dialect().isPostgres())
        m_db.execRaw(QStringLiteral("LOCK TABLE GoodsStock IN EXCLUSIVE MODE"));   // LOCK cannot be prepared
}

void rebuildGoodsLedger(Database &db, BalanceUpdater &balances, int goodsId, int userId)
{
    balances.lock({}, {goodsId});
    db.exec(QStringLiteral("DELETE FROM StockHistory WHERE GoodsID = ?"), {goodsId});
    for (StockDocKind kind : {StockDocKind::Init, StockDocKind::StockIn, StockDocKind::StockOut, StockDocKind::Check,
                              StockDocKind::Transfer})
        insertRows(db, kind, Filter::goods(goodsId), userId);
    balances.recompute({goodsId});
}

GoodsSet repairDriftingGoods(Database &db, BalanceUpdater &balances, const GoodsSet &goods, int userId)
{
    const GoodsSet drift = balances.drifting(goods);
    for (int g : drift)
        rebuildGoodsLedger(db, balances, g, userId);
    return drift;
}
