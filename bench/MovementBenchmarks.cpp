#include "BenchDatabase.h"
#include "FloorRatio.h"
#include "access/Session.h"
#include "data/QueryModel.h"
#include "reports/MoneyReports.h"
#include "reports/MovementReports.h"
#include "reports/ReportOutput.h"
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// The stock movement and money reports over the last whole year of the demo data (2025), each
// beside the bare statement over the same rows, measured in the same run.
namespace {

const QDate kYearStart(2025, 1, 1);
const QDate kYearEnd(2025, 12, 31);

ReportFilterValues year()
{
    ReportFilterValues v;
    v.values[QStringLiteral("Edt_StartDate")] = kYearStart;
    v.values[QStringLiteral("Edt_EndDate")] = kYearEnd;
    return v;
}

qint64 readAll(Database &db, const BoundSql &sql)
{
    QSqlQuery q = db.exec(sql.sql, sql.params);
    qint64 rows = 0;
    while (q.next())
        ++rows;
    return rows;
}

// 出入库汇总表 for the year over all goods: the one grouped statement read to its end, after its
// floor, the same ledger rows summed per goods with nothing else.
void BM_MovementSummaryYear(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    const BoundSql sql = MovementReports::summary().statement(year(), db, benchAdministrator());
    const BoundSql floor{QStringLiteral("SELECT GoodsID + 0, SUM(Amount) FROM StockHistory WHERE OperDate < ? GROUP BY GoodsID + 0"),
                         {Database::dateParam(kYearEnd.addDays(1))}};
    FloorRatio ratio;
    for (auto _ : state) {
        const Stopwatch bare;
        benchmark::DoNotOptimize(readAll(db, floor));
        ratio.floor(lapOf(bare));
        const Stopwatch watch;
        state.counters["goods"] = double(readAll(db, sql));
        ratio.measured(state, lapOf(watch));
    }
    ratio.report(state);
}
BENCHMARK(BM_MovementSummaryYear)->Unit(benchmark::kMillisecond)->UseManualTime();

// The before figure: the goods list, then opening, receipts and issues as three statements per
// goods (values bound, as the one-statement form replaced it).
void BM_MovementSummaryYearPerGoodsLoop(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    const QVariant from = Database::dateParam(kYearStart);
    const QVariant to = Database::dateParam(kYearEnd.addDays(1));
    const QString head = QStringLiteral("FROM StockHistory A JOIN OperType B ON A.OperTypeID = B.OperTypeID WHERE A.GoodsID = ? ");
    for (auto _ : state) {
        QList<int> goods;
        QSqlQuery list = db.exec(QStringLiteral("SELECT A.GoodsID FROM GoodsInfo A LEFT JOIN GoodsType B ON A.GoodsTypeID = B.GoodsTypeID "
                                                "LEFT JOIN GoodsUnit C ON A.GoodsUnitID = C.GoodsUnitID WHERE A.IsValid = 1 "
                                                "AND A.GoodsID IN (SELECT GoodsID FROM GoodsStock)"));
        while (list.next())
            goods << list.value(0).toInt();
        double total = 0;
        for (int id : goods) {
            QSqlQuery open = db.exec(QStringLiteral("SELECT SUM(A.Amount * B.Direct), SUM(A.Amount * B.Direct * A.Price) ") + head
                                         + QStringLiteral("AND A.OperDate < ?"),
                                     {id, from});
            QSqlQuery in = db.exec(QStringLiteral("SELECT SUM(A.Amount), SUM(A.Amount * A.Price) ") + head
                                       + QStringLiteral("AND B.Direct > 0 AND A.OperDate >= ? AND A.OperDate < ?"),
                                   {id, from, to});
            QSqlQuery out = db.exec(QStringLiteral("SELECT SUM(A.Amount), SUM(A.Amount * A.Price) ") + head
                                        + QStringLiteral("AND B.Direct < 0 AND A.OperDate >= ? AND A.OperDate < ?"),
                                    {id, from, to});
            open.next();
            in.next();
            out.next();
            total += open.value(0).toDouble() + in.value(0).toDouble() - out.value(0).toDouble();
        }
        benchmark::DoNotOptimize(total);
        state.counters["goods"] = double(goods.size());
    }
}
BENCHMARK(BM_MovementSummaryYearPerGoodsLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The floor of the screens below: the year's stock-in and stock-out lines by date, without names.
BoundSql linesFloor()
{
    const QVariant from = Database::dateParam(kYearStart);
    const QVariant to = Database::dateParam(kYearEnd.addDays(1));
    return {QStringLiteral("SELECT * FROM (SELECT E.StockDate, A.Amount, A.DetailID FROM StockDetail A "
                           "JOIN StockBill E ON A.StockBillID = E.StockBillID WHERE E.StockDate >= ? AND E.StockDate < ? "
                           "UNION ALL SELECT E.ShipmentDate, A.Amount, A.DetailID FROM ShipmentDetail A "
                           "JOIN ShipmentBill E ON A.ShipmentBillID = E.ShipmentBillID "
                           "WHERE E.ShipmentDate >= ? AND E.ShipmentDate < ?) T ORDER BY 1, 3"),
            {from, to, from, to}};
}

// The line screens and 财务分析 for the year as the screens open them (the grid's first block),
// each after the floor's first block.
void BM_MovementScreenFirstRows(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    ReportFilterValues values = year();
    ReportDefinition d;
    switch (state.range(0)) {
    case 0:
        d = MovementReports::allMovements();
        state.SetLabel("出入库流水");
        break;
    case 1:
        d = MovementReports::stockInLines();
        state.SetLabel("入库流水");
        break;
    case 2:
        d = MovementReports::stockOutLines();
        state.SetLabel("出库明细表");
        break;
    case 3:
        d = MovementReports::customerMovements();
        values.values[QStringLiteral("Edt_Customer")] =
            db.scalar(QStringLiteral("SELECT CustomerID FROM ShipmentBill WHERE ShipmentTypeID <> 3 GROUP BY CustomerID "
                                     "ORDER BY COUNT(*) DESC, CustomerID LIMIT 1"));
        state.SetLabel("客户出入库明细 (busiest customer)");
        break;
    default:
        d = MoneyReports::financialAnalysis();
        state.SetLabel("财务分析");
        break;
    }
    const BoundSql sql = d.statement(values, db, benchAdministrator());
    const BoundSql floor = linesFloor();
    FloorRatio ratio;
    for (auto _ : state) {
        const Stopwatch bare;
        {
            QueryModel model(db);
            model.setQuery(floor.sql, floor.params);
            benchmark::DoNotOptimize(model.rowCount());
        }
        ratio.floor(lapOf(bare));
        const Stopwatch watch;
        QueryModel model(db);
        model.setQuery(sql.sql, sql.params);
        benchmark::DoNotOptimize(model.rowCount());
        ratio.measured(state, lapOf(watch));
    }
    ratio.report(state);
}
BENCHMARK(BM_MovementScreenFirstRows)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseManualTime();

// 出入库流水 of the year written to a workbook the way the command line exports it, after its
// floor: the same rows read to their end.
void BM_AllMovementsYearXlsx(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    QTemporaryDir dir;
    const ReportDefinition d = MovementReports::allMovements();
    const BoundSql sql = d.statement(year(), db, benchAdministrator());
    FloorRatio ratio;
    for (auto _ : state) {
        const Stopwatch bare;
        state.counters["rows"] = double(readAll(db, sql));
        ratio.floor(lapOf(bare));
        const Stopwatch watch;
        benchmark::DoNotOptimize(writeReportFile(db, benchAdministrator(), d, year(), ReportFileFormat::Xlsx,
                                                 dir.filePath(QStringLiteral("flows.xlsx"))));
        ratio.measured(state, lapOf(watch));
    }
    ratio.report(state);
}
BENCHMARK(BM_AllMovementsYearXlsx)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
