#pragma once
#include "BoundSql.h"
#include "BuiltinLayouts.h"
#include "ReportChart.h"
#include "ReportLayoutStore.h"
#include "ReportLookups.h"
#include "TableExport.h"
#include "reference/PartnerKinds.h"
#include <QDate>
#include <QHash>
#include <QVariant>
#include <functional>
#include <optional>

class Database;
class Ini;
struct Session;

// What a report screen asks for, declared once; the shared report screen builds its panel,
// grid, print and export from it.
enum class FilterKind { Date, Text, YearMonth, Lookup, Choice, Partner };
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
    ReportLookup lookup = ReportLookup::Storage;    // Lookup: where the entries come from
    QList<LookupItem> choices = {};  // Choice: the fixed entries, the first one chosen at first
    PartnerKind partnerKind = PartnerKind::Customer;    // Partner: whom the picker lists
    QString initialText = {};        // Text: what the box holds at first
    QString settingKey = {};         // Text: a key of section System that replaces initialText


    static ReportFilter date(const QString &name, const QString &caption, DateDefault value,
                             const QString &requiredMessage = {})
    {
        return {name, caption, FilterKind::Date, value, requiredMessage};
    }
    // The daily screens' one date: today, refused when emptied.
    static ReportFilter reportDate(const QString &name)
    {
        return date(name, QStringLiteral("报表日期"), DateDefault::Today, QStringLiteral("请选择报表日期!"));
    }
    static ReportFilter text(const QString &name, const QString &caption)
    {
        return {name, caption, FilterKind::Text, DateDefault::Empty, {}};
    }
    // Year (2006 … this year) and month boxes, this month chosen; the value is the month's first day.
    static ReportFilter yearMonth(const QString &name)
    {
        return {name, QStringLiteral("报表年份"), FilterKind::YearMonth, DateDefault::Today, {}};
    }
    // A drop-down of a look-up with a blank first entry; the value is the chosen key (0 = blank).
    static ReportFilter lookupList(const QString &name, const QString &caption, ReportLookup lookup)
    {
        ReportFilter f{name, caption, FilterKind::Lookup, DateDefault::Empty, {}};
        f.lookup = lookup;
        return f;
    }
    // The storages the user may see.
    static ReportFilter storage(const QString &name, const QString &caption)
    {
        return lookupList(name, caption, ReportLookup::Storage);
    }
    // A drop-down of fixed entries; the value is the chosen entry's key text.
    static ReportFilter choice(const QString &name, const QString &caption, const QList<LookupItem> &items)
    {
        ReportFilter f{name, caption, FilterKind::Choice, DateDefault::Empty, {}};
        f.choices = items;
        return f;
    }
    // The partner picker (the partner window with its search); the value is the CustomerID (0 = none).
    static ReportFilter partner(const QString &name, const QString &caption, PartnerKind kind)
    {
        ReportFilter f{name, caption, FilterKind::Partner, DateDefault::Empty, {}};
        f.partnerKind = kind;
        return f;
    }
};

// The values of the panel by control name: QDate (invalid = empty; a year + month gives the
// month's first day), QString (text, fixed-list key), or int key (look-ups, partner; 0 = blank).
struct ReportFilterValues
{
    QHash<QString, QVariant> values;
    QDate date(const QString &name) const { return values.value(name).toDate(); }
    QString text(const QString &name) const { return values.value(name).toString().trimmed(); }
    int key(const QString &name) const { return qMax(0, values.value(name).toInt()); }
    int storageId(const QString &name) const { return key(name); }
    // A year + month filter's last day (invalid when empty).
    QDate monthEnd(const QString &name) const { return date(name).addMonths(1).addDays(-1); }
    // "2026年03月" of a year + month filter.
    QString monthText(const QString &name) const { return date(name).toString(QStringLiteral("yyyy年MM月")); }
};

// A master row's values by field name.
using ReportRow = QHash<QString, QVariant>;

