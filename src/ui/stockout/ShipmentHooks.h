#pragma once
#include "stockin/StockInHooks.h"

// What the stock-out screens borrow from other screens: the same pickers as stock-in (partner
// window by stock-out kind, department window, quick goods creation).
using ShipmentHooks = StockInHooks;
