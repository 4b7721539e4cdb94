#include "BenchDatabase.h"
#include "access/Session.h"
#include "data/QueryModel.h"
#include "inventory/StockQueries.h"
#include <benchmark/benchmark.h>

namespace {

// The stock summary exactly as its screen opens it (every storage the administrator may use,
// zero rows shown, no text filter).
Session benchAdministrator()
{
    Session admin;
    admin.LoggedIn = true;
    admin.UserID = 1;
    return admin;
}

BoundSql stockSummarySql(Database &db)
{
    return StockQueries(db, benchAdministrator()).summary(StockSummaryFilter{});
}

QSqlQuery openStockSummary(Database &db)
{
    const BoundSql sql = stockSummarySql(db);
    return db.exec(sql.sql, sql.params);
}

void BM_StockSummaryFirstRows(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    for (auto _ : state) {
        QSqlQuery q = openStockSummary(db);
        int rows = 0;
        while (rows < 200 && q.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_StockSummaryFirstRows)->Unit(benchmark::kMillisecond);

// The same list behind a query model, as the grid shows it: the model fetches its first block
// lazily. Reports the process's resident memory with the model open.
void BM_StockSummaryModel(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    for (auto _ : state) {
        QueryModel model(db);
        const BoundSql sql = stockSummarySql(db);
        model.setQuery(sql.sql, sql.params);
        benchmark::DoNotOptimize(model.rowCount());
        state.counters["rss_mb"] = residentMegabytes();
    }
    state.counters["peak_rss_mb"] = residentMegabytes("VmHWM:");
}
BENCHMARK(BM_StockSummaryModel)->Unit(benchmark::kMillisecond);

// The in/out detail of the busiest goods: its ledger rows in date order with a running balance.
void BM_GoodsInOutDetail(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    const int goods = BenchDatabase::busiestGoods();
    const StockQueries queries(db, benchAdministrator());
    qint64 rows = 0;
    for (auto _ : state) {
        // Storage 0: every storage the user may use, the running balance computed in the statement.
        const BoundSql sql = queries.movements(goods, 0);
        QSqlQuery q = db.exec(sql.sql, sql.params);
        rows = 0;
        while (q.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
    state.counters["goods_id"] = goods;
    state.counters["ledger_rows"] = double(rows);
}
BENCHMARK(BM_GoodsInOutDetail)->Unit(benchmark::kMillisecond);

}
