/*
 * Checks a stock-in bill against its StockInRules and collects every problem rather than stopping
 * at the first. Each problem is tagged with its field and, for line problems, the line index, with
 * -1 meaning the bill itself.
 */
#include "StockInValidator.h"
#include "data/NumberEntry.h"
#include "documents/LineChecks.h"
#include "documents/SerialNumbers.h"

BillProblems validateStockInBill(const StockInBill &bill, const StockInRules &rules)
{
    BillProblems problems;
    auto add = [&](const char *field, const QString &message, int line = -1) {
        problems.append({QString::fromLatin1(field), message, line});
    };
    // A typed name that names no partner or department leaves the key at 0.
    if (bill.providerId <= 0)
        add("ProviderID", BillCounterpart::chooseMessage(StockInKinds::counterpartScope(bill.stockTypeId)));
    // SeveralStorages marks a bill whose lines each carry their own storage: the header storage is
    // then only checked for 0, and the line storages are checked below.
    const bool several = bill.storageId == StockInKinds::SeveralStorages;
    if (bill.storageId == 0 || (!several && !rules.allowedStorages.contains(bill.storageId)))
        add("StorageID", QStringLiteral("请选择收货仓库"));
    // The start-date check runs only for a valid bill date and a set, valid start date; a bill
    // dated on the start date itself passes.
    if (!bill.stockDate.isValid())
        add("StockDate", QStringLiteral("请选择收货日期"));
    else if (rules.billStartDate && rules.billStartDate->isValid() && bill.stockDate < *rules.billStartDate)
        add("StockDate", QStringLiteral("收货日期不能早于") + rules.billStartDate->toString(QStringLiteral("yyyy-MM-dd")));
    if (several) {
        // Only the first line whose storage is outside allowedStorages is reported; the loop then
        // stops.
        for (int i = 0; i < bill.lines.size(); ++i) {
            if (!rules.allowedStorages.contains(bill.lines.at(i).storageId)) {
                add("StorageID", QStringLiteral("有商品没有选择收入仓库,请选择!"), i);
                break;
            }
        }
    }
    if (bill.lines.isEmpty())
        add("Lines", QStringLiteral("请输入入库商品"));
    if (const QString problem = numberProblem(bill.realPay, NumberRule::money(-1)); !problem.isEmpty())
        add("RealPay", QStringLiteral("实付") + problem);
    // Line figures and serial numbers are checked last, so their problems follow the bill-level
    // ones.
    checkLineFigures(problems, bill.lines, rules.amountDecimals, rules.priceDecimals);
    SerialNumbers::checkLines(problems, bill.lines);
    return problems;
}
