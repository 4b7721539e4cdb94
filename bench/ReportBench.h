#pragma once
#include "data/Database.h"
#include "reports/BoundSql.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportRegistry.h"
#include <QDate>

namespace benchmark { class State; }

// What the report benchmarks share: the period a screen is searched over and the timing of its
// first rows against a floor in the same iterations.
namespace ReportBench {

// The demo's last full year; a monthly screen its last month, a daily one a day of it.
struct Period
{
    QDate from;
    QDate to;
};
Period periodOf(const ReportDefinition &definition);
// The filter values of every kind of period filter set to the period.
ReportFilterValues valuesOf(const Period &period);

// The registry's entry of a menu entry (objectName).
const ReportEntry &entryOfMenu(const QString &menuEntry);

// Per iteration: the floor statement run and its first row read, then the report's statement
// opened as its screen opens it (a grid model, first block fetched). Counters: first_rows,
// floor_lines (the floor's first value), floor_ms, x_floor.
void timeFirstRowsAgainstFloor(benchmark::State &state, Database &db, const ReportEntry &entry, const BoundSql &floor);

}
