#pragma once
#include "BillLine.h"
#include "data/DbError.h"
#include <QDate>
#include <QStringList>

class Database;

// SQL for where needle first occurs in haystack (1-based, 0 when not at all), no wildcards.
QString sqlPosition(const Database &db, const QString &needle, const QString &haystack);

// A serial's latest receipt on a purchase receipt that no stock-out has issued since.
struct SerialReceipt
{
    QString serial;
    int stockBillId = 0;
    QString billCode;
    QDate date;

    bool operator==(const SerialReceipt &other) const = default;
    // "串号“A1”已于2025-03-01由入库单RK-01-…入库,尚未出库,是否继续?"
    QString question() const;
    // The same, refused: "…尚未出库,不能再次入库。"
    QString refusal() const;
};

// A save would receive serials that are in stock from another receipt and were not agreed to.
class SerialInStockError : public RuleError
{
public:
    explicit SerialInStockError(QList<SerialReceipt> receipts)
        : RuleError(receipts.isEmpty() ? QString() : receipts.first().question()), m_receipts(std::move(receipts)) {}
    const QList<SerialReceipt> &receipts() const { return m_receipts; }
private:
    QList<SerialReceipt> m_receipts;
};

// Where serials stand: received on purchase receipts, issued on stock-outs (every saved bill
// counts; a stock-out dated on or after the receipt's day issues it).
class SerialStock
{
public:
    explicit SerialStock(Database &db) : m_db(db) {}

    // Those of serials received on a purchase receipt other than excludedBill and not issued
    // since, each with its latest such receipt (by date, then bill), in the order given.
    QList<SerialReceipt> inStock(const QStringList &serials, int excludedBill) const;
    // The receipts a stock-in bill's save has to be agreed to: serials of its lines that its
    // stored lines do not carry yet, in stock elsewhere, and not among accepted.
    QList<SerialReceipt> unaccepted(const QList<BillLine> &lines, int stockBillId, const QStringList &accepted) const;
    // Whether lines of the goods carried serials before: the grid then stops at its 串号 cell.
    bool goodsCarriesSerials(int goodsId) const;

private:
    Database &m_db;
};
