#pragma once
#include "ShipmentBill.h"
#include "documents/BillProblem.h"
#include "stockin/StockInValidator.h"

// What a stock-out save checks besides the bill: the rules of stock-in bills (storages, start
// date, decimals) and whether an issue may exceed the stock without asking (System/ShipmentAmount).
struct ShipmentRules : StockInRules
{
    bool stockLimit = false;
};

// Problems in the order the editor reports them: counterpart name, date, start date, lines
// present, then each line's goods, storage, quantity and price.
BillProblems validateShipmentBill(const ShipmentBill &bill, const ShipmentRules &rules);
