#pragma once
#include "BillLine.h"
#include "BillProblem.h"

// Appends, line by line, the problems every bill's lines share: no goods chosen, a quantity not
// above 0 or with too many decimals, a negative price or one with too many decimals.
void checkLineFigures(BillProblems &problems, const QList<BillLine> &lines, int amountDecimals, int priceDecimals);
