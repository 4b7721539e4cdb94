#pragma once
#include "BoundSql.h"
#include <QList>
#include <QString>
#include <functional>

class Database;
struct Session;
struct ReportFilterValues;

// The chart a report screen shows beside its grid. Ranking: horizontal bars of the report's
// first rows by money; daily: a bar per day of the chosen month.
enum class ChartKind { Ranking, Daily };

struct ReportChart
{
    ChartKind kind = ChartKind::Ranking;
    QString title;
    QString valueCaption;             // the value axis, e.g. 销售金额
    // Ranking: the fields of the report's own rows naming a bar and giving its money; the
    // second label serves when the user may not see goods names.
    QString labelField;
    QString valueField;
    QString hiddenNameLabelField = {};
    // Daily: the year + month filter, and the money per day of that month (fields Day, Money).
    QString monthFilter = {};
    std::function<BoundSql(const ReportFilterValues &, Database &, const Session &)> statement = {};

    static constexpr int kRankingBars = 20;
};

struct ChartPoint
{
    QString label;
    double value = 0;
    bool operator==(const ChartPoint &o) const { return label == o.label && value == o.value; }
};
