/*
 * Helpers that read a report definition's declarations and produce what the screen needs at run
 * time. Each works from the definition plus the values, settings or row passed in, and none of
 * them changes the definition itself.
 */
#include "ReportDefinition.h"
#include "data/Ini.h"

QDate defaultDate(DateDefault value, const QDate &today)
{
    switch (value) {
    case DateDefault::Today:
        return today;
    case DateDefault::MonthStart:
        return QDate(today.year(), today.month(), 1);
    case DateDefault::Empty:
        break;
    }
    return {};
}

QString ReportDefinition::missingInput(const ReportFilterValues &values) const
{
    for (const ReportFilter &filter : filters) {
        if (filter.requiredMessage.isEmpty())
            continue;
        const QVariant value = values.values.value(filter.name);
        // Empty depends on the kind: an invalid date, a key of 0 or less, or text that is blank
        // after trimming.
        bool empty = false;
        switch (filter.kind) {
        case FilterKind::Date:
        case FilterKind::YearMonth:
            empty = !value.toDate().isValid();
            break;
        case FilterKind::Lookup:
        case FilterKind::Partner:
            empty = value.toInt() <= 0;
            break;
        case FilterKind::Text:
        case FilterKind::Choice:
            empty = value.toString().trimmed().isEmpty();
            break;
        }
        if (empty)
            return filter.requiredMessage;
    }
    return {};
}

ReportDefinition ReportDefinition::withSettings(const Ini &ini) const
{
    ReportDefinition copy = *this;
    for (ReportFilter &filter : copy.filters) {
        if (!filter.settingKey.isEmpty())
            filter.initialText = ini.ReadIni(QStringLiteral("System"), filter.settingKey, filter.initialText);
    }
    return copy;
}

QList<ExportColumn> ReportDefinition::exportList() const
{
    if (!exportColumns.isEmpty())
        return exportColumns;
    // Example: visible column A and hidden column B give RecId (序号) then A, with A's format.
    QList<ExportColumn> list{{QStringLiteral("RecId"), QStringLiteral("序号")}};
    for (const ReportGridColumn &c : columns) {
        if (!c.hidden)
            list.append({c.field, c.caption, c.format});
    }
    return list;
}

ReportDrill ReportDrill::fromRow(const QString &name, const QString &caption, std::function<ReportDefinition()> target,
                                 const QHash<QString, QString> &filterFromField, const QStringList &carried)
{
    ReportDrill drill{name, caption, false, std::move(target), {}};
    // Captures copies of both mappings. Each call first reads filters from the chosen row's
    // fields, then copies the carried filters from the values searched. A carried filter also
    // named in filterFromField therefore ends with the searched value.
    drill.values = [filterFromField, carried](const ReportRow &row, const ReportFilterValues &searched) {
        ReportFilterValues values;
        for (auto it = filterFromField.cbegin(); it != filterFromField.cend(); ++it)
            values.values.insert(it.key(), row.value(it.value()));
        for (const QString &filter : carried)
            values.values.insert(filter, searched.values.value(filter));
        return values;
    };
    return drill;
}
