#include "ReportDefinition.h"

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
        const bool empty = filter.kind == FilterKind::Date ? !value.toDate().isValid()
                         : filter.kind == FilterKind::Storage ? value.toInt() == 0
                                                              : value.toString().trimmed().isEmpty();
        if (empty)
            return filter.requiredMessage;
    }
    return {};
}
