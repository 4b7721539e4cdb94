#pragma once
#include "BoundSql.h"
#include <QList>
#include <QString>
#include <functional>

class Database;
struct Session;
struct ReportFilterValues;

// The chart a report screen shows beside its grid. Ranking: horizontal bars of the report's
// first rows by money; daily: a bar per day of the chosen month; income and expenditure: two bars
// per row of the report (valueField and expenditureField) with the net as a total in the title.
enum class ChartKind { Ranking, Daily, IncomeExpenditure };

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
    // IncomeExpenditure: the field of the second bar of each row.
    QString expenditureField = {};

    static constexpr int kRankingBars = 20;
};

struct ChartPoint
{
    QString label;
    double value = 0;
    double expenditure = 0;    // IncomeExpenditure: the second bar
    bool operator==(const ChartPoint &o) const { return label == o.label && value == o.value && expenditure == o.expenditure; }
};
