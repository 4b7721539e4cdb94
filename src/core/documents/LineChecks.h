#pragma once
#include "BillLine.h"
#include "BillProblem.h"

struct NumberRule;

// Appends, line by line, the problems every bill's lines share: no goods chosen, a quantity not
// above 0 or with too many decimals, a negative price or one with too many decimals, and figures
// beyond the program's number bounds (quantity, price, the line's money).
void checkLineFigures(BillProblems &problems, const QList<BillLine> &lines, int amountDecimals, int priceDecimals);

// Appends "第n行的<caption><problem>" for field when value does not pass rule; false then.
bool checkLineNumber(BillProblems &problems, int line, const QString &field, const QString &caption, double value,
                     const NumberRule &rule);

// Whether a line's quantity has no more decimals than allowed, or, typed in the goods's second
// unit, is a count there with those decimals kept to the engine's 8.
bool lineAmountFits(const BillLine &line, int amountDecimals);
