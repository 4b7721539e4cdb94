/*
 * Times the demo generator alone, on a new temporary SQLite file per iteration, at two sizes given
 * as goods, storages and bills.
 */
#include "BenchDatabase.h"
#include "data/Schema.h"
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The demo generator into a fresh file: args goods, storages, bills.
void BM_DemoGenerate(benchmark::State &state)
{
    DemoOptions options;
    options.goods = int(state.range(0));
    options.storages = int(state.range(1));
    options.bills = int(state.range(2));
    DemoSummary summary;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        {
            Database db(DbConfig::sqlite(dir.filePath(QStringLiteral("demo.db"))));
            db.open();
            Schema::create(db);
            state.ResumeTiming();
            summary = DemoData::generate(db, options);
            // Paused so the Database's end at the block's close stays out of the time.
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["ledger_rows"] = double(summary.ledgerRows);
    // VmHWM is the process's peak, so it also covers whatever ran earlier in the process.
    state.counters["peak_rss_mb"] = residentMegabytes("VmHWM:");
}
BENCHMARK(BM_DemoGenerate)->Args({2000, 10, 20000})->Args({20000, 10, 200000})->Iterations(1)->Unit(benchmark::kSecond);

}
