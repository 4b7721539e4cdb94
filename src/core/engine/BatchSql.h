#pragma once
#include "BalanceSql.h"

// The statements that keep the receipt batches (GoodsStockDetail) in step with the documents.
// A batch is one receipt: an opening-stock row (StockBillID = -InitID), a stock-in line
// (StockDetailID) or a transfer line into a storage (MoveDetailID). Rows are matched to their
// receipt, so a batch keeps its DetailID while its receipt exists (transfers and checks refer to
// it). Every statement covers the batches of one scope (BalanceSql::Scope). Internal to the engine.
namespace BatchSql {

using BalanceSql::Scope;
using BalanceSql::Statement;

// First in, first out: by receipt date, batches without a date first, ties by DetailID.
QString fifoOrder(const QString &alias);

// Removes the scope's batches whose receipt no longer exists there (and the placeholders).
Statement deleteOrphans(const SqlDialect &dialect, const Scope &scope);
// Receipt kinds, in the order they are written (a transfer copies its source batch).
enum class Receipt { Opening, StockIn, TransferIn };
constexpr Receipt kReceipts[] = {Receipt::Opening, Receipt::StockIn, Receipt::TransferIn};
// Updates the scope's batches from their receipts (only rows that differ).
Statement updateReceipts(const SqlDialect &dialect, Receipt kind, const Scope &scope);
// Appends a batch for every receipt of the scope that has none.
Statement insertReceipts(const SqlDialect &dialect, Receipt kind, const Scope &scope);
// A placeholder batch (Amount 0) for every balance row of the scope with stock but no batch.
Statement insertPlaceholders(const SqlDialect &dialect, const Scope &scope);
// Recomputes RetainAmount of the scope's batches: the received quantity, plus the check
// differences and minus the transfers out that name the batch, minus the stock-out lines whose
// batch number names it (byBatchNo); whatever else the pair's balance (GoodsStock.Amount) says
// went out is taken first in, first out, the newest batch going negative when the batches do not
// cover it. The sum of a pair's remainders is then its balance.
Statement writeRemains(const SqlDialect &dialect, const Scope &scope, bool byBatchNo);

}
