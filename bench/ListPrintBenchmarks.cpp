#include "BenchDatabase.h"
#include "data/QueryModel.h"
#include "data/Schema.h"
#include "inventory/StockQueries.h"
#include "reports/ListLayouts.h"
#include "reports/NumberedRows.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportDocument.h"
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// 20,000 goods with opening stock in 10 storages and no documents: the stock summary then lists
// every goods item once, which is the longest 库存清单 a catalogue of that size prints.
struct StockCatalogue
{
    QTemporaryDir dir;
    Database db{DbConfig::sqlite(dir.filePath(QStringLiteral("catalogue.db")))};
    StockCatalogue()
    {
        db.open();
        Schema::create(db);
        DemoOptions options;
        options.goods = 20000;
        options.storages = 10;
        options.bills = 0;
        DemoData::generate(db, options);
    }
};

// 打印 of the stock summary as the window runs it: the summary statement over all storages, its
// rows numbered, laid out in the built-in 库存清单 and page 1 painted for the preview.
void BM_StockListPrint(benchmark::State &state)
{
    static StockCatalogue catalogue;
    StockSummaryFilter filter;
    filter.showZero = true;
    const BoundSql sql = StockQueries(catalogue.db, benchAdministrator()).summary(filter);
    QueryModel model(catalogue.db);
    model.setQuery(sql.sql, sql.params);
    const ReportLayout layout = StockListLayout();
    for (auto _ : state) {
        NumberedRows rows(model.openRows(), kReportRowNumber);
        const auto doc = ReportDocument::build(layout, rows, ReportRunOptions{});
        benchmark::DoNotOptimize(doc->pageImage(0, 96));
        state.counters["rows"] = double(doc->rowCount());
        state.counters["pages"] = doc->pageCount();
    }
    state.counters["peak_rss_mb"] = residentMegabytes("VmHWM:");
}
BENCHMARK(BM_StockListPrint)->Unit(benchmark::kMillisecond);

} // namespace
