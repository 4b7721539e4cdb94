#pragma once
#include "ReportDefinition.h"
#include "data/Lookups.h"
#include <QHash>
#include <functional>
#include <QStringList>

// The command line's names of a report's filters. Every filter can be given as
// "--filter NAME=VALUE" (NAME: its caption or its control name); the usual ones also have an
// option of their own: the only date "--date", two dates "--from"/"--to", the keyword (or only
// text box) "--keyword", a serial number box "--serial", the storage "--storage".
struct ReportOption
{
    QString option;         // empty: only through --filter
    ReportFilter filter;
};

QList<ReportOption> reportOptions(const ReportDefinition &definition);

// "--from YYYY-MM-DD  (开始日期)", "--filter 客户名称=文字" … for the list of reports.
QString describeOption(const ReportOption &option);

// The entries a drop-down filter offers the user (storages: those the user may use).
using ReportEntries = std::function<QList<LookupItem>(const ReportFilter &)>;

// The filter values from the arguments; filters not given keep the screen's defaults, an empty
// value leaves that filter out. Drop-down filters are given by an entry's text (or key). Throws
// DbError naming the valid options, filters, entries or the date format when an argument is
// not one of them.
ReportFilterValues parseReportArguments(const ReportDefinition &definition, const QStringList &args,
                                        const ReportEntries &entries, const QDate &today);
