/*
 * Maps stock-out kinds 1 to 5 onto their titles, counterpart labels, partner kinds and code
 * prefixes, with fallbacks for any other number, and totals a bill's lines.
 */
#include "ShipmentBill.h"

namespace {
struct KindText { const char *title; const char *label; };
constexpr KindText kKinds[] = {
    {"出库单(采购退货出库)", "供货商"}, {"出库单(销售提货出库)", "客户名称"}, {"出库单(领用出库)", "领用部门"},
    {"出库单(借货出库)", "对方单位"}, {"出库单(借入还出)", "对方单位"},
};
}

bool ShipmentKinds::isValid(int kind)
{
    return kind >= First && kind <= Last;
}

int ShipmentKinds::orDefault(int kind)
{
    return isValid(kind) ? kind : SalesDelivery;
}

QString ShipmentKinds::title(int kind)
{
    // kKinds is indexed by kind - 1, so its five entries must stay in kind order; isValid guards
    // the index.
    return isValid(kind) ? QString::fromUtf8(kKinds[kind - 1].title) : QStringLiteral("出库单");
}

QString ShipmentKinds::counterpartLabel(int kind)
{
    return isValid(kind) ? QString::fromUtf8(kKinds[kind - 1].label) : QStringLiteral("客户");
}

bool ShipmentKinds::counterpartIsDepartment(int kind)
{
    return kind == 3;
}

QList<int> ShipmentKinds::partnerKinds(int kind)
{
    if (kind == 1)
        return {1};
    if (kind == 2)
        return {2};
    // Kinds 3, 4 and 5, and any unknown kind, list partners of kinds 2 and 3.
    return {2, 3};
}

CounterpartScope ShipmentKinds::counterpartScope(int kind)
{
    return {counterpartIsDepartment(kind), partnerKinds(kind), counterpartLabel(kind)};
}

QString ShipmentKinds::codePrefix(int kind)
{
    // Kind 2 gives CK-02-; the 0 is literal, so a two-digit kind would give three digits.
    return QStringLiteral("CK-0%1-").arg(kind);
}

double ShipmentBill::linesTotal() const
{
    double sum = 0;
    for (const BillLine &line : lines)
        sum += line.totalPrice();
    return sum;
}
