/*
 * Maps the stock-in kinds 1 to 6 to their titles, counterpart labels, partner lists and code
 * prefixes, with fallbacks for an invalid kind, and sums the line totals of a bill.
 */
#include "StockInBill.h"

namespace {
struct KindText { const char *title; const char *label; };
constexpr KindText kKinds[] = {
    {"入库单(采购收货入库)", "供货商"}, {"入库单(销售退货入库)", "客户名称"}, {"入库单(生产产品入库)", "生产部门"},
    {"入库单(领用退货入库)", "领用部门"}, {"入库单(借货入库)", "对方单位"}, {"入库单(借出还入)", "对方单位"},
};
}

bool StockInKinds::isValid(int kind)
{
    return kind >= First && kind <= Last;
}

QString StockInKinds::title(int kind)
{
    // kKinds is indexed by kind - 1, so its six entries must stay in kind order; for example, kind
    // 3 reads kKinds[2], "入库单(生产产品入库)".
    return isValid(kind) ? QString::fromUtf8(kKinds[kind - 1].title) : QStringLiteral("入库单");
}

QString StockInKinds::counterpartLabel(int kind)
{
    return isValid(kind) ? QString::fromUtf8(kKinds[kind - 1].label) : QStringLiteral("供货商");
}

bool StockInKinds::counterpartIsDepartment(int kind)
{
    return kind == 3 || kind == 4;
}

QList<int> StockInKinds::partnerKinds(int kind)
{
    if (kind == 1)
        return {1};
    if (kind == 2)
        return {2};
    // Every other kind, including department kinds and invalid ones, falls back to {1, 3}.
    return {1, 3};
}

CounterpartScope StockInKinds::counterpartScope(int kind)
{
    return {counterpartIsDepartment(kind), partnerKinds(kind), counterpartLabel(kind)};
}

QString StockInKinds::codePrefix(int kind)
{
    // For example, kind 2 gives "RK-02-".
    return QStringLiteral("RK-0%1-").arg(kind);
}

double StockInBill::linesTotal() const
{
    double sum = 0;
    for (const BillLine &line : lines)
        sum += line.totalPrice();
    return sum;
}
