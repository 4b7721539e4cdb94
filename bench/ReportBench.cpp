/*
 * Times one report's first rows behind a query model against a floor statement, both measured in
 * the same iteration and compared through FloorRatio. periodOf and valuesOf choose the filter
 * dates from the definition, and entryOfMenu finds the registry entry to run.
 */
#include "ReportBench.h"
#include "BenchDatabase.h"
#include "FloorRatio.h"
#include "access/Session.h"
#include "data/QueryModel.h"
#include <stdexcept>

namespace ReportBench {

// The first filter that is a year-month picker or carries the report-date message decides:
// December 2025, or the single day 15 December 2025; otherwise the whole of 2025.
Period periodOf(const ReportDefinition &definition)
{
    for (const ReportFilter &f : definition.filters) {
        if (f.kind == FilterKind::YearMonth)
            return {QDate(2025, 12, 1), QDate(2025, 12, 31)};
        if (f.requiredMessage == QStringLiteral("请选择报表日期!"))
            return {QDate(2025, 12, 15), QDate(2025, 12, 15)};
    }
    return {QDate(2025, 1, 1), QDate(2025, 12, 31)};
}

ReportFilterValues valuesOf(const Period &period)
{
    // Every date key is set, so one value set serves any definition.
    ReportFilterValues v;
    v.values[QStringLiteral("Edt_StartDate")] = period.from;
    v.values[QStringLiteral("Edt_EndDate")] = period.to;
    v.values[QStringLiteral("Edt_ReportDate")] = period.from;
    v.values[QStringLiteral("Cmb_Month")] = period.from;
    return v;
}

const ReportEntry &entryOfMenu(const QString &menuEntry)
{
    for (const ReportEntry &entry : ReportRegistry::entries()) {
        if (entry.menuEntry == menuEntry)
            return entry;
    }
    // Throws, since a reference must refer to some entry.
    throw std::logic_error("report missing from the registry");
}

void timeFirstRowsAgainstFloor(benchmark::State &state, Database &db, const ReportEntry &entry, const BoundSql &floor)
{
    const ReportDefinition d = entry.define();
    const ReportFilterValues values = valuesOf(periodOf(d));
    FloorRatio ratio;
    int rows = 0;
    qint64 lines = 0;
    for (auto _ : state) {
        Stopwatch bare;
        QSqlQuery q = db.exec(floor.sql, floor.params);
        q.next();
        // The floor must return at least one row; its first column is kept as the line count.
        lines = q.value(0).toLongLong();
        ratio.floor(lapOf(bare));

        Stopwatch watch;
        QueryModel model(db);
        // Building the statement inside the watch counts its cost in the measured lap.
        const BoundSql sql = d.statement(values, db, benchAdministrator());
        model.setQuery(sql.sql, sql.params);
        rows = model.rowCount();
        ratio.measured(state, lapOf(watch));
    }
    ratio.report(state);
    state.counters["floor_lines"] = double(lines);
    state.counters["first_rows"] = rows;
    state.SetLabel(entry.name.toStdString());
}

}
