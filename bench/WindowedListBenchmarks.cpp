// Long lists as their screens open them: the time until the first screenful can be painted
// (statement run, 40 rows' cells read), the time until the row count and the footer's sums are
// known as well (read apart, as a grid's model does), and the jump to the last screenful.
// With TESSARY_BENCH_PG ("host=… port=… dbname=… user=…") on that PostgreSQL database, which
// holds the demo data (tessary-admin demo --goods 20000 --storages 10 --bills 200000), else on the
// large SQLite database.
#include "BenchDatabase.h"
#include "ReportBench.h"
#include "access/Session.h"
#include "data/QueryModel.h"
#include "inventory/StockQueries.h"
#include "reference/GoodsCatalog.h"
#include "stockin/StockInRegisterQueries.h"
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace {

constexpr int kScreenRows = 40;

Database &listDatabase()
{
    static std::unique_ptr<Database> server;
    const QString connection = qEnvironmentVariable("TESSARY_BENCH_PG");
    if (connection.isEmpty())
        return BenchDatabase::instance();
    if (!server) {
        server = std::make_unique<Database>(DbConfig::fromConnectionString(connection));
        server->open();
    }
    return *server;
}

struct ListStatement
{
    const char *name;
    BoundSql sql;
    QString sortField;    // the screen's own sort, descending
    QStringList sums;     // the footer's
    BoundSql firstRows = {};    // the screen's quicker statement for its first rows, if any
};

ListStatement listOf(int which, Database &db)
{
    switch (which) {
    case 0: {
        const StockQueries queries(db, benchAdministrator());
        return {"stock summary", queries.summary(StockSummaryFilter{}), {},
                {QStringLiteral("Amount"), QStringLiteral("SaleTotalPrice")}, queries.summaryFirstRows(StockSummaryFilter{})};
    }
    case 1:
        return {"goods list", GoodsCatalog::listSql(), {}, {}};
    case 2: {
        StockInRegisterFilter filter;
        filter.period = {QDate(2025, 1, 1), QDate(2025, 12, 31)};
        return {"stock-in register, one year", StockInRegisterQueries::bills(filter), QStringLiteral("StockBillID"), {}};
    }
    default: {
        const ReportDefinition d = ReportBench::entryOfMenu(QStringLiteral("N_SaleDetail")).define();
        return {"sales detail report, one year",
                d.statement(ReportBench::valuesOf(ReportBench::periodOf(d)), db, benchAdministrator()), {}, {}};
    }
    }
}

// Every cell of a screenful from row first on, as a view paints them.
void paintRows(const QueryModel &model, int first)
{
    for (int row = first; row < qMin(model.rowCount(), first + kScreenRows); ++row) {
        for (int column = 0; column < model.columnCount(); ++column)
            benchmark::DoNotOptimize(model.data(model.index(row, column)));
    }
}

// The grid's model: first screenful (the manual time), then the count and sums as they arrive
// (counter totals_ms, from the start); range(1) = 1 also jumps to the last screenful (the manual
// time then runs to it).
void BM_ListFirstRows(benchmark::State &state)
{
    Database &db = listDatabase();
    const ListStatement list = listOf(int(state.range(0)), db);
    qint64 rows = 0;
    double totalsSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QueryModel model(db);
        model.setTotalsApart(true);
        model.setSumFields(list.sums);
        if (!list.sortField.isEmpty())
            model.setSort(list.sortField, Qt::DescendingOrder);
        model.setQuery(list.sql.sql, list.sql.params, list.firstRows.sql, list.firstRows.params);
        paintRows(model, 0);
        const double firstScreen = double(clock.nsecsElapsed()) / 1e9;
        if (model.totalsPending()) {
            QEventLoop loop;
            QObject::connect(&model, &QueryModel::totalsReady, &loop, &QEventLoop::quit);
            loop.exec();
        }
        rows = model.totalRowCount();
        benchmark::DoNotOptimize(model.sums(list.sums));
        totalsSeconds += double(clock.nsecsElapsed()) / 1e9;
        if (state.range(1) == 1)
            paintRows(model, model.rowCount() - kScreenRows);
        state.SetIterationTime(state.range(1) == 1 ? double(clock.nsecsElapsed()) / 1e9 : firstScreen);
    }
    state.SetLabel(QStringLiteral("%1%2").arg(QLatin1String(list.name), state.range(1) ? QStringLiteral(", then the end") : QString()).toStdString());
    state.counters["rows"] = double(rows);
    state.counters["totals_ms"] = benchmark::Counter(totalsSeconds * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ListFirstRows)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->UseManualTime()->Unit(benchmark::kMillisecond);

// For comparison, the whole result received at once (the grid's former reading on PostgreSQL):
// statement run, every row received, the first screenful read, the footer's sums apart.
void BM_ListWholeResult(benchmark::State &state)
{
    Database &db = listDatabase();
    const ListStatement list = listOf(int(state.range(0)), db);
    const QString sql = list.sortField.isEmpty() ? list.sql.sql
                                                 : QStringLiteral("SELECT * FROM (") + list.sql.sql
                                                       + QStringLiteral(") q ORDER BY ") + list.sortField + QStringLiteral(" DESC");
    for (auto _ : state) {
        QSqlQuery query = db.exec(sql, list.sql.params, false);
        const int width = query.record().count();
        for (int row = 0; row < kScreenRows && query.next(); ++row) {
            for (int column = 0; column < width; ++column)
                benchmark::DoNotOptimize(query.value(column));
        }
        if (!list.sums.isEmpty())
            benchmark::DoNotOptimize(db.scalar(QStringLiteral("SELECT SUM(") + list.sums.join(QStringLiteral("), SUM("))
                                               + QStringLiteral(") FROM (") + list.sql.sql + QStringLiteral(") q"),
                                               list.sql.params));
    }
    state.SetLabel(list.name);
}
BENCHMARK(BM_ListWholeResult)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
