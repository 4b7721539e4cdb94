#pragma once
#include "BalanceSql.h"

class Database;

namespace BatchRemains {

// Recomputes RetainAmount of the scope's batches (GoodsStockDetail) from their receipts and the
// pairs' balances: the received quantity, plus the check differences and minus the transfers out
// that name the batch, minus the stock-out lines whose batch number names the pair's oldest batch
// carrying it (byBatchNo); whatever else the balance says went out is taken first in, first out,
// the newest batch going negative when the batches do not cover it. A pair with stock and no
// receipt keeps one placeholder batch (Amount 0) holding it; placeholders go where receipts are or
// the stock is 0. Only rows whose value changes are written. Runs inside the caller's transaction.
void write(Database &db, const BalanceSql::Scope &scope, bool byBatchNo);

}
