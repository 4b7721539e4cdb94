/*
 * Thin wrappers that fill the stock-out editor's pick lists from the stock-in lists, choosing
 * departments or partner kinds from the shipment kind, and read a partner's address.
 */
#include "ShipmentLists.h"
#include "ShipmentBill.h"
#include "data/Database.h"

KeyedNames ShipmentLists::counterparts(Database &db, int shipmentTypeId)
{
    return StockInLists::counterparts(db, ShipmentKinds::counterpartIsDepartment(shipmentTypeId),
                                      ShipmentKinds::partnerKinds(shipmentTypeId));
}

QString ShipmentLists::partnerAddress(Database &db, int customerId)
{
    return textValue(db.scalar(QStringLiteral("SELECT Address FROM CustomerInfo WHERE CustomerID = ?"), {customerId}));
}
