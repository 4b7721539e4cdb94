#include "ReportRegistry.h"
#include "SalesReports.h"

namespace ReportRegistry {

const QList<ReportEntry> &entries()
{
    static const QList<ReportEntry> list = {
        {QStringLiteral("M_DayReport"), QStringLiteral("销售日报"), SalesReports::daily},
        {QStringLiteral("N_SaleDetail"), QStringLiteral("销售明细表"), SalesReports::detail},
    };
    return list;
}

const ReportEntry *find(const QString &name)
{
    for (const ReportEntry &entry : entries()) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

QStringList names()
{
    QStringList list;
    for (const ReportEntry &entry : entries())
        list << entry.name;
    return list;
}

} // namespace ReportRegistry
