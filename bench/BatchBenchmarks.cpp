#include "BenchDatabase.h"
#include "FloorRatio.h"
#include "engine/BatchLayers.h"
#include "engine/BatchSql.h"
#include "ReportBench.h"
#include <benchmark/benchmark.h>

namespace {

void checkpoint(Database &db)
{
    if (db.dialect().isSqlite())
        db.execRaw(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

// Every batch's remainder in one set-based pass: received plus what checks and transfers out
// that name it add, then the pair's issues (received minus balance) taken oldest first.
QString fifoRemainders()
{
    const QString pair = QStringLiteral("PARTITION BY R.GoodsID, R.StorageID");
    const QString fifo = BatchSql::fifoOrder(QStringLiteral("R"));
    return QStringLiteral(
               "WITH Adj AS (SELECT L.DetailID, COALESCE(L.CheckAmount, 0) - COALESCE(L.Amount, 0) AS Q FROM StockCheckDetail L "
               "CROSS JOIN GoodsStockDetail B WHERE L.DetailID IS NOT NULL AND B.DetailID = L.DetailID AND B.GoodsID = L.GoodsID "
               "AND B.StorageID = L.StorageID UNION ALL SELECT L.DetailID, -COALESCE(L.MoveAmount, 0) FROM GoodsMoveDetail L "
               "CROSS JOIN GoodsMove M CROSS JOIN GoodsStockDetail B WHERE L.DetailID IS NOT NULL AND M.MoveID = L.MoveID "
               "AND B.DetailID = L.DetailID AND B.GoodsID = L.GoodsID AND B.StorageID = M.SourceStorageID), "
               "R AS (SELECT D.DetailID, D.GoodsID, D.StorageID, D.AddDate, COALESCE(D.Amount, 0) + COALESCE(A.Q, 0) AS Remain "
               "FROM GoodsStockDetail D LEFT JOIN (SELECT DetailID, SUM(Q) AS Q FROM Adj GROUP BY DetailID) A "
               "ON A.DetailID = D.DetailID), "
               "W AS (SELECT R.DetailID, R.GoodsID, R.StorageID, R.Remain, "
               "SUM(R.Remain) OVER (%1 ORDER BY %2 ROWS UNBOUNDED PRECEDING) AS Cum, ROW_NUMBER() OVER (%1 ORDER BY %2) AS Pos, "
               "COUNT(*) OVER (%1) AS Cnt, SUM(R.Remain) OVER (%1) AS Total FROM R), "
               "P AS (SELECT W.*, W.Total - COALESCE(G.Amount, 0) AS Issued FROM W LEFT JOIN GoodsStock G "
               "ON G.GoodsID = W.GoodsID AND G.StorageID = W.StorageID), "
               "S AS (SELECT P.*, MIN(CASE WHEN P.Cum >= P.Issued - 0.000000001 THEN P.Pos END) "
               "OVER (PARTITION BY P.GoodsID, P.StorageID) AS StopPos FROM P), "
               "N AS (SELECT S.DetailID, CASE WHEN S.Pos < COALESCE(S.StopPos, S.Cnt) THEN 0 "
               "WHEN S.Pos > COALESCE(S.StopPos, S.Cnt) THEN S.Remain WHEN ABS(S.Cum - S.Issued) < 0.0001 THEN 0 "
               "ELSE S.Cum - S.Issued END AS RetainAmount FROM S) "
               "UPDATE GoodsStockDetail SET RetainAmount = N.RetainAmount FROM N WHERE GoodsStockDetail.DetailID = N.DetailID "
               "AND GoodsStockDetail.RetainAmount IS DISTINCT FROM N.RetainAmount")
        .arg(pair, fifo);
}

// The bare statements of a whole batch rebuild: the table emptied, one INSERT ... SELECT per
// receipt kind (no matching, no source batch looked up) and one set-based FIFO pass over every
// pair, in one transaction.
Lap rebuildFloor(Database &db)
{
    checkpoint(db);
    const Stopwatch watch;
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM GoodsStockDetail"));
    db.exec(QStringLiteral("INSERT INTO GoodsStockDetail (GoodsID, StorageID, StockType, AddDate, Amount, RetainAmount, Price, "
                           "StockBillID) SELECT GoodsID, StorageID, 2, InitDate, Amount, Amount, Price, -InitID FROM StockInit "
                           "WHERE Amount <> 0"));
    db.exec(QStringLiteral("INSERT INTO GoodsStockDetail (GoodsID, StorageID, AddDate, Amount, RetainAmount, Price, StockBillID, "
                           "StockDetailID, ProduceDate, PeriodOfValidity, BatchNo, GoodsSection) SELECT B.GoodsID, B.StorageID, "
                           "A.StockDate, B.Amount, B.Amount, B.UnitPrice, A.StockBillID, B.DetailID, B.ProduceDate, "
                           "B.PeriodOfValidity, B.BatchNo, B.GoodsSection FROM StockBill A JOIN StockDetail B "
                           "ON A.StockBillID = B.StockBillID WHERE B.Amount <> 0"));
    db.exec(QStringLiteral("INSERT INTO GoodsStockDetail (GoodsID, StorageID, AddDate, Amount, RetainAmount, Price, StockBillID, "
                           "MoveID, MoveDetailID) SELECT B.GoodsID, A.DestStorageID, COALESCE(B.StockDate, A.MoveDate), "
                           "B.MoveAmount, B.MoveAmount, COALESCE(B.StockPrice, B.Price), B.StockBillID, A.MoveID, B.MoveDetailID "
                           "FROM GoodsMove A JOIN GoodsMoveDetail B ON A.MoveID = B.MoveID WHERE B.MoveAmount <> 0"));
    db.exec(fifoRemainders());
    tx.commit();
    return lapOf(watch);
}

// Every goods's batches rebuilt (RebuildAllBatches, goods by goods), against its floor:
// /0 into an empty table (the upgrade of a database without batches), /1 over current batches
// (the repair: every row matched to its receipt, nothing to change).
void BM_RebuildAllBatches(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    BatchLayers batches(db, benchAdministrator());
    FloorRatio ratio;
    for (auto _ : state) {
        ratio.floor(rebuildFloor(db));
        if (state.range(0) == 0)
            db.exec(QStringLiteral("DELETE FROM GoodsStockDetail"));
        else
            batches.RebuildAllBatches();
        checkpoint(db);
        const Stopwatch watch;
        batches.RebuildAllBatches();
        ratio.measured(state, lapOf(watch));
    }
    state.counters["batches"] = db.scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsStockDetail")).toDouble();
    ratio.report(state);
}
BENCHMARK(BM_RebuildAllBatches)->Arg(0)->Arg(1)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

// 批次库存 as its screen opens it (every allowed storage, every batch: the grid's first block),
// against counting the open batches bare.
void BM_BatchStockFirstRows(benchmark::State &state)
{
    ReportBench::timeFirstRowsAgainstFloor(state, BenchDatabase::instance(), ReportBench::entryOfMenu(QStringLiteral("N_BatchStock")),
                                           {QStringLiteral("SELECT COUNT(*) FROM GoodsStockDetail WHERE RetainAmount <> 0"), {}});
}
BENCHMARK(BM_BatchStockFirstRows)->Unit(benchmark::kMillisecond)->UseManualTime();

}
