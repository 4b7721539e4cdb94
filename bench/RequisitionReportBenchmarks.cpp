#include "BenchDatabase.h"
#include "FloorRatio.h"
#include "access/Session.h"
#include "data/QueryModel.h"
#include "reports/ReportRegistry.h"
#include "reports/ReportSql.h"
#include <benchmark/benchmark.h>

namespace {

// The requisition and production screens, by their menu entries.
const QStringList &entries()
{
    static const QStringList list{QStringLiteral("N26"), QStringLiteral("N29"), QStringLiteral("N22"),
                                  QStringLiteral("N30"), QStringLiteral("N33"), QStringLiteral("N34"),
                                  QStringLiteral("N21"), QStringLiteral("N36"), QStringLiteral("N_DeptUserProductCol"),
                                  QStringLiteral("N37")};
    return list;
}

const ReportEntry &entryAt(qsizetype index)
{
    for (const ReportEntry &entry : ReportRegistry::entries()) {
        if (entry.menuEntry == entries().at(index))
            return entry;
    }
    throw std::logic_error("report missing from the registry");
}

// The last year of the demo data; the monthly screen its last month, the daily one a day of it.
struct Period
{
    QDate from;
    QDate to;
};

Period periodOf(const ReportDefinition &d)
{
    for (const ReportFilter &f : d.filters) {
        if (f.kind == FilterKind::YearMonth)
            return {QDate(2025, 12, 1), QDate(2025, 12, 31)};
        if (f.requiredMessage == QStringLiteral("请选择报表日期!"))
            return {QDate(2025, 12, 15), QDate(2025, 12, 15)};
    }
    return {QDate(2025, 1, 1), QDate(2025, 12, 31)};
}

ReportFilterValues valuesOf(const Period &p)
{
    ReportFilterValues v;
    v.values[QStringLiteral("Edt_StartDate")] = p.from;
    v.values[QStringLiteral("Edt_EndDate")] = p.to;
    v.values[QStringLiteral("Edt_ReportDate")] = p.from;
    v.values[QStringLiteral("Cmb_Month")] = p.from;
    return v;
}

// The floor: the bare read every such report pays, the kind's lines of the period with their
// bills, summed in one statement.
BoundSql floorSql(const ReportDefinition &d, const Period &p)
{
    const bool production = d.formName.startsWith(QStringLiteral("TFm_ReportProduce"));
    BoundSql sql;
    sql.append(production ? QStringLiteral("SELECT COUNT(*), SUM(A.Amount * A.UnitPrice) FROM StockDetail A "
                                           "JOIN StockBill B ON A.StockBillID = B.StockBillID WHERE B.StockTypeID = 3")
                          : QStringLiteral("SELECT COUNT(*), SUM(A.Amount * A.UnitPrice) FROM ShipmentDetail A "
                                           "JOIN ShipmentBill B ON A.ShipmentBillID = B.ShipmentBillID "
                                           "WHERE B.ShipmentTypeID = 3"));
    ReportSql::appendDateRange(sql, production ? QStringLiteral("B.StockDate") : QStringLiteral("B.ShipmentDate"), p.from,
                               p.to);
    return sql;
}

// A report's statement for its period opened as its screen opens it (the grid's model, first
// block fetched), timed after its floor in every iteration.
void BM_RequisitionReportFirstRows(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    const ReportEntry &entry = entryAt(state.range(0));
    const ReportDefinition d = entry.define();
    const Period period = periodOf(d);
    const ReportFilterValues values = valuesOf(period);
    const BoundSql floor = floorSql(d, period);
    FloorRatio ratio;
    int rows = 0;
    qint64 lines = 0;
    for (auto _ : state) {
        Stopwatch bare;
        QSqlQuery q = db.exec(floor.sql, floor.params);
        q.next();
        lines = q.value(0).toLongLong();
        ratio.floor(lapOf(bare));

        Stopwatch watch;
        QueryModel model(db);
        const BoundSql sql = d.statement(values, db, benchAdministrator());
        model.setQuery(sql.sql, sql.params);
        rows = model.rowCount();
        ratio.measured(state, lapOf(watch));
    }
    ratio.report(state);
    state.counters["lines"] = double(lines);
    state.counters["first_rows"] = rows;
    state.SetLabel(entry.name.toStdString());
}
BENCHMARK(BM_RequisitionReportFirstRows)->DenseRange(0, 9)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
