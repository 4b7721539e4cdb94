#include "BenchDatabase.h"
#include "FloorRatio.h"
#include "ReportBench.h"
#include "access/Session.h"
#include "data/DbError.h"
#include "data/QueryModel.h"
#include "data/Schema.h"
#include "reports/ReportRegistry.h"
#include "reports/ReportSql.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <sys/resource.h>

// The sales and purchase report screens on the 1,000,000-row database, each against the least
// any report of its rows must do: one aggregate over the same document lines of the same period.
namespace {

const QDate YearStart(2025, 1, 1);
const QDate YearEnd(2025, 12, 31);

bool isPurchase(const ReportDefinition &d)
{
    return d.formName.startsWith(QLatin1String("TFm_ReportStock")) || d.formName == QLatin1String("TFm_ReportProviderTop");
}

// The floor: the period's lines of the kind the screen reports, counted and summed.
BoundSql floorSql(const ReportDefinition &d)
{
    const ReportBench::Period period = ReportBench::periodOf(d);
    BoundSql sql;
    sql.append(isPurchase(d) ? QStringLiteral("SELECT COUNT(*), SUM(A.Amount), SUM(A.Amount * A.UnitPrice) FROM StockDetail A "
                                              "JOIN StockBill B ON A.StockBillID = B.StockBillID WHERE B.StockTypeID = 1")
                             : QStringLiteral("SELECT COUNT(*), SUM(A.Amount), SUM(A.Amount * A.UnitPrice) FROM ShipmentDetail A "
                                              "JOIN ShipmentBill B ON A.ShipmentBillID = B.ShipmentBillID "
                                              "WHERE B.ShipmentTypeID = 2"));
    ReportSql::appendDateRange(sql, isPurchase(d) ? QStringLiteral("B.StockDate") : QStringLiteral("B.ShipmentDate"),
                               period.from, period.to);
    return sql;
}

// A screen's search as the grid shows it (first block in the model) against its floor.
void BM_TradeReportFirstRows(benchmark::State &state)
{
    static const QStringList menu{QStringLiteral("N25"), QStringLiteral("N41"), QStringLiteral("N23"),
                                  QStringLiteral("M_SaleTop"), QStringLiteral("M_DayReport"), QStringLiteral("N_MonthReport"),
                                  QStringLiteral("N_SaleCol"), QStringLiteral("N_SaleDetail"), QStringLiteral("N_GoodsSaleTop"),
                                  QStringLiteral("N6")};
    const ReportEntry &entry = ReportBench::entryOfMenu(menu.at(state.range(0)));
    ReportBench::timeFirstRowsAgainstFloor(state, BenchDatabase::instance(), entry, floorSql(entry.define()));
}
BENCHMARK(BM_TradeReportFirstRows)->DenseRange(0, 9)->UseManualTime()->Unit(benchmark::kMillisecond);

// The summaries' lower grid switching to another goods: the busiest goods's lines of the year,
// against the same lines read bare by goods.
void BM_TradeSummaryLowerGrid(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    const QString name = state.range(0) == 0 ? QStringLiteral("采购汇总表") : QStringLiteral("销售汇总表");
    const ReportDefinition d = ReportRegistry::find(name)->define();
    const ReportFilterValues values = ReportBench::valuesOf(ReportBench::periodOf(d));
    const int goods = BenchDatabase::busiestGoods();
    state.SetLabel(name.toStdString());
    const QString bare = state.range(0) == 0
                             ? QStringLiteral("SELECT A.* FROM StockDetail A JOIN StockBill B ON A.StockBillID = B.StockBillID "
                                              "WHERE A.GoodsID = ? AND B.StockTypeID = 1 AND B.StockDate >= ? AND B.StockDate < ?")
                             : QStringLiteral("SELECT A.* FROM ShipmentDetail A JOIN ShipmentBill B ON A.ShipmentBillID = B.ShipmentBillID "
                                              "WHERE A.GoodsID = ? AND B.ShipmentTypeID = 2 AND B.ShipmentDate >= ? AND B.ShipmentDate < ?");
    FloorRatio ratio;
    int rows = 0;
    for (auto _ : state) {
        Stopwatch floorWatch;
        QSqlQuery q = db.exec(bare, {goods, Database::dateParam(YearStart), Database::dateParam(YearEnd.addDays(1))});
        while (q.next())
            benchmark::DoNotOptimize(q.value(0));
        ratio.floor(lapOf(floorWatch));
        Stopwatch watch;
        QueryModel model(db);
        const BoundSql sql = d.detailGrid->statement(goods, values, db, benchAdministrator());
        model.setQuery(sql.sql, sql.params);
        rows = model.rowCount();
        ratio.measured(state, lapOf(watch));
    }
    ratio.report(state);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_TradeSummaryLowerGrid)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A year of about 200,000 sales lines for the command line's export (115,000 documents in 2021),
// made once by the command line's own demo generator and kept beside the large database.
QString salesYearHome()
{
    const QString home = QFileInfo(BenchDatabase::path()).absolutePath() + QStringLiteral("/sales-year");
    if (QFileInfo::exists(home + QStringLiteral("/Tessary.db")))
        return home;
    QDir().mkpath(home);
    QProcess demo;
    demo.setProcessChannelMode(QProcess::ForwardedChannels);
    demo.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tessary-admin"),
               {QStringLiteral("--home"), home, QStringLiteral("demo"), QStringLiteral("--goods"), QStringLiteral("20000"),
                QStringLiteral("--storages"), QStringLiteral("10"), QStringLiteral("--bills"), QStringLiteral("115000"),
                QStringLiteral("--days"), QStringLiteral("365")});
    demo.waitForFinished(-1);
    if (demo.exitCode() != 0)
        throw DbError(QStringLiteral("演示数据生成失败"));
    return home;
}

