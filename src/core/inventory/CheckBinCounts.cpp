/*
 * Loads, compares and saves the per-bin counts of a stock-check line. load lists every bin of the
 * storage and ticks those saved under the line's GUID. tickedSum and sumDiffers compare the ticked
 * counts with the line's total. save replaces the link's saved set.
 */
#include "CheckBinCounts.h"
#include "data/NumberEntry.h"
#include "data/Database.h"
#include <QHash>
#include <cmath>

QList<BinCount> CheckBinCounts::load(int storageId, int goodsId, const QString &guid) const
{
    QList<BinCount> rows;
    QHash<int, int> byBin;
    // Returns one row per bin of the storage, in bin-id order. The subquery sums the goods's
    // movements in that bin, and SQL gives NULL for a bin without any.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT A.GoodsSectionID, A.GoodsSectionName, "
                                           "(SELECT SUM(D.Amount) FROM GoodsSectionChangeDetail D "
                                           "WHERE D.GoodsSectionID = A.GoodsSectionID AND D.GoodsID = ?) "
                                           "FROM GoodsSectionInfo A WHERE A.StorageID = ? ORDER BY A.GoodsSectionID"),
                            {goodsId, storageId});
    while (q.next()) {
        BinCount row;
        row.binId = q.value(0).toInt();
        row.binName = textValue(q.value(1));
        row.stock = doubleValue(q.value(2));
        // Maps a bin id to its index in rows, so the saved counts below can be laid on their bins.
        byBin.insert(row.binId, int(rows.size()));
        rows.append(row);
    }
    // Without a link, every bin comes back unticked.
    if (guid.isEmpty())
        return rows;
    q = m_db.exec(QStringLiteral("SELECT GoodsSectionID, CheckAmount, Remark FROM GoodsCheckGoodsSection WHERE GUID = ?"), {guid});
    while (q.next()) {
        const auto it = byBin.constFind(intValue(q.value(0)));
        // A saved count for a bin that is not in this storage's list is dropped.
        if (it == byBin.cend())
            continue;
        BinCount &row = rows[*it];
        row.ticked = true;
        row.counted = doubleValue(q.value(1));
        row.remark = textValue(q.value(2));
    }
    return rows;
}

double CheckBinCounts::tickedSum(const QList<BinCount> &rows)
{
    double sum = 0;
    for (const BinCount &row : rows) {
        if (row.ticked)
            sum += row.counted;
    }
    return sum;
}

bool CheckBinCounts::sumDiffers(const QList<BinCount> &rows, double lineTotal)
{
    // Uses a tolerance of 0.00001. Ticked counts of 3 and 2.5 against a line total of 5.5 give
    // false; against 5.6 they give true.
    return std::abs(tickedSum(rows) - lineTotal) > 0.00001;
}

QString CheckBinCounts::save(const QString &guid, const QList<BinCount> &rows)
{
    QStringList names;
    for (const BinCount &row : rows) {
        if (!row.ticked)
            continue;
        names << row.binName;
        // Only ticked counts are checked, each as a non-negative quantity; the first failure
        // throws before anything is written.
        requireNumber(row.binName + QStringLiteral("的盘点数量"), row.counted, NumberRule::quantity(-1, NumberRule::NotNegative));
    }
    if (names.isEmpty())
        throw RuleError(QStringLiteral("您没有选择任何记录"));
    if (guid.isEmpty())
        throw RuleError(QStringLiteral("盘点明细缺少库位链接"));
    Transaction tx(m_db);
    // The delete and then the inserts, inside one transaction, replace the link's whole saved set.
    // OldAmount keeps the bin stock read by load, and CheckID is written as 0.
    m_db.exec(QStringLiteral("DELETE FROM GoodsCheckGoodsSection WHERE GUID = ?"), {guid});
    for (const BinCount &row : rows) {
        if (row.ticked)
            m_db.exec(QStringLiteral("INSERT INTO GoodsCheckGoodsSection (GUID, CheckID, GoodsSectionID, OldAmount, CheckAmount, Remark) "
                                     "VALUES (?, 0, ?, ?, ?, ?)"),
                      {guid, row.binId, row.stock, row.counted, row.remark.left(255)});
    }
    tx.commit();
    return names.join(QLatin1Char(','));
}
