#pragma once
#include <QString>
#include <optional>

// Fixed operation types of the ledger (OperType rows). Stock-in lines are 10 + StockTypeID,
// stock-out lines 20 + ShipmentTypeID.
namespace OperTypes {
constexpr int OpeningStock = 1;
constexpr int StockInBase = 10;
constexpr int StockOutBase = 20;
constexpr int CheckDifference = 51;
constexpr int TransferIn = 61;
constexpr int TransferOut = 62;
// Ranges the ledger reserves for the two bill kinds: 10 + a kind of 0 (empty) to 9.
constexpr int StockInFirst = 10, StockInLast = 19;
constexpr int StockOutFirst = 20, StockOutLast = 29;
}

// The five kinds of stock document the engine posts.
enum class StockDocKind { StockIn, StockOut, Check, Transfer, Init };

// "stockin", "stockout", "check", "transfer", "init" (command-line names).
std::optional<StockDocKind> stockDocKindFromName(const QString &name);
QString stockDocKindName(StockDocKind kind);
// What messages call a document of the kind: "入库单", "出库单", "盘点单", "调拨单", "期初库存".
QString stockDocKindCaption(StockDocKind kind);
// The header column holding a document's number ("StockBillCode", …); empty for opening stock.
QString stockDocNumberColumn(StockDocKind kind);

// One balance row (GoodsStock).
struct StockBalance
{
    int goodsId = 0;
    int storageId = 0;
    double amount = 0;
    double avePrice = 0;
};