// Processor time of the waited-for child processes so far.
double childCpuMs()
{
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    return double(children.ru_utime.tv_sec + children.ru_stime.tv_sec) * 1e3 +
           double(children.ru_utime.tv_usec + children.ru_stime.tv_usec) / 1e3;
}

// `tessary-admin report 销售明细表 --from … --to … --xlsx` over the whole year, as a separate
// process (its peak memory from the kernel), against the bare statement read to its end in
// this process.
void BM_ReportCommandSalesDetailXlsx(benchmark::State &state)
{
    const QString home = salesYearHome();
    Database db(DbConfig::sqlite(home + QStringLiteral("/Tessary.db")));
    db.open();
    Schema::upgrade(db);
    ReportFilterValues year;
    year.values[QStringLiteral("Edt_StartDate")] = QDate(2021, 1, 1);
    year.values[QStringLiteral("Edt_EndDate")] = QDate(2021, 12, 31);
    const BoundSql sql = ReportRegistry::find(QStringLiteral("销售明细表"))->define().statement(year, db, benchAdministrator());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("销售明细表.xlsx"));
    FloorRatio ratio;
    qint64 lines = 0;
    double childCpu = 0;
    for (auto _ : state) {
        Stopwatch floorWatch;
        QSqlQuery q = db.exec(sql.sql, sql.params);
        const int columns = q.record().count();
        lines = 0;
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++lines;
        }
        q.finish();
        ratio.floor(lapOf(floorWatch));

        const double childCpuBefore = childCpuMs();
        Stopwatch watch;
        QProcess report;
        report.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        report.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tessary-admin"),
                     {QStringLiteral("--home"), home, QStringLiteral("report"), QStringLiteral("销售明细表"),
                      QStringLiteral("--from"), QStringLiteral("2021-01-01"), QStringLiteral("--to"),
                      QStringLiteral("2021-12-31"), QStringLiteral("--xlsx"), file});
        report.waitForFinished(-1);
        ratio.measured(state, lapOf(watch));
        childCpu += childCpuMs() - childCpuBefore;
        if (report.exitCode() != 0)
            state.SkipWithError("tessary-admin report failed");
    }
    ratio.report(state);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    state.counters["lines"] = double(lines);
    state.counters["child_cpu_ms"] = benchmark::Counter(childCpu, benchmark::Counter::kAvgIterations);
    state.counters["file_mb"] = double(QFileInfo(file).size()) / (1024 * 1024);
    state.counters["child_peak_rss_mb"] = double(children.ru_maxrss) / 1024;    // the largest child so far
}
BENCHMARK(BM_ReportCommandSalesDetailXlsx)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
