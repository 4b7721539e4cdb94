/*
 * Keeps users' saved report layouts in ReportList and the report pairs they belong to in
 * ReportType, reading rows through one shared column list and writing each layout whole as JSON.
 * Each change checks that the database is writable, runs inside its own Transaction and commits
 * only after every statement succeeds. An update that affects no row throws before it commits.
 * Reads pick a layout for printing in a fixed order: an explicit ReportID, then the pair's marked
 * default, then the built-in layout the caller passes in.
 */
#include "ReportLayoutStore.h"
#include "data/Database.h"
#include "reference/ClassifierGuard.h"

namespace {

// Every SELECT that feeds readRow uses this list, so readRow's indexes 0 to 7 must follow its
// order. ReportContent is left out, and load fetches it separately.
const QString kColumns = QStringLiteral("ReportID, ReportTypeID, TwoTypeID, ReportName, AddDate, IsDefault, "
                                        "PrintRowCount, Remark");

// Builds the metadata of the query's current row. IsDefault counts as set only when it equals 1,
// so a value of 2 reads as not default.
StoredLayout readRow(const QSqlQuery &q)
{
    StoredLayout row;
    row.reportId = q.value(0).toInt();
    row.pair = {intValue(q.value(1)), intValue(q.value(2))};
    row.name = textValue(q.value(3));
    row.addDate = Database::toDateTime(q.value(4));
    row.isDefault = intValue(q.value(5)) == 1;
    row.printRowCount = intValue(q.value(6));
    row.remark = textValue(q.value(7));
    return row;
}

} // namespace

// TwoTypeID picks a name by position. For example, pair (9, 3) gives sales.at(2). A TwoTypeID
// outside a list's range, or a type with no case, gives an empty string.
QString ReportLayoutStore::defaultPairName(ReportPair pair)
{
    static const QStringList stockIn = {"采购收货入库报表", "销售退货入库报表", "生产产品入库报表",
                                        "领用退货入库报表", "借货入库报表", "借出还入报表"};
    static const QStringList stockOut = {"采购退货出库报表", "销售提货出库报表", "领用出库报表",
                                         "借货出库报表", "借入还出报表", "送货单"};
    static const QStringList sales = {"销售日报表", "销售月报表", "销售汇总表", "销售明细表",
                                      "商品销售排行榜", "滞销商品排行", "客户排行", "按分类汇总"};
    const int s = pair.twoTypeId;
    switch (pair.typeId) {
    case 1: return s >= 1 && s <= 6 ? stockIn.at(s - 1) : QString();
    case 2: return s >= 1 && s <= 6 ? stockOut.at(s - 1) : QString();
    case 4: return QStringLiteral("库存调拨");
    case 5: return QStringLiteral("库存汇总");
    case 6: return QStringLiteral("库存明细");
    case 8: return s == 2 ? QStringLiteral("采购明细表") : QString();
    case 9: return s >= 1 && s <= 8 ? sales.at(s - 1) : QString();
    case 10: return s == 2 ? QStringLiteral("生产明细表") : QString();
    case 11: return s == 4 ? QStringLiteral("领用明细表") : QString();
    case 12:
        switch (s) {
        case 1: return QStringLiteral("出入库汇总表");
        case 2: return QStringLiteral("出入库明细表");
        case 3: return QStringLiteral("客户出入库明细");
        case 5: return QStringLiteral("入库明细表");
        case 6: return QStringLiteral("出库明细表");
        default: return {};
        }
    default: return {};
    }
}

