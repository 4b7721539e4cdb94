#include "BenchDatabase.h"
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

// 出入库汇总表 for the year over all goods: the one grouped statement, read to its end.
void BM_MovementSummaryYear(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    const BoundSql sql = MovementReports::summary().statement(year(), db, benchAdministrator());
    for (auto _ : state)
        state.counters["goods"] = double(readAll(db, sql));
}
BENCHMARK(BM_MovementSummaryYear)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same ledger rows summed per goods with nothing else.
void BM_MovementSummaryYearFloor(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    const BoundSql sql{QStringLiteral("SELECT GoodsID, SUM(Amount) FROM StockHistory WHERE OperDate < ? GROUP BY GoodsID"),
                       {Database::dateParam(kYearEnd.addDays(1))}};
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(db, sql));
}
BENCHMARK(BM_MovementSummaryYearFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// The line screens and 财务分析 for the year as the screens open them: the grid's first block.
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
    timeListQuery(state, db, d.statement(values, db, benchAdministrator()));
}
BENCHMARK(BM_MovementScreenFirstRows)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of the line screens: the year's stock-in and stock-out lines by date, first block,
// without names.
void BM_MovementLinesFloor(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    const QVariant from = Database::dateParam(kYearStart);
    const QVariant to = Database::dateParam(kYearEnd.addDays(1));
    const BoundSql sql{QStringLiteral("SELECT * FROM (SELECT E.StockDate, A.Amount, A.DetailID FROM StockDetail A "
                                      "JOIN StockBill E ON A.StockBillID = E.StockBillID WHERE E.StockDate >= ? AND E.StockDate < ? "
                                      "UNION ALL SELECT E.ShipmentDate, A.Amount, A.DetailID FROM ShipmentDetail A "
                                      "JOIN ShipmentBill E ON A.ShipmentBillID = E.ShipmentBillID "
                                      "WHERE E.ShipmentDate >= ? AND E.ShipmentDate < ?) T ORDER BY 1, 3"),
                       {from, to, from, to}};
    timeListQuery(state, db, sql);
}
BENCHMARK(BM_MovementLinesFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// 出入库流水 of the year written to a workbook the way the command line exports it, and its
// floor: the same rows read to their end.
void BM_AllMovementsYearXlsx(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    QTemporaryDir dir;
    const ReportDefinition d = MovementReports::allMovements();
    for (auto _ : state) {
        const ReportFileResult result = writeReportFile(db, benchAdministrator(), d, year(), ReportFileFormat::Xlsx,
                                                        dir.filePath(QStringLiteral("flows.xlsx")));
        benchmark::DoNotOptimize(result);
    }
    state.counters["rows"] = double(readAll(db, d.statement(year(), db, benchAdministrator())));
}
BENCHMARK(BM_AllMovementsYearXlsx)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_AllMovementsYearRead(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    const BoundSql sql = MovementReports::allMovements().statement(year(), db, benchAdministrator());
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(db, sql));
}
BENCHMARK(BM_AllMovementsYearRead)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
