/*
 * Rebuilds the stock ledger and balances from the stored documents, runs the once-per-database
 * upgrade tasks, removes orphan bill rows and clears chosen documents. Each public method wraps
 * its work in runEngineWrite. Those that change balances build a BalanceUpdater and call lockAll
 * before touching the ledger, then recompute and refresh the batches. The upgrade tasks ask
 * UpgradeLog first and write their mark inside the same write, so a task that throws leaves no
 * mark and runs again. insertAllDocuments is the shared path that turns the documents of every
 * kind into ledger rows.
 */
#include "StockRebuild.h"
#include "BatchLayers.h"
#include "EngineWork.h"
#include "access/AccessGuard.h"
#include "access/Session.h"
#include "data/UpgradeLog.h"

using namespace LedgerSql;

namespace {

// The order in which insertAllDocuments writes the kinds: opening stock first, transfers last,
// each kind once.
constexpr StockDocKind kAllKinds[] = {StockDocKind::Init, StockDocKind::StockIn, StockDocKind::StockOut,
                                      StockDocKind::Check, StockDocKind::Transfer};

// Adds up the counts insertRows returns per kind under the unrestricted filter, every row stamped
// with the given user; for example, 3 opening rows and 40 stock-in rows give 43.
int insertAllDocuments(Database &db, int userId)
{
    int rows = 0;
    for (StockDocKind kind : kAllKinds)
        rows += insertRows(db, kind, Filter::all(), userId);
    return rows;
}

// Ledger rows of one bill kind whose document line no longer exists.
struct OrphanRow
{
    int operTypeId;
    int prikeyId;
    int detailId;
    int goodsId;
    int storageId;
    QString goodsName;   // empty when the goods is gone too
    bool goodsExists;
};

// Selects rows in the type range whose DetailID is set but matches no DetailID of linesTable,
// which is placed into the statement text with arg(). The LEFT JOIN keeps rows whose goods was
// deleted. Column 5 is then NULL, and that becomes goodsExists false.
QList<OrphanRow> orphanRows(Database &db, int firstType, int lastType, const QString &linesTable)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT H.OperTypeID, H.PrikeyID, H.DetailID, H.GoodsID, H.StorageID, G.GoodsID, "
                                         "G.GoodsName FROM StockHistory H LEFT JOIN GoodsInfo G ON G.GoodsID = H.GoodsID "
                                         "WHERE H.OperTypeID >= ? AND H.OperTypeID <= ? AND H.DetailID IS NOT NULL "
                                         "AND NOT EXISTS (SELECT 1 FROM %1 D WHERE D.DetailID = H.DetailID)")
                              .arg(linesTable),
                          {firstType, lastType});
    QList<OrphanRow> rows;
    while (q.next()) {
        rows.append({intValue(q.value(0)), intValue(q.value(1)), intValue(q.value(2)), intValue(q.value(3)),
                     intValue(q.value(4)), textValue(q.value(6)), !q.value(5).isNull()});
    }
    return rows;
}

}

StockRebuild::StockRebuild(Database &db, const Session &session, StockNotifier *notifier)
    : m_db(db), m_session(session), m_notifier(notifier)
{
}

int StockRebuild::RebuildAllHistory()
{
    // Runs without the notifier and builds no BalanceUpdater, so only ledger rows are inserted.
    return runEngineWrite(m_db, nullptr, [&] { return insertAllDocuments(m_db, m_session.UserID); });
}

void StockRebuild::RebuildGoodsHistory(int goodsId)
{
    runEngineWrite(m_db, m_notifier, [&] {
        BalanceUpdater balances(m_db);
        rebuildGoodsLedger(m_db, balances, goodsId, m_session);
        m_db.noteChange(ChangeKinds::Rebuild, {goodsId});
    });
}

int StockRebuild::RebuildLedgerAndBalances()
{
    return runEngineWrite(m_db, m_notifier, [&] {
        BalanceUpdater balances(m_db);
        // Every balance row is locked before the ledger is emptied, so postings that lock balance
        // rows wait for this commit instead of running between the delete and the recompute.
        balances.lockAll();
        m_db.exec(QStringLiteral("DELETE FROM StockHistory"));
        const int rows = insertAllDocuments(m_db, m_session.UserID);
        balances.recomputeAll();
        // The batches follow the documents and the new balances.
        BatchLayers(m_db, m_session).RebuildAllBatches();
        m_db.noteChange(ChangeKinds::Rebuild);
        return rows;
    });
}

int StockRebuild::RecalcAllBalances()
{
    return runEngineWrite(m_db, m_notifier, [&] {
        BalanceUpdater balances(m_db);
        balances.lockAll();
        m_db.noteChange(ChangeKinds::Rebuild);
        const int rows = balances.recomputeAll();
        // Batch remainders are refreshed over the whole scope to match the recomputed balances,
        // with the session's IssueByBatchNo passed along.
        refreshBatches(m_db, BalanceSql::Scope::all(), m_session.IssueByBatchNo);
        return rows;
    });
}