// Rewrites row (1, 2)'s name on every call, before the lookup, so a call for that pair returns the
// rewritten name.
QString ReportLayoutStore::ensurePair(ReportPair pair)
{
    m_db.requireWritable();
    Transaction tx(m_db);
    m_db.exec(QStringLiteral("UPDATE ReportType SET ReportTypeName = ? WHERE ReportTypeID = 1 AND TwoTypeID = 2"),
              {QStringLiteral("销售退货入库")});
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ReportTypeName FROM ReportType WHERE ReportTypeID = ? AND TwoTypeID = ?"),
                            {pair.typeId, pair.twoTypeId});
    QString name;
    // An existing row keeps its stored name, and defaultPairName is used only when a row is
    // created.
    if (q.next()) {
        name = textValue(q.value(0));
    } else {
        name = defaultPairName(pair);
        // The new RecordID is one past the largest in the table. OrderNo spaces the types six
        // slots apart: pair (9, 3) gets 9 × 6 + 3 − 6 = 51.
        const int recordId = intValue(m_db.scalar(QStringLiteral("SELECT MAX(RecordID) FROM ReportType"))) + 1;
        m_db.exec(QStringLiteral("INSERT INTO ReportType (RecordID, ReportTypeID, ParentReportTypeID, TwoTypeID, OrderNo, "
                                 "ReportTypeName) VALUES (?, ?, ?, ?, ?, ?)"),
                  {recordId, pair.typeId, pair.typeId, pair.twoTypeId, pair.typeId * 6 + pair.twoTypeId - 6, name});
    }
    tx.commit();
    return name;
}

// Returns the pair's layouts in ReportID order. The list is empty when the pair has none.
QList<StoredLayout> ReportLayoutStore::list(ReportPair pair) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1 FROM ReportList WHERE ReportTypeID = ? AND TwoTypeID = ? "
                                           "ORDER BY ReportID").arg(kColumns),
                            {pair.typeId, pair.twoTypeId});
    QList<StoredLayout> rows;
    while (q.next())
        rows << readRow(q);
    return rows;
}

std::optional<StoredLayout> ReportLayoutStore::find(int reportId) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1 FROM ReportList WHERE ReportID = ?").arg(kColumns), {reportId});
    if (!q.next())
        return std::nullopt;
    return readRow(q);
}

// Creates the row with an empty name and remark, IsDefault 0 and PrintRowCount 0. Until
// saveDetails runs, displayName shows it as "#id".
int ReportLayoutStore::add(ReportPair pair, const ReportLayout &layout)
{
    m_db.requireWritable();
    Transaction tx(m_db);
    const int id = int(m_db.insertReturningId(
        QStringLiteral("INSERT INTO ReportList (ReportTypeID, TwoTypeID, ReportName, AddDate, IsDefault, PrintRowCount, "
                       "Remark, ReportContent) VALUES (?, ?, ?, ?, 0, 0, ?, ?)"),
        QStringLiteral("ReportID"),
        {pair.typeId, pair.twoTypeId, QString(), Database::dateTimeParam(QDateTime::currentDateTime()), QString(),
         ReportLayoutJson::write(layout)}));
    tx.commit();
    return id;
}

void ReportLayoutStore::saveContent(int reportId, const ReportLayout &layout)
{
    m_db.requireWritable();
    Transaction tx(m_db);
    // If no row matches, the affected count is 0, so a layout deleted elsewhere raises an error
    // instead of being silently skipped.
    if (m_db.execAffected(QStringLiteral("UPDATE ReportList SET ReportContent = ? WHERE ReportID = ?"),
                          {ReportLayoutJson::write(layout), reportId}) != 1)
        throw DbError(QStringLiteral("报表已被删除。"));
    tx.commit();
}

void ReportLayoutStore::saveDetails(int reportId, const QString &name, const QString &remark, int printRowCount)
{
    // The columns' widths: PostgreSQL refuses longer texts, SQLite would keep them.
    const QString trimmedName = ClassifierGuard::checkLength(name, QStringLiteral("ReportName"), QStringLiteral("报表名称"), 100);
    // Both length checks run before requireWritable, so bad input is reported even on a read-only
    // database.
    if (remark.size() > 255)
        throw FieldError(QStringLiteral("Remark"), QStringLiteral("报表备注不能超过255个字符！"));
    m_db.requireWritable();
    Transaction tx(m_db);
    // printRowCount is clamped to 0..kMaxPrintRowCount, so −5 is stored as 0 and 5000 as 1000.
    if (m_db.execAffected(QStringLiteral("UPDATE ReportList SET ReportName = ?, Remark = ?, PrintRowCount = ? "
                                         "WHERE ReportID = ?"),
                          {trimmedName, remark, qBound(0, printRowCount, kMaxPrintRowCount), reportId}) != 1)
        throw DbError(QStringLiteral("报表已被删除。"));
    tx.commit();
}

