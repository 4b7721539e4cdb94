/*
 * Answers where serials stand by querying stored stock-in and shipment lines. A serial is found
 * inside the comma-joined PNs column by position, not by LIKE. inStock finds each serial's latest
 * receipt and then counts the shipments dated since it. unaccepted first narrows a stock-in bill's
 * serials to those new to it and not yet agreed, then asks inStock.
 */
#include "SerialStock.h"
#include "BillStore.h"
#include "SerialNumbers.h"
#include "data/Database.h"
#include "data/TextHelpers.h"
#include <QSet>

QString sqlPosition(const Database &db, const QString &needle, const QString &haystack)
{
    // Both strpos and instr take the haystack first and return 0 when the needle is absent.
    return (db.dialect().isPostgres() ? QStringLiteral("strpos(%1, %2)") : QStringLiteral("instr(%1, %2)")).arg(haystack, needle);
}

namespace {

// The condition "the line's PNs holds the bound serial as a whole piece".
QString holdsSerial(const Database &db, const QString &column)
{
    // Wrapping the column in commas makes ",A1," match only a whole piece: "A10,B2" becomes
    // ",A10,B2,", which does not contain ",A1,".
    return sqlPosition(db, QStringLiteral("?"), QStringLiteral("(',' || %1 || ',')").arg(column)) + QStringLiteral(" > 0");
}

QVariant wholePiece(const QString &serial)
{
    return QStringLiteral(",%1,").arg(serial);
}

QString receivedText(const SerialReceipt &r)
{
    return QStringLiteral("串号“%1”已于%2由入库单%3入库,尚未出库")
        .arg(r.serial, r.date.toString(QStringLiteral("yyyy-MM-dd")), r.billCode);
}

}

QString SerialReceipt::question() const
{
    return receivedText(*this) + QStringLiteral(",是否继续?");
}

QString SerialReceipt::refusal() const
{
    return receivedText(*this) + QStringLiteral(",不能再次入库。");
}

QList<SerialReceipt> SerialStock::inStock(const QStringList &serials, int excludedBill) const
{
    const QString receipt = QStringLiteral(
                                "SELECT E.StockBillID, E.StockBillCode, E.StockDate FROM StockDetail A "
                                "JOIN StockBill E ON A.StockBillID = E.StockBillID "
                                "WHERE E.StockTypeID = 1 AND E.StockBillID <> ? AND A.PNs <> '' AND ")
                            + holdsSerial(m_db, QStringLiteral("A.PNs"))
                            + QStringLiteral(" ORDER BY E.StockDate DESC, E.StockBillID DESC LIMIT 1");
    const QString issued = QStringLiteral(
                               "SELECT COUNT(*) FROM ShipmentDetail A JOIN ShipmentBill B ON A.ShipmentBillID = B.ShipmentBillID "
                               "WHERE B.ShipmentDate >= ? AND A.PNs <> '' AND ")
                           + holdsSerial(m_db, QStringLiteral("A.PNs"));
    QList<SerialReceipt> found;
    QSet<QString> asked;
    for (const QString &serial : serials) {
        if (serial.isEmpty() || asked.contains(serial))
            continue;
        asked.insert(serial);
        QSqlQuery q = m_db.exec(receipt, {excludedBill, wholePiece(serial)});
        if (!q.next())
            continue;
        SerialReceipt r{serial, q.value(0).toInt(), textValue(q.value(1)), dateOf(q.value(2))};
        // finish tells the driver no more rows will be fetched from the receipt query before the
        // next query runs on the same database.
        q.finish();
        // A shipment dated on or after the receipt's day issues the serial, so a same-day
        // stock-out also clears it.
        if (m_db.scalar(issued, {dateParam(r.date), wholePiece(serial)}).toInt() == 0)
            found.append(r);
    }
    return found;
}

QList<SerialReceipt> SerialStock::unaccepted(const QList<BillLine> &lines, int stockBillId, const QStringList &accepted) const
{
    // Serials already agreed to, plus those the bill's stored lines carry, count as known.
    // Re-saving a bill without new serials therefore asks nothing.
    QSet<QString> known(accepted.cbegin(), accepted.cend());
    if (stockBillId != 0) {
        QSqlQuery stored = m_db.exec(QStringLiteral("SELECT PNs FROM StockDetail WHERE StockBillID = ? AND PNs <> ''"), {stockBillId});
        while (stored.next()) {
            for (const QString &serial : SerialNumbers::split(textValue(stored.value(0))))
                known.insert(serial);
        }
    }
    QStringList added;
    for (const QString &serial : SerialNumbers::ofLines(lines)) {
        if (!known.contains(serial))
            added << serial;
    }
    // The bill's own id is excluded from the receipt search, so its own stored receipt never
    // reports its serials.
    return added.isEmpty() ? QList<SerialReceipt>{} : inStock(added, stockBillId);
}

bool SerialStock::goodsCarriesSerials(int goodsId) const
{
    // A goods id of 0 gives false without querying.
    if (goodsId == 0)
        return false;
    const QVariant found = m_db.scalar(
        QStringLiteral("SELECT 1 FROM StockDetail WHERE GoodsID = ? AND PNs <> '' "
                       "UNION ALL SELECT 1 FROM ShipmentDetail WHERE GoodsID = ? AND PNs <> '' LIMIT 1"),
        {goodsId, goodsId});
    // A single row from either detail table is enough, and LIMIT 1 stops at the first one found.
    return found.isValid();
}
