#pragma once
#include "StockInBill.h"
#include "documents/BillProblem.h"
#include <optional>

// What a save checks besides the bill itself.
struct StockInRules
{
    QList<int> allowedStorages;         // the storages the user may use
    std::optional<QDate> billStartDate; // bills may not be dated earlier (settings)
    int amountDecimals = 2;
    int priceDecimals = 2;
};

// Every problem of the bill in the order the editor reports them: counterpart (none chosen), storage, date,
// start date, line storages, lines present, then each line's quantity and price.
BillProblems validateStockInBill(const StockInBill &bill, const StockInRules &rules);