void ReportLayoutStore::setDefault(int reportId)
{
    m_db.requireWritable();
    Transaction tx(m_db);
    // Reads the row inside the transaction to learn which pair's other default marks to clear.
    const std::optional<StoredLayout> row = find(reportId);
    if (!row)
        throw DbError(QStringLiteral("报表已被删除。"));
    // Other rows are cleared first and this row is set second, both in one commit, so the pair
    // never ends up with two marks.
    m_db.exec(QStringLiteral("UPDATE ReportList SET IsDefault = 0 WHERE ReportTypeID = ? AND TwoTypeID = ? AND ReportID <> ?"),
              {row->pair.typeId, row->pair.twoTypeId, reportId});
    m_db.exec(QStringLiteral("UPDATE ReportList SET IsDefault = 1 WHERE ReportID = ?"), {reportId});
    tx.commit();
}

void ReportLayoutStore::clearDefault(ReportPair pair)
{
    m_db.requireWritable();
    Transaction tx(m_db);
    m_db.exec(QStringLiteral("UPDATE ReportList SET IsDefault = 0 WHERE ReportTypeID = ? AND TwoTypeID = ?"),
              {pair.typeId, pair.twoTypeId});
    tx.commit();
}

void ReportLayoutStore::remove(int reportId)
{
    m_db.requireWritable();
    Transaction tx(m_db);
    // Deleting an id that does not exist changes nothing and raises no error.
    m_db.exec(QStringLiteral("DELETE FROM ReportList WHERE ReportID = ?"), {reportId});
    tx.commit();
}

QString ReportLayoutStore::displayName(const StoredLayout &row)
{
    // An unnamed layout shows as its id, for example "#12".
    return row.name.isEmpty() ? QStringLiteral("#%1").arg(row.reportId) : row.name;
}

ReportLayout ReportLayoutStore::load(int reportId) const
{
    const std::optional<StoredLayout> row = find(reportId);
    if (!row)
        throw ReportLayoutError(QStringLiteral("报表 #%1 不存在。").arg(reportId));
    // The content is read only after find confirms the row exists. displayName names the layout in
    // any error the read raises.
    const QByteArray content =
        m_db.scalar(QStringLiteral("SELECT ReportContent FROM ReportList WHERE ReportID = ?"), {reportId}).toByteArray();
    return ReportLayoutJson::read(content, displayName(*row));
}

std::optional<ReportLayout> ReportLayoutStore::loadDefault(ReportPair pair) const
{
    // MIN picks the lowest ReportID if more than one row is marked. The result is null when no row
    // is marked.
    const QVariant id = m_db.scalar(QStringLiteral("SELECT MIN(ReportID) FROM ReportList WHERE ReportTypeID = ? AND "
                                                   "TwoTypeID = ? AND IsDefault = 1"),
                                    {pair.typeId, pair.twoTypeId});
    if (id.isNull() || !id.isValid())
        return std::nullopt;
    return load(id.toInt());
}

ReportLayout ReportLayoutStore::choose(ReportPair pair, int reportId, const ReportLayout &builtin) const
{
    // A reportId of 0 means no explicit layout was chosen. A nonzero id that no longer exists
    // throws in load and does not fall back to the default.
    if (reportId != 0)
        return load(reportId);
    if (std::optional<ReportLayout> stored = loadDefault(pair))
        return *stored;
    return builtin;
}
