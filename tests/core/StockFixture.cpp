/*
 * Builds test data by writing straight into the tables: goods, stock-in and stock-out bills,
 * checks, transfers and opening stock, each returning its new id. Every document gets the same
 * fixed timestamp from when(), and a code made of a prefix and the table's row count plus one. The
 * read helpers return ledger rows in write order, the ledger sum signed by each type's direction,
 * single balances, and a formatted dump of all balances for before/after comparison. Nothing here
 * posts; tests call the ledger or a service to post what was built.
 */
#include "StockFixture.h"

namespace {
// Every document gets this one fixed date and time, passed through Database::dateTimeParam before
// binding.
QVariant when() { return Database::dateTimeParam(QDateTime(QDate(2024, 3, 5), QTime(9, 30))); }
}

int StockFixture::goods(const QString &name)
{
    return int(m_db.insertReturningId(QStringLiteral("INSERT INTO GoodsInfo (GoodsName, IsValid) VALUES (?, 1)"),
                                      QStringLiteral("GoodsID"), {name}));
}

int StockFixture::stockIn(int stockType, const QList<Line> &lines, int userId)
{
    // The header storage is -99 and each line carries its own storage. The code is counted before
    // the insert: RK-1 on an empty table, RK-2 after one bill.
    const int id = int(m_db.insertReturningId(
        QStringLiteral("INSERT INTO StockBill (StockBillCode, StockTypeID, StockDate, AddDate, UserID, StorageID) "
                       "VALUES (?, ?, ?, ?, ?, -99)"),
        QStringLiteral("StockBillID"),
        {QStringLiteral("RK-%1").arg(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM StockBill")).toInt() + 1),
         stockType, when(), when(), userId}));
    // Each line goes through addStockInLine, which tests can also call to add a line to an
    // existing bill.
    for (const Line &l : lines)
        addStockInLine(id, l);
    return id;
}

int StockFixture::addStockInLine(int billId, const Line &l)
{
    // Returns the new line's DetailID.
    return int(m_db.insertReturningId(
        QStringLiteral("INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (?, ?, ?, ?, ?)"),
        QStringLiteral("DetailID"), {billId, l.goods, l.storage, l.amount, l.price}));
}

int StockFixture::stockOut(int shipmentType, const QList<Line> &lines, int userId)
{
    const int id = int(m_db.insertReturningId(
        QStringLiteral("INSERT INTO ShipmentBill (ShipmentBillCode, ShipmentTypeID, ShipmentDate, AddDate, UserID, StorageID) "
                       "VALUES (?, ?, ?, ?, ?, -99)"),
        QStringLiteral("ShipmentBillID"),
        {QStringLiteral("CK-%1").arg(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM ShipmentBill")).toInt() + 1),
         shipmentType, when(), when(), userId}));
    // Stock-out lines are inserted without returning their ids; tests read DetailID back by bill
    // when they need it.
    for (const Line &l : lines) {
        m_db.exec(QStringLiteral("INSERT INTO ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount, UnitPrice) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {id, l.goods, l.storage, l.amount, l.price});
    }
    return id;
}

int StockFixture::check(int storage, const QList<CheckLine> &lines, int userId)
{
    const int id = int(m_db.insertReturningId(
        QStringLiteral("INSERT INTO StockCheck (CheckCode, StorageID, CheckDate, AddDate, UserID) VALUES (?, ?, ?, ?, ?)"),
        QStringLiteral("CheckID"),
        {QStringLiteral("PD-%1").arg(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM StockCheck")).toInt() + 1),
         storage, when(), when(), userId}));
    for (const CheckLine &l : lines) {
        // book is stored as Amount and counted as CheckAmount, and each line names its own
        // storage.
        m_db.exec(QStringLiteral("INSERT INTO StockCheckDetail (CheckID, GoodsID, StorageID, Amount, CheckAmount, Price) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"),
                  {id, l.goods, l.storage, l.book, l.counted, l.price});
    }
    return id;
}

int StockFixture::transfer(int source, int dest, const QList<MoveLine> &lines, int userId)
{
    // Created with IsExec 0, and every line is stored in the source storage.
    const int id = int(m_db.insertReturningId(
        QStringLiteral("INSERT INTO GoodsMove (MoveCode, MoveDate, AddDate, SourceStorageID, DestStorageID, UserID, IsExec) "
                       "VALUES (?, ?, ?, ?, ?, ?, 0)"),
        QStringLiteral("MoveID"),
        {QStringLiteral("DB-%1").arg(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsMove")).toInt() + 1),
         when(), when(), source, dest, userId}));
    for (const MoveLine &l : lines) {
        m_db.exec(QStringLiteral("INSERT INTO GoodsMoveDetail (MoveID, GoodsID, StorageID, MoveAmount, Price) VALUES (?, ?, ?, ?, ?)"),
                  {id, l.goods, source, l.amount, l.price});
    }
    return id;
}

int StockFixture::init(int goods, int storage, double amount, double price)
{
    // Opening stock is a single row per call, recorded under user 9.
    return int(m_db.insertReturningId(
        QStringLiteral("INSERT INTO StockInit (InitDate, GoodsID, StorageID, Amount, Price, UserID) VALUES (?, ?, ?, ?, ?, 9)"),
        QStringLiteral("InitID"), {when(), goods, storage, amount, price}));
}

QList<StockFixture::LedgerRow> StockFixture::ledger(const QString &operTypes, int prikey) const
{
    // Rows have no key; the physical order is the order they were written in.
    const QString order = m_db.dialect().isPostgres() ? QStringLiteral("ctid") : QStringLiteral("rowid");
    // operTypes is spliced into the IN list, so callers pass literal numbers such as "51" or "10,
    // 11".
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT OperTypeID, PrikeyID, DetailID, GoodsID, StorageID, Amount, Price, UserID "
                                           "FROM StockHistory WHERE OperTypeID IN (%1) AND PrikeyID = ? ORDER BY %2")
                                .arg(operTypes, order),
                            {prikey});
    QList<LedgerRow> rows;
    while (q.next()) {
        // DetailID stays a QVariant, so a null line id can still be seen as null. Amount, Price
        // and UserID go through doubleValue and intValue.
        rows.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2), q.value(3).toInt(), q.value(4).toInt(),
                     doubleValue(q.value(5)), doubleValue(q.value(6)), intValue(q.value(7))});
    }
    return rows;
}

int StockFixture::ledgerCount() const
{
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM StockHistory")).toInt();
}

double StockFixture::ledgerSum(int goods, int storage) const
{
    // Sums each row's amount times its type's Direct. Comparing the result with the GoodsStock
    // amount shows whether the balance agrees with the ledger.
    return doubleValue(m_db.scalar(QStringLiteral("SELECT SUM(A.Amount * B.Direct) FROM StockHistory A JOIN OperType B "
                                                  "ON A.OperTypeID = B.OperTypeID WHERE A.GoodsID = ? AND A.StorageID = ?"),
                                   {goods, storage}));
}

std::optional<std::pair<double, double>> StockFixture::balance(int goods, int storage) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT Amount, AvePrice FROM GoodsStock WHERE GoodsID = ? AND StorageID = ?"),
                            {goods, storage});
    // With no balance row yet the result is nullopt, which is not the same as a row holding 0.
    if (!q.next())
        return std::nullopt;
    return std::pair{doubleValue(q.value(0)), doubleValue(q.value(1))};
}

QStringList StockFixture::balanceDump() const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT GoodsID, StorageID, Amount, AvePrice FROM GoodsStock ORDER BY GoodsID, StorageID"));
    QStringList rows;
    while (q.next()) {
        rows << QStringLiteral("%1/%2=%3@%4")
                    .arg(q.value(0).toInt())
                    .arg(q.value(1).toInt())
                    .arg(doubleValue(q.value(2)), 0, 'f', 6)
                    .arg(doubleValue(q.value(3)), 0, 'f', 6);
    }
    return rows;
}

void StockFixture::setBalance(int goods, int storage, double amount)
{
    // Changes only the Amount of an existing row: no row is created and the ledger is untouched,
    // so tests can make balance and ledger disagree.
    m_db.exec(QStringLiteral("UPDATE GoodsStock SET Amount = ? WHERE GoodsID = ? AND StorageID = ?"), {amount, goods, storage});
}
