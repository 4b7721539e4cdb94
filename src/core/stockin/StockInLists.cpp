/*
 * Builds the id-and-name lists behind the stock-in editor's choices: either the departments or the
 * partners of the given CustomerKind values, sorted by name, and the names of the given storages.
 */
#include "StockInLists.h"
#include "StockInBill.h"
#include "data/Database.h"
#include "reports/BoundSql.h"
#include <QHash>

KeyedNames StockInLists::counterparts(Database &db, int stockTypeId)
{
    return counterparts(db, StockInKinds::counterpartIsDepartment(stockTypeId), StockInKinds::partnerKinds(stockTypeId));
}

KeyedNames StockInLists::counterparts(Database &db, bool departments, const QList<int> &partnerKinds)
{
    QSqlQuery q;
    if (departments) {
        q = db.exec(QStringLiteral("SELECT DeptID, DeptName FROM DeptInfo ORDER BY DeptName"));
    } else {
        QVariantList params;
        // The kinds reach the query through params bound to the markers that placeholderList
        // returns, not as text inside the SQL.
        const QString kinds = placeholderList(partnerKinds, params);
        q = db.exec(QStringLiteral("SELECT CustomerID, CustomerName FROM CustomerInfo WHERE CustomerKind IN (%1) ORDER BY CustomerName")
                        .arg(kinds),
                    params);
    }
    KeyedNames names;
    while (q.next())
        names.append({q.value(0).toInt(), textValue(q.value(1))});
    return names;
}

KeyedNames StockInLists::storages(Database &db, const QList<int> &storageIds)
{
    QHash<int, QString> byId;
    QSqlQuery q = db.exec(QStringLiteral("SELECT StorageID, StorageName FROM StorageInfo"));
    while (q.next())
        byId.insert(q.value(0).toInt(), textValue(q.value(1)));
    KeyedNames names;
    // The result follows the order of storageIds, not of names; an id with no StorageInfo row,
    // such as 0 or -99, is dropped, and a repeated id appears again.
    for (int id : storageIds) {
        if (byId.contains(id))
            names.append({id, byId.value(id)});
    }
    return names;
}
