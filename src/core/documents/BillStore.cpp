/*
 * Reads and writes bill headers and lines in the tables a BillTables names. Version checks work by
 * fingerprint. storedVersion hashes the stored header and lines. A save later calls lockUnchanged,
 * or storeSentRemark, inside its transaction, which locks the header row and compares a fresh
 * fingerprint with the one taken when the bill was read. writeLines then brings the stored lines
 * in line with the editor's list, matching them on DetailID. The free functions turn empty texts
 * and invalid dates into database nulls and back.
 */
#include "BillStore.h"
#include "BillProblem.h"
#include "data/Database.h"
#include "data/TextHelpers.h"
#include "maintenance/BulkInsert.h"
#include <QCryptographicHash>
#include <QSet>

QVariant textParam(const QString &text)
{
    // Empty text is bound as a null that is typed as a string, so the column stores NULL rather
    // than an empty string.
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

QVariant dateParam(const QDate &date)
{
    // A valid date is stored as that day at midnight. An invalid date is bound as NULL.
    return date.isValid() ? Database::dateTimeParam(QDateTime(date, QTime(0, 0))) : QVariant();
}

QDate dateOf(const QVariant &value)
{
    // Any time part of the stored value is dropped.
    return Database::toDateTime(value).date();
}

BillStore::BillStore(Database &db, BillTables tables) : m_db(db), m_tables(std::move(tables))
{
}

QByteArray BillStore::storedVersion(int billId) const
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    auto addRows = [&hash](QSqlQuery &q) {
        int rows = 0;
        while (q.next()) {
            ++rows;
            for (int i = 0; i < q.record().count(); ++i) {
                // A separator byte follows each value and another follows each row. Without them,
                // "ab","c" and "a","bc" would hash alike. Dates are normalised first, so the same
                // stored value always gives the same text.
                hash.addData(plainText(normaliseDateText(q.value(i))).toUtf8());
                hash.addData(QByteArrayView("\x1f", 1));
            }
            hash.addData(QByteArrayView("\x1e", 1));
        }
        return rows;
    };
    QSqlQuery h = m_db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(m_tables.headerColumns, m_tables.header, m_tables.key),
                            {billId});
    // A missing header gives an empty fingerprint. lockUnchanged reads that as "deleted".
    if (addRows(h) == 0)
        return {};
    // Lines are hashed in DetailID order, so the same stored rows always give the same
    // fingerprint.
    QSqlQuery l = m_db.exec(QStringLiteral("SELECT DetailID, %1 FROM %2 WHERE %3 = ? ORDER BY DetailID")
                                .arg(m_tables.lineColumns, m_tables.lines, m_tables.key),
                            {billId});
    addRows(l);
    return hash.result();
}

void BillStore::lockUnchanged(int billId, const QByteArray &version) const
{
    // The header row is locked before the fingerprint is taken. A save elsewhere therefore cannot
    // change the bill between this check and this transaction's writes.
    m_db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(m_tables.key, m_tables.header) + m_db.dialect().forUpdate(),
              {billId});
    const QByteArray stored = storedVersion(billId);
    if (stored.isEmpty())
        throw ConcurrentChangeError(m_tables.deletedMessage, true);
    if (stored != version)
        throw ConcurrentChangeError(m_tables.changedMessage, false);
}

bool BillStore::storeSentRemark(int billId, const QByteArray &version, bool sent, const QString &remark) const
{
    lockUnchanged(billId, version);
    // The version check runs even for a bill that is not final, so a change made elsewhere is
    // reported either way. false tells the caller to go on with the full save.
    if (!sent)
        return false;
    m_db.exec(QStringLiteral("UPDATE %1 SET Remark = ? WHERE %2 = ?").arg(m_tables.header, m_tables.key), {textParam(remark), billId});
    // Nothing is posted, so the registers elsewhere hear of the remark from here.
    if (!m_tables.changeKind.isEmpty())
        m_db.noteChange(m_tables.changeKind, {billId});
    return true;
}

