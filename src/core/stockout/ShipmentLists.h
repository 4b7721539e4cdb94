#pragma once
#include "stockin/StockInLists.h"

// Pick lists of the stock-out editor.
namespace ShipmentLists {
// Departments for requisitions, else the partners of the kind; by name.
KeyedNames counterparts(Database &db, int shipmentTypeId);
// The partner's Address; empty for an unknown partner.
QString partnerAddress(Database &db, int customerId);
}
