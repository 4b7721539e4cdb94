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

// " AND ..." keeping rows whose goods and storage columns lie in the scope (no storage column:
// the goods alone).
QString within(const SqlDialect &dialect, const Scope &scope, const QString &goods, const QString &storage, QVariantList &params);

// First in, first out: by receipt date, batches without a date first, ties by DetailID.
QString fifoOrder(const QString &alias);

// Receipt kinds, in the order they are written (a transfer copies its source batch).
enum class Receipt { Opening, StockIn, TransferIn };
constexpr Receipt kReceipts[] = {Receipt::Opening, Receipt::StockIn, Receipt::TransferIn};

// The receipts a statement covers: every receipt in a scope, or the receipts of one kind's
// documents (opening-stock rows, stock-in bills or transfers, by their ids), the batches of
// those documents included wherever they lie.
struct Reach
{
    Scope scope;
    bool byDocument = false;
    std::set<int> documents;

    static Reach of(Scope scope) { return {std::move(scope), false, {}}; }
    static Reach ofDocuments(std::set<int> ids) { return {Scope::all(), true, std::move(ids)}; }
};

// Removes the batches in reach whose receipt no longer exists there (over a scope: and the
// placeholders, which BatchRemains puts back where they are needed).
Statement deleteOrphans(const SqlDialect &dialect, Receipt kind, const Reach &reach);
Statement deleteOrphans(const SqlDialect &dialect, const Scope &scope);
// Updates the batches in reach from their receipts (only rows that differ).
Statement updateReceipts(const SqlDialect &dialect, Receipt kind, const Reach &reach);
// Appends a batch for every receipt in reach that has none.
Statement insertReceipts(const SqlDialect &dialect, Receipt kind, const Reach &reach);

}