QList<BillLine> BillStore::loadLines(int billId, const std::function<void(BillLine &, const QSqlRecord &)> &extra) const
{
    QStringList lineColumns;
    // Line columns are qualified with A. because GoodsInfo has columns of the same name, such as
    // Remark. The record still names them without the alias.
    for (const QString &column : m_tables.lineColumns.split(QLatin1Char(',')))
        lineColumns << QStringLiteral("A.") + column.trimmed();
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT A.DetailID, %1, B.GoodsName, B.GoodCode, B.Spec, B.Model, U.GoodsUnitName, "
                                           "B.Color, B.ProducingArea, B.BarCode, "
                                           "CASE WHEN B.HasSubUnit = 1 THEN B.SubUnitRate END AS GoodsSubUnitRate "
                                           "FROM (%2 A LEFT JOIN GoodsInfo B ON "
                                           "A.GoodsID = B.GoodsID) LEFT JOIN GoodsUnit U ON B.GoodsUnitID = U.GoodsUnitID "
                                           "WHERE A.%3 = ? ORDER BY A.DetailID")
                                .arg(lineColumns.join(QStringLiteral(", ")), m_tables.lines, m_tables.key),
                            {billId});
    QList<BillLine> lines;
    while (q.next()) {
        const QSqlRecord r = q.record();
        BillLine line;
        line.detailId = r.value(QStringLiteral("DetailID")).toInt();
        line.goodsId = intValue(r.value(QStringLiteral("GoodsID")));
        line.storageId = intValue(r.value(QStringLiteral("StorageID")));
        line.amount = doubleValue(r.value(QStringLiteral("Amount")));
        line.unitPrice = doubleValue(r.value(QStringLiteral("UnitPrice")));
        line.batchNo = textValue(r.value(QStringLiteral("BatchNo")));
        line.remark = textValue(r.value(QStringLiteral("Remark")));
        line.goodsName = textValue(r.value(QStringLiteral("GoodsName")));
        line.goodCode = textValue(r.value(QStringLiteral("GoodCode")));
        line.spec = textValue(r.value(QStringLiteral("Spec")));
        line.model = textValue(r.value(QStringLiteral("Model")));
        line.unitName = textValue(r.value(QStringLiteral("GoodsUnitName")));
        line.color = textValue(r.value(QStringLiteral("Color")));
        line.producingArea = textValue(r.value(QStringLiteral("ProducingArea")));
        line.barCode = textValue(r.value(QStringLiteral("BarCode")));
        // GoodsSubUnitRate is NULL unless the goods has a second unit. Clamping at 0 gives such
        // lines the "no second unit" value of BillLine.
        line.subUnitRate = qMax(0.0, doubleValue(r.value(QStringLiteral("GoodsSubUnitRate"))));
        if (extra)
            extra(line, r);
        lines.append(line);
    }
    return lines;
}

void BillStore::writeLines(int billId, const QList<BillLine> &lines, const std::function<QVariantList(const BillLine &)> &values) const
{
    // Stored lines whose DetailID is not among the editor's lines are deleted first. The updates
    // and inserts that follow then touch only lines the editor still holds.
    QSet<int> kept;
    for (const BillLine &line : lines) {
        if (line.detailId != 0)
            kept.insert(line.detailId);
    }
    QSqlQuery stored = m_db.exec(QStringLiteral("SELECT DetailID FROM %1 WHERE %2 = ?").arg(m_tables.lines, m_tables.key), {billId});
    QList<int> gone;
    while (stored.next()) {
        if (!kept.contains(stored.value(0).toInt()))
            gone << stored.value(0).toInt();
    }
    for (int detailId : gone)
        m_db.exec(QStringLiteral("DELETE FROM %1 WHERE DetailID = ?").arg(m_tables.lines), {detailId});

    QStringList columns;
    for (const QString &column : m_tables.lineColumns.split(QLatin1Char(',')))
        columns << column.trimmed();
    // Joining with " = ?, " and ending with "%2 = ?" puts a placeholder after every column:
    // "Amount, UnitPrice" gives "Amount = ?, UnitPrice = ?". The bill key in the WHERE limits the
    // update to this bill's lines.
    const QString update = QStringLiteral("UPDATE %1 SET %2 = ? WHERE DetailID = ? AND %3 = ?")
                               .arg(m_tables.lines, columns.join(QStringLiteral(" = ?, ")), m_tables.key);
    // New lines go in as one statement: on a server every statement is a round trip.
    BulkInsert insert(m_db, m_tables.lines, columns + QStringList{m_tables.key});
    // values(line) must follow the order of lineColumns. The bill key is appended last, matching
    // the insert column list and the final UPDATE placeholders.
    for (const BillLine &line : lines) {
        if (line.detailId != 0)
            m_db.exec(update, values(line) + QVariantList{line.detailId, billId});
        else
            insert.add(values(line) + QVariantList{billId});
    }
    // New lines are written only here, so the save must call this before it goes on.
    insert.finish();
}
