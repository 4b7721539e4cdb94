/*
 * Reads the worksheet rows of a bill import into drafts, one for each distinct 原始单号 text,
 * resolving names to keys along the way. Counterparts, storages and goods are looked up through
 * indexes built once per call. Every refusal is raised through the row, so it names its cell. A
 * row's date and counterpart must agree with earlier rows of the same draft, and every row adds
 * one line.
 */
#include "BillImportRows.h"
#include "GoodsLookup.h"
#include "SerialNumbers.h"
#include "data/Database.h"
#include "data/StorageAccess.h"
#include "data/WorkbookImportRow.h"
#include "reference/TextWidths.h"
#include "stockin/StockInBill.h"
#include "stockin/StockInLists.h"
#include "stockout/ShipmentBill.h"
#include <QHash>

namespace {

// Names of one kind of record, each with the ids that carry it.
class NameIndex
{
public:
    explicit NameIndex(const KeyedNames &names)
    {
        // Names are keyed trimmed, so stored names "甲 " and "甲" fall under one key and count as
        // two ids.
        for (const auto &[id, name] : names)
            m_ids[name.trimmed()].append(id);
    }
    // The one id of the name; refuses an unknown or shared name in the row's cell.
    int idOf(const WorkbookImportRow &row, const QString &field, const QString &name, const QString &what) const
    {
        // An unknown name gives an empty list, and a name shared by several ids is refused rather
        // than guessed.
        const QList<int> ids = m_ids.value(name);
        if (ids.isEmpty())
            row.refuse(field, QStringLiteral("“%1”不是已有的%2。").arg(name, what));
        if (ids.size() > 1)
            row.refuse(field, QStringLiteral("有 %1 个%2都叫“%3”，不能确定是哪一个。").arg(ids.size()).arg(what, name));
        return ids.first();
    }

private:
    QHash<QString, QList<int>> m_ids;
};

KeyedNames counterpartNames(Database &db, const BillImportRequest &request)
{
    // Both documents take their counterparts from StockInLists, each with its own kind's
    // department flag and partner kinds.
    if (request.document == StockDocKind::StockIn)
        return StockInLists::counterparts(db, StockInKinds::counterpartIsDepartment(request.kind), StockInKinds::partnerKinds(request.kind));
    return StockInLists::counterparts(db, ShipmentKinds::counterpartIsDepartment(request.kind), ShipmentKinds::partnerKinds(request.kind));
}

bool counterpartIsDepartment(const BillImportRequest &request)
{
    return request.document == StockDocKind::StockIn ? StockInKinds::counterpartIsDepartment(request.kind)
                                                     : ShipmentKinds::counterpartIsDepartment(request.kind);
}

KeyedNames storageNames(Database &db)
{
    KeyedNames names;
    // Every storage is indexed; whether the user may use one is checked per row against the
    // allowed list.
    QSqlQuery q = db.exec(QStringLiteral("SELECT StorageID, StorageName FROM StorageInfo ORDER BY StorageID"));
    while (q.next())
        names.append({q.value(0).toInt(), textValue(q.value(1))});
    return names;
}

// Goods by code or name, each looked up once.
class GoodsIndex
{
public:
    explicit GoodsIndex(Database &db) : m_lookup(db) {}
    GoodsRow find(const WorkbookImportRow &row)
    {
        // Goods are found by code when the code cell has text or no name column is mapped; with
        // both mapped and an empty code cell, the name is used.
        const bool byCode = !row.text(QStringLiteral("GoodCode")).isEmpty() || !row.isMapped(QStringLiteral("GoodsName"));
        const QString field = byCode ? QStringLiteral("GoodCode") : QStringLiteral("GoodsName");
        const QString text = row.text(field, 0, true);
        // The separator keeps code "A" and name "A" apart in the cache.
        const QString key = field + QChar(0x1f) + text;
        auto it = m_found.find(key);
        if (it == m_found.end())
            it = m_found.insert(key, byCode ? m_lookup.withCode(text) : m_lookup.named(text));
        if (it->isEmpty())
            row.refuse(field, QStringLiteral("“%1”不是已有的%2。").arg(text, byCode ? QStringLiteral("商品编码") : QStringLiteral("商品")));
        if (it->size() > 1) {
            row.refuse(field, byCode ? QStringLiteral("有 %1 个商品的编码都是“%2”，不能确定是哪一个。").arg(it->size()).arg(text)
                                     : QStringLiteral("有 %1 个商品都叫“%2”，请用商品编码指明。").arg(it->size()).arg(text));
        }
        return it->first();
    }

private:
    GoodsLookup m_lookup;
    QHash<QString, QList<GoodsRow>> m_found;
};

void requireColumn(const FieldMapping &mapping, const QStringList &fields, const QString &caption)
{
    for (const QString &field : fields) {
        // One mapped field of the list is enough, so either 商品编码 or 商品名称 satisfies the goods
        // requirement.
        if (mapping.columnFor(field) >= 0)
            return;
    }
    throw RuleError(QStringLiteral("没有为“%1”选择对应的列。").arg(caption));
}

}