void StockRebuild::UpgradePinyinCodes(const PinyinFunction &pinyinInitials)
{
    runEngineWrite(m_db, nullptr, [&] {
        UpgradeLog log(m_db);
        const QString code = QLatin1String(PinyinTaskCode);
        if (log.IsUpgradeDone(code))
            return;
        // All ids and names are read out before any update, so no update runs while the select's
        // result is still being read.
        QList<std::pair<int, QString>> goods;
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT GoodsID, GoodsName FROM GoodsInfo WHERE PY IS NULL"));
        while (q.next())
            goods.append({q.value(0).toInt(), textValue(q.value(1))});
        for (const auto &[id, name] : goods) {
            // PY holds at most 20 characters.
            m_db.exec(QStringLiteral("UPDATE GoodsInfo SET PY = ? WHERE GoodsID = ?"), {pinyinInitials(name).left(20), id});
        }
        // The mark is written in the same write as the updates; if an update throws, no mark
        // remains and the task runs again next time.
        log.MarkUpgradeDone(code, QStringLiteral("更新拼音缩写"));
    });
}

void StockRebuild::UpgradeCheckStock()
{
    runEngineWrite(m_db, m_notifier, [&] {
        UpgradeLog log(m_db);
        const QString code = QLatin1String(CheckStockTaskCode);
        if (log.IsUpgradeDone(code))
            return;
        // Keeps the ledger as it stands: every balance is recomputed from it, then every goods is
        // handed to repairDriftingGoods with the same updater.
        BalanceUpdater balances(m_db);
        balances.lockAll();
        balances.recomputeAll();
        repairDriftingGoods(m_db, balances, balances.allGoods(), m_session);
        log.MarkUpgradeDone(code, QStringLiteral("检查库存数量"));
    });
}

void StockRebuild::UpgradeBatches()
{
    runEngineWrite(m_db, m_notifier, [&] {
        UpgradeLog log(m_db);
        const QString code = QLatin1String(BatchesTaskCode);
        if (log.IsUpgradeDone(code))
            return;
        BatchLayers(m_db, m_session).RebuildAllBatches();
        log.MarkUpgradeDone(code, QStringLiteral("生成库存批次"));
    });
}

DataCheckReport StockRebuild::RunDataCheck()
{
    return runEngineWrite(m_db, m_notifier, [&] {
        BalanceUpdater balances(m_db);
        balances.lockAll();
        DataCheckReport report;
        const QList<OrphanRow> orphans =
            orphanRows(m_db, OperTypes::StockInFirst, OperTypes::StockInLast, QStringLiteral("StockDetail"))
            + orphanRows(m_db, OperTypes::StockOutFirst, OperTypes::StockOutLast, QStringLiteral("ShipmentDetail"));
        // A set, so a goods with several orphan rows is recomputed once. Two orphan rows of goods
        // 7 give repairedRows 2, two report lines and goods {7}.
        GoodsSet goods;
        for (const OrphanRow &row : orphans) {
            // Only the orphan row goes: the document's other lines are still valid.
            m_db.exec(QStringLiteral("DELETE FROM StockHistory WHERE OperTypeID = ? AND PrikeyID = ? AND DetailID = ?"),
                      {row.operTypeId, row.prikeyId, row.detailId});
            goods.insert(row.goodsId);
            ++report.repairedRows;
            // Every repair is reported, also for goods deleted meanwhile (shown by number).
            report.lines << (row.goodsExists ? row.goodsName : QStringLiteral("商品(编号 %1，已不存在)").arg(row.goodsId))
                                + QStringLiteral(",数据有问题，已修复.");
        }
        // Only the goods that lost rows are recomputed and have their batches refreshed, and a
        // change note is written only when there was at least one.
        balances.recompute(goods);
        refreshBatches(m_db, BalanceSql::Scope::ofGoods(goods), m_session.IssueByBatchNo);
        if (!goods.empty())
            m_db.noteChange(ChangeKinds::Rebuild, QList<qint64>(goods.begin(), goods.end()));
        return report;
    });
}

DataInitReport StockRebuild::RunDataInit(DataInitOptions options)
{
    // The administrator check runs before any write opens, so a refused user changes nothing.
    AccessGuard::requireAdministrator(m_session, QStringLiteral("数据初始化"));
    if (options.goods) {
        // Removing the goods removes every document that names them.
        options.stockInit = options.stockIn = options.shipment = options.stockMove = options.stockCheck = true;
    }
    return runEngineWrite(m_db, m_notifier, [&] {
        BalanceUpdater balances(m_db);
        balances.lockAll();
        // Deletes every row of each listed table when its option is chosen; each kind's line table
        // is listed before its header table.
        auto clear = [&](bool chosen, std::initializer_list<const char *> tables) {
            if (!chosen)
                return;
            for (const char *table : tables)
                m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        };
        clear(options.stockInit, {"StockInit"});
        clear(options.stockIn, {"StockDetail", "StockBill"});
        clear(options.shipment, {"ShipmentDetail", "ShipmentBill"});
        clear(options.stockMove, {"GoodsMoveDetail", "GoodsMove"});
        clear(options.stockCheck, {"StockCheckDetail", "StockCheck"});
        clear(options.goods, {"GoodsInfo", "GoodsStock"});
        // The ledger is emptied on every run, whatever was chosen, and rebuilt from the documents
        // that remain. With only shipments cleared, the opening, stock-in, check and transfer rows
        // come back.
        m_db.exec(QStringLiteral("DELETE FROM StockHistory"));
        DataInitReport report;
        report.ledgerRows = insertAllDocuments(m_db, m_session.UserID);
        report.balanceRows = balances.recomputeAll();
        refreshBatches(m_db, BalanceSql::Scope::all(), m_session.IssueByBatchNo);
        m_db.noteChange(ChangeKinds::All);
        return report;
    });
}
