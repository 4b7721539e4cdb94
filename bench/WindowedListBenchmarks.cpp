// Long lists as their screens open them: the time until the first screenful can be painted
// (statement run, 40 rows' cells read, the row count and the footer's sums known), and the jump to
// the last screenful.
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
};

ListStatement listOf(int which, Database &db)
{
    switch (which) {
    case 0:
        return {"stock summary", StockQueries(db, benchAdministrator()).summary(StockSummaryFilter{}), {},
                {QStringLiteral("Amount"), QStringLiteral("SaleTotalPrice")}};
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

// The grid's model: first screenful and count; range(1) = 1 also jumps to the last screenful.
void BM_ListFirstRows(benchmark::State &state)
{
    Database &db = listDatabase();
    const ListStatement list = listOf(int(state.range(0)), db);
    qint64 rows = 0;
    for (auto _ : state) {
        QueryModel model(db);
        model.setSumFields(list.sums);
        if (!list.sortField.isEmpty())
            model.setSort(list.sortField, Qt::DescendingOrder);
        model.setQuery(list.sql.sql, list.sql.params);
        paintRows(model, 0);
        rows = model.totalRowCount();
        benchmark::DoNotOptimize(model.sums(list.sums));
        if (state.range(1) == 1)
            paintRows(model, model.rowCount() - kScreenRows);
    }
    state.SetLabel(QStringLiteral("%1%2").arg(QLatin1String(list.name), state.range(1) ? QStringLiteral(", then the end") : QString()).toStdString());
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ListFirstRows)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);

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
