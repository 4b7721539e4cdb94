/*
 * Collects every problem of a stock-out bill in one pass instead of stopping at the first. Each
 * problem is tagged with its field and, for line problems, the row index. Line figures and serial
 * numbers are checked by shared helpers after the bill-level checks.
 */
#include "ShipmentValidator.h"
#include "data/NumberEntry.h"
#include "documents/LineChecks.h"
#include "documents/SerialNumbers.h"

BillProblems validateShipmentBill(const ShipmentBill &bill, const ShipmentRules &rules)
{
    BillProblems problems;
    // A name of spaces only counts as empty.
    if (bill.customerName.trimmed().isEmpty())
        problems.append({QStringLiteral("CustomerName"), QStringLiteral("请输入") + ShipmentKinds::counterpartLabel(bill.shipmentTypeId)});
    else if (bill.customerId <= 0)    // typed without choosing, and naming no partner or department
        problems.append({QStringLiteral("CustomerName"), BillCounterpart::chooseMessage(ShipmentKinds::counterpartScope(bill.shipmentTypeId))});
    if (!bill.shipmentDate.isValid())
        problems.append({QStringLiteral("ShipmentDate"), QStringLiteral("请选择出货日期")});
    else if (rules.billStartDate && rules.billStartDate->isValid() && bill.shipmentDate < *rules.billStartDate)
        problems.append({QStringLiteral("ShipmentDate"),
                         QStringLiteral("出货日期不能早于") + rules.billStartDate->toString(QStringLiteral("yyyy-MM-dd"))});
    if (bill.lines.isEmpty())
        problems.append({QStringLiteral("Lines"), QStringLiteral("请输入出库商品")});
    // Only the first line with a storage outside the allowed list is reported. Its message numbers
    // rows from 1, so index 2 reads as row 3, while the index stays 0-based.
    for (int i = 0; i < bill.lines.size(); ++i) {
        if (!rules.allowedStorages.contains(bill.lines.at(i).storageId)) {
            problems.append({QStringLiteral("StorageID"), QStringLiteral("第%1行没有选择出货仓库,请选择!").arg(i + 1), i});
            break;
        }
    }
    // A non-empty text from numberProblem is the problem, prefixed with the field label.
    if (const QString problem = numberProblem(bill.realReceive, NumberRule::money(-1)); !problem.isEmpty())
        problems.append({QStringLiteral("RealReceive"), QStringLiteral("实收") + problem});
    checkLineFigures(problems, bill.lines, rules.amountDecimals, rules.priceDecimals);
    SerialNumbers::checkLines(problems, bill.lines);
    return problems;
}
