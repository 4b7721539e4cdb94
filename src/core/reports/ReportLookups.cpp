/*
 * Builds the pick lists for report filters, each headed by a blank entry keyed Lookups::BlankKey.
 * Goods types and departments come out as trees, with each level indented by one more ideographic
 * space. Partners are filtered by CustomerKind, and storages are limited to the ids StorageAccess
 * allows the session's user. It also looks up a partner's name by id and lists the years offered
 * on monthly screens.
 */
#include "ReportLookups.h"
#include "data/Database.h"
#include "data/StorageAccess.h"
#include "reference/DepartmentService.h"
#include "reference/GoodsTypes.h"
#include "reference/PartnerKinds.h"
#include <QSqlQuery>

namespace {

const QString kIndent = QStringLiteral("　");

QList<LookupItem> blankFirst()
{
    // The label is three ordinary spaces, so the blank row has visible width in a combo.
    return {{QStringLiteral("   "), QString::number(Lookups::BlankKey)}};
}

// Goods types under their parent, depth-first in key order; a type whose parent is missing or
// part of a loop is placed at the top so every type is listed once.
void appendTypes(QList<LookupItem> &items, const QList<GoodsTypeNode> &types, int parent, int depth, QSet<int> &listed)
{
    // Walks the types in the order GoodsTypes returns them, not by id. Marking a type listed
    // before recursing ends any cycle.
    for (const GoodsTypeNode &t : types) {
        if (t.parentId != parent || listed.contains(t.id))
            continue;
        listed.insert(t.id);
        items.append({kIndent.repeated(depth) + t.name, QString::number(t.id)});
        appendTypes(items, types, t.id, depth + 1, listed);
    }
}

QList<LookupItem> goodsTypes(Database &db)
{
    const QList<GoodsTypeNode> types = GoodsTypes(db).all();
    QList<LookupItem> items = blankFirst();
    QSet<int> listed;
    // The first pass lists only types reachable from parent 0.
    appendTypes(items, types, 0, 0, listed);
    // The second pass takes each type left over, such as one whose parent id is missing or types 5
    // and 6 naming each other as parent. It places that type at the top and its children one level
    // in. For the loop, the first of the pair listed becomes the top entry and the other sits
    // under it.
    for (const GoodsTypeNode &t : types) {
        if (!listed.contains(t.id)) {
            listed.insert(t.id);
            items.append({t.name, QString::number(t.id)});
            appendTypes(items, types, t.id, 1, listed);
        }
    }
    return items;
}

QList<LookupItem> departments(Database &db, const Session &session)
{
    QList<LookupItem> items = blankFirst();
    for (const DepartmentNode &node : DepartmentService(db, session).tree())
        items.append({kIndent.repeated(node.depth) + node.record.name, QString::number(node.record.id)});
    return items;
}

QList<LookupItem> partners(Database &db, PartnerKind kind)
{
    // Keeps only partners whose CustomerKind equals the enum's integer value.
    return Lookups::comboItems(db, QStringLiteral("CustomerInfo"), QStringLiteral("CustomerName"), QStringLiteral("CustomerID"),
                               {{QStringLiteral("CustomerKind"), {int(kind)}}});
}

} // namespace

namespace ReportLookups {

QList<LookupItem> items(Database &db, const Session &session, ReportLookup lookup)
{
    // Every enumerator returns inside the switch. The trailing blankFirst is reached only for a
    // value outside the enum.
    switch (lookup) {
    case ReportLookup::Department:
        return departments(db, session);
    case ReportLookup::GoodsType:
        return goodsTypes(db);
    case ReportLookup::Customer:
        return partners(db, PartnerKind::Customer);
    case ReportLookup::Supplier:
        return partners(db, PartnerKind::Supplier);
    case ReportLookup::Partner:
        return Lookups::comboItems(db, QStringLiteral("CustomerInfo"), QStringLiteral("CustomerName"), QStringLiteral("CustomerID"));
    case ReportLookup::StockInKind:
        return Lookups::comboItems(db, QStringLiteral("StockType"), QStringLiteral("StockTypeName"), QStringLiteral("StockTypeID"));
    case ReportLookup::StockOutKind:
        return Lookups::comboItems(db, QStringLiteral("ShipmentType"), QStringLiteral("ShipmentTypeName"),
                                   QStringLiteral("ShipmentTypeID"));
    case ReportLookup::Storage: {
        QVariantList allowed;
        // Converts the allowed ids to QVariants so they can serve as the StorageID filter's value
        // list.
        for (int id : StorageAccess(db).allowedStorageIds(session))
            allowed << id;
        return Lookups::comboItems(db, QStringLiteral("StorageInfo"), QStringLiteral("StorageName"), QStringLiteral("StorageID"),
                                   {{QStringLiteral("StorageID"), allowed}});
    }
    }
    return blankFirst();
}

QString partnerName(Database &db, int customerId)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT CustomerName FROM CustomerInfo WHERE CustomerID = ?"), {customerId});
    // Returns an empty string when no partner has the id.
    return q.next() ? q.value(0).toString() : QString();
}

QList<int> reportYears(int currentYear)
{
    QList<int> years;
    // A currentYear before 2006 gives an empty list.
    for (int year = 2006; year <= currentYear; ++year)
        years << year;
    return years;
}

} // namespace ReportLookups
