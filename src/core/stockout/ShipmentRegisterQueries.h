#pragma once
#include "documents/RegisterConditions.h"

class Database;

// The search panel of the stock-out register; the customer text matches the name stored on the
// bill (partners, departments and typed names alike).
struct ShipmentRegisterFilter
{
    DateRange period;
    int shipmentTypeId = 0;    // 0: every kind
    RegisterTexts texts;
};

// The register's statements: the bill list, the lines of one bill, and every line of every
// listed bill for the detail export.
namespace ShipmentRegisterQueries {
// Bills with UserName and ShipmentTypeName. No ORDER BY: the list sorts by ShipmentBillID descending.
BoundSql bills(const ShipmentRegisterFilter &filter);
// Lines of a bill in stored order with StorageName and TotalPrice.
BoundSql lines(int shipmentBillId);
// Every line of the listed bills, bill by bill (newest first), for 导出明细.
BoundSql detailExport(const ShipmentRegisterFilter &filter);
}
