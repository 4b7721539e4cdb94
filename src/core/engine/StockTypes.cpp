#include "StockTypes.h"
#include <array>

namespace {
struct KindName { StockDocKind kind; const char *name; };
constexpr std::array<KindName, 5> kKindNames = {{
    {StockDocKind::StockIn, "stockin"},
    {StockDocKind::StockOut, "stockout"},
    {StockDocKind::Check, "check"},
    {StockDocKind::Transfer, "transfer"},
    {StockDocKind::Init, "init"},
}};
}

std::optional<StockDocKind> stockDocKindFromName(const QString &name)
{
    for (const KindName &k : kKindNames) {
        if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return k.kind;
    }
    return std::nullopt;
}

QString stockDocKindName(StockDocKind kind)
{
    for (const KindName &k : kKindNames) {
        if (k.kind == kind)
            return QLatin1String(k.name);
    }
    return {};
}
