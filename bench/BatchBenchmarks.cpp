#include "BenchDatabase.h"
#include "FloorRatio.h"
#include "engine/BatchLayers.h"
#include "engine/BatchSql.h"
#include <benchmark/benchmark.h>

namespace {

void checkpoint(Database &db)
{
    if (db.dialect().isSqlite())
        db.execRaw(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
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
    const BalanceSql::Statement remains = BatchSql::writeRemains(db.dialect(), BalanceSql::Scope::all(), false);
    db.exec(remains.sql, remains.params);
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

}