QList<BillImportDraft> readImportBills(Database &db, const Session &session, WorkbookReader &reader, const FieldMapping &mapping,
                                       const BillImportRequest &request)
{
    // The required columns are checked before any row is read.
    requireColumn(mapping, {QStringLiteral("Counterpart")}, QStringLiteral("往来单位"));
    requireColumn(mapping, {QStringLiteral("StorageName")}, QStringLiteral("仓库"));
    requireColumn(mapping, {QStringLiteral("GoodCode"), QStringLiteral("GoodsName")}, QStringLiteral("商品编码"));
    requireColumn(mapping, {QStringLiteral("Amount")}, QStringLiteral("数量"));

    const bool departments = counterpartIsDepartment(request);
    const NameIndex counterparts(counterpartNames(db, request));
    const NameIndex storages(storageNames(db));
    const QList<int> allowed = StorageAccess(db).allowedStorageIds(session);
    GoodsIndex goods(db);
    const QString detailTable = request.document == StockDocKind::StockIn ? QStringLiteral("StockDetail") : QStringLiteral("ShipmentDetail");
    const int paperWidth = textColumnWidth(QStringLiteral("StockBill"), QStringLiteral("PaperCode"));
    const int remarkWidth = textColumnWidth(detailTable, QStringLiteral("Remark"));

    QList<BillImportDraft> bills;
    // Indexes are kept rather than references because appending to bills may move its elements.
    QHash<QString, qsizetype> billOf;    // 原始单号 → index in bills
    const WorkbookImportRow row(reader, mapping);
    while (reader.next()) {
        const QString paperCode = row.text(QStringLiteral("PaperCode"), paperWidth);
        auto at = billOf.constFind(paperCode);
        if (at == billOf.cend()) {
            at = billOf.insert(paperCode, bills.size());
            bills.append(BillImportDraft{paperCode, {}, 0, {}, {}});
        }
        // Taken after any append, so it stays valid for the rest of this row.
        BillImportDraft &bill = bills[*at];

        const QDate date = row.date(QStringLiteral("Date"));
        // Rows without a date leave the draft's date alone; a second, different date in one draft
        // is refused, naming the earlier one.
        if (date.isValid() && bill.date.isValid() && date != bill.date)
            row.refuse(QStringLiteral("Date"), QStringLiteral("与同一原始单号前面的行不同（%1），不能导入。").arg(bill.date.toString(QStringLiteral("yyyy-MM-dd"))));
        if (date.isValid())
            bill.date = date;
        const QString counterpart = row.text(QStringLiteral("Counterpart"));
        if (!counterpart.isEmpty()) {
            const int id = counterparts.idOf(row, QStringLiteral("Counterpart"), counterpart,
                                             departments ? QStringLiteral("部门") : QStringLiteral("往来单位"));
            // A counterpartId of 0 means no earlier row named one; the name kept is the cell text
            // of the latest row.
            if (bill.counterpartId != 0 && id != bill.counterpartId)
                row.refuse(QStringLiteral("Counterpart"), QStringLiteral("与同一原始单号前面的行不同（%1），不能导入。").arg(bill.counterpartName));
            bill.counterpartId = id;
            bill.counterpartName = counterpart;
        }

        BillImportLine line;
        line.row = reader.rowNumber();
        const QString storage = row.text(QStringLiteral("StorageName"), 0, true);
        line.storageId = storages.idOf(row, QStringLiteral("StorageName"), storage, QStringLiteral("仓库"));
        // A storage that exists but that the session may not use is still refused.
        if (!allowed.contains(line.storageId))
            row.refuse(QStringLiteral("StorageName"), QStringLiteral("您没有使用库房“%1”的权限，不能导入。").arg(storage));
        line.goods = goods.find(row);
        // Signs and decimals are the save service's to judge; figures beyond the bounds are named here.
        line.amount = row.number(QStringLiteral("Amount"), NumberRule::quantity(-1, NumberRule::AnySign));
        if (!row.text(QStringLiteral("Price")).isEmpty())
            line.price = row.number(QStringLiteral("Price"), {NumberLimits::kPrice, NumberRule::AnySign, -1});
        line.remark = row.text(QStringLiteral("Remark"), remarkWidth);
        // Each serial is trimmed and empty pieces are dropped, so pieces "A1", " " and "B2 " give
        // A1 and B2.
        for (const QString &serial : SerialNumbers::split(row.text(QStringLiteral("Serials")))) {
            if (!serial.trimmed().isEmpty())
                line.serials << serial.trimmed();
        }
        bill.lines.append(line);
    }
    return bills;
}
