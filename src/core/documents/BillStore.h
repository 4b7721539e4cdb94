#pragma once
#include "BillLine.h"
#include <QByteArray>
#include <QSqlRecord>
#include <QStringList>
#include <functional>

class Database;

// Where a bill kind keeps its header and lines, and what its messages say.
struct BillTables
{
    QString header;          // "StockBill"
    QString key;             // "StockBillID"
    QString lines;           // "StockDetail"
    QString headerColumns;   // the header columns a change elsewhere is detected by
    QString lineColumns;     // the line columns (without the bill key) that are written and compared
    QString deletedMessage;  // "此入库单已被其他用户删除!"
    QString changedMessage;  // "此入库单已被其他用户修改,将重新读取!"
    QString changeKind;      // what other workstations hear of a change ("stockin")
};

// The storage steps every bill service shares: reading the lines with their goods, the
// fingerprint of a stored bill, the check for a change made elsewhere, and writing the lines.
class BillStore
{
public:
    BillStore(Database &db, BillTables tables);

    // A fingerprint of the stored header and lines; empty when the bill is not stored.
    QByteArray storedVersion(int billId) const;
    // Inside the saving transaction: locks the header row and throws ConcurrentChangeError when
    // the bill vanished or differs from version.
    void lockUnchanged(int billId, const QByteArray &version) const;
    // lockUnchanged; a final bill (sent) then keeps its lines and stock and only its remark is
    // stored: true when that was the whole save.
    bool storeSentRemark(int billId, const QByteArray &version, bool sent, const QString &remark) const;
    // The stored lines in order with their goods columns; extra reads the kind's own columns
    // (record fields are the line columns of the tables, the goods columns unaliased).
    QList<BillLine> loadLines(int billId, const std::function<void(BillLine &, const QSqlRecord &)> &extra) const;
    // Deletes stored lines that are no longer among lines, updates the others, inserts the new
    // ones; values gives a line's values in the order of the line columns.
    void writeLines(int billId, const QList<BillLine> &lines, const std::function<QVariantList(const BillLine &)> &values) const;

private:
    Database &m_db;
    BillTables m_tables;
};

// Parameters for nullable text and date columns.
QVariant textParam(const QString &text);
QVariant dateParam(const QDate &date);
QDate dateOf(const QVariant &value);
