#pragma once
#include "BoundSql.h"
#include "BuiltinLayouts.h"
#include "ReportLayoutStore.h"
#include "TableExport.h"
#include <QDate>
#include <QHash>
#include <QVariant>
#include <functional>
#include <optional>

class Database;
struct Session;

// What a report screen asks for, declared once; the shared report screen builds its panel,
// grid, print and export from it.
enum class FilterKind { Date, Text, Storage };
enum class DateDefault { Empty, Today, MonthStart };
// The date a date filter starts with; invalid for Empty.
QDate defaultDate(DateDefault value, const QDate &today);

struct ReportFilter
{
    QString name;                    // the control's objectName
    QString caption;
    FilterKind kind = FilterKind::Text;
    DateDefault dateDefault = DateDefault::Empty;
    QString requiredMessage;         // not empty: the search refuses an empty value with it

    static ReportFilter date(const QString &name, const QString &caption, DateDefault value,
                             const QString &requiredMessage = {})
    {
        return {name, caption, FilterKind::Date, value, requiredMessage};
    }
    static ReportFilter text(const QString &name, const QString &caption)
    {
        return {name, caption, FilterKind::Text, DateDefault::Empty, {}};
    }
    static ReportFilter storage(const QString &name, const QString &caption)
    {
        return {name, caption, FilterKind::Storage, DateDefault::Empty, {}};
    }
};

// The values of the panel by control name: QDate (invalid = empty), QString, or int storage id (0 = blank).
struct ReportFilterValues
{
    QHash<QString, QVariant> values;
    QDate date(const QString &name) const { return values.value(name).toDate(); }
    QString text(const QString &name) const { return values.value(name).toString().trimmed(); }
    int storageId(const QString &name) const { return values.value(name).toInt(); }
};

struct ReportGridColumn
{
    QString field;
    QString caption;
    bool hidden = false;
    std::optional<FieldFormat> format = {};    // for names the usual rules give none (TotalMoney)
};

struct ReportDefinition
{
    QString formName;                 // objectName of the screen; grid layout file prefix
    QString caption;
    QString runCaption = QStringLiteral("汇总(&F)");
    ReportPair pair;                  // {0, 0}: the built-in layout only
    QList<ReportFilter> filters;
    // The statement for the panel's values; every value bound.
    std::function<BoundSql(const ReportFilterValues &, Database &, const Session &)> statement;
    QList<ReportGridColumn> columns;
    QStringList footerSums;
    QString footerCaptionField;       // shows "合计："
    QList<ExportColumn> exportColumns;    // "RecId" is the row number
    QString exportFileName;
    QList<ReportColumn> printColumns;     // the built-in layout's columns; "RecID" is the row number
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // The subtitle of the print from the panel's values.
    std::function<QString(const ReportFilterValues &)> subtitle;

    // The first required filter left empty gives its message; empty when the search may run.
    QString missingInput(const ReportFilterValues &values) const;
    // The built-in layout of this report.
    ReportLayout builtinLayout() const { return TabularLayout(caption, printColumns, orientation); }
};

// Screens whose row numbers and goods names the print and export take care of.
inline const QString kReportRowNumber = QStringLiteral("RecID");
