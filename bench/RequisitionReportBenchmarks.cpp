#include "BenchDatabase.h"
#include "ReportBench.h"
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

// The floor: the bare read every such report pays, the kind's lines of the period with their
// bills, summed in one statement.
BoundSql floorSql(const ReportDefinition &d, const ReportBench::Period &p)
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

// A report's statement for its period opened as its screen opens it, after its floor.
void BM_RequisitionReportFirstRows(benchmark::State &state)
{
    const ReportEntry &entry = ReportBench::entryOfMenu(entries().at(state.range(0)));
    const ReportDefinition d = entry.define();
    ReportBench::timeFirstRowsAgainstFloor(state, BenchDatabase::instance(), entry, floorSql(d, ReportBench::periodOf(d)));
}
BENCHMARK(BM_RequisitionReportFirstRows)->DenseRange(0, 9)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
