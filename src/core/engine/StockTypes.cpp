/*
 * Maps each stock document kind to its command-line name, its message caption and its header
 * number column, through one five-entry table searched linearly.
 */
#include "StockTypes.h"
#include <array>

namespace {
struct KindName { StockDocKind kind; const char *name; const char *caption; const char *numberColumn; };
constexpr std::array<KindName, 5> kKindNames = {{
    {StockDocKind::StockIn, "stockin", "入库单", "StockBillCode"},
    {StockDocKind::StockOut, "stockout", "出库单", "ShipmentBillCode"},
    {StockDocKind::Check, "check", "盘点单", "CheckCode"},
    {StockDocKind::Transfer, "transfer", "调拨单", "MoveCode"},
    {StockDocKind::Init, "init", "期初库存", ""},
}};

// Falls back to the last entry, the opening-stock one, for a kind the table lacks.
const KindName &entryOf(StockDocKind kind)
{
    for (const KindName &k : kKindNames) {
        if (k.kind == kind)
            return k;
    }
    return kKindNames.back();
}
}

std::optional<StockDocKind> stockDocKindFromName(const QString &name)
{
    for (const KindName &k : kKindNames) {
        // The comparison ignores case, so "StockIn" gives StockDocKind::StockIn; a name that
        // matches nothing gives nullopt.
        if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return k.kind;
    }
    return std::nullopt;
}

QString stockDocKindName(StockDocKind kind)
{
    return QLatin1String(entryOf(kind).name);
}

QString stockDocKindCaption(StockDocKind kind)
{
    // Captions are non-Latin text and are decoded with fromUtf8, while names and columns are ASCII
    // and read through QLatin1String.
    return QString::fromUtf8(entryOf(kind).caption);
}

QString stockDocNumberColumn(StockDocKind kind)
{
    return QLatin1String(entryOf(kind).numberColumn);
}