struct ReportGridColumn
{
    QString field;
    QString caption;
    bool hidden = false;
    std::optional<FieldFormat> format = {};    // for names the usual rules give none (TotalMoney)
};

// The lower grid of a master/detail report, reloaded with the selected master row's key.
struct ReportDetailGrid
{
    QString keyField;                 // the master row's field passed as the key
    // The lines of one key, with the values the master rows were read with; every value bound.
    std::function<BoundSql(const QVariant &key, const ReportFilterValues &, Database &, const Session &)> statement;
    QList<ReportGridColumn> columns;
    QStringList footerSums;
    QString footerCaptionField;       // shows "合计："
    QString caption = {};             // the heading above the lower grid, if any
};

struct ReportDefinition;

// A tool-bar command (and optionally the double click) opening another report, modal, with
// filter values taken from the selected row; those filters are fixed in the opened report.
struct ReportDrill
{
    QString name;                     // the action's objectName
    QString caption;                  // its text with its letter
    bool onDoubleClick = false;
    std::function<ReportDefinition()> target;
    std::function<ReportFilterValues(const ReportRow &row, const ReportFilterValues &searched)> values;

    // Filter name -> the selected row's field; carried: filters passed on with the values searched.
    static ReportDrill fromRow(const QString &name, const QString &caption, std::function<ReportDefinition()> target,
                               const QHash<QString, QString> &filterFromField, const QStringList &carried = {});
};

// A text of a group's row when the grid is grouped: %1 is the group's row count (no field) or
// the group's sum of field, in the field's format.
struct ReportGroupText
{
    QString field;
    QString text;
};

struct ReportDefinition
{
    QString formName;                 // objectName of the screen; grid layout file prefix
    QString caption;
    QString runCaption = QStringLiteral("汇总(&F)");
    QString printTitle;               // the built-in layout's title; empty: the caption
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
    QList<ColumnBand> columnBands;    // captions over runs of columns, in the grid and the built-in print

    // Commands and behaviour of the family table.
    bool hasPrint = true;
    bool hasExport = true;
    bool hasDesign = true;            // 报表设计 also needs a print pair
    bool searchOnShow = true;
    bool focusEmptyDate = false;      // on showing, the first empty date takes the focus
    // Not empty: the screen runs the statement apart from the window behind a progress window with
    // this caption and tip; its 取消 stops the statement and nothing of a stopped search shows.
    QString progressTitle;
    QString progressTip;
    // Not empty: a saved grid layout that does not name this field is from an older set of columns
    // and is dropped when the screen opens.
    QString layoutRequiredField;

    // Not empty: a hidden field whose value tones the row's text (see RowTone).
    QString rowToneField;

    std::optional<ReportDetailGrid> detailGrid;
    QList<ReportGroupText> groupTexts;    // none: the group's caption, value and row count
    QList<ReportDrill> drills;
    std::optional<ReportChart> chart;

    // The chart's bars for the panel's values, from the database: a ranking's first rows of the
    // report's statement by money, then name; a month's days, every day with its money (0 when
    // nothing). Empty without a chart. Throws DbError.
    QList<ChartPoint> chartPoints(const ReportFilterValues &values, Database &db, const Session &session) const;

    // The first required filter left empty gives its message; empty when the search may run.
    QString missingInput(const ReportFilterValues &values) const;
    // The built-in layout of this report.
    ReportLayout builtinLayout() const
    {
        return TabularLayout(printTitle.isEmpty() ? caption : printTitle, printColumns, orientation, columnBands);
    }
    // The export list; without one declared, the row number and the shown grid columns.
    QList<ExportColumn> exportList() const;
    // Filters tied to a setting start with the workstation's value of it.
    ReportDefinition withSettings(const Ini &ini) const;
};

// The values of a definition's rowToneField.
enum class RowTone { Normal = 0, Warning = 1, Alert = 2 };

// Screens whose row numbers and goods names the print and export take care of.
inline const QString kReportRowNumber = QStringLiteral("RecID");
