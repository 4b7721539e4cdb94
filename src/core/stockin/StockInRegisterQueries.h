#pragma once
#include "documents/RegisterPeriod.h"
#include "reports/BoundSql.h"
#include <QList>

class Database;

// The search panel of the stock-in register. Texts match anywhere in their column; every text is
// a bound value.
struct StockInRegisterFilter
{
    DateRange period;
    int stockTypeId = 0;    // 0: every kind
    QString paperCode;
    QString provider;       // partner names only
    QString goodsName;
    QString goodCode;
    QString spec;
    QString model;
};

// The register's statements: the bill list (newest first), the lines of one bill, and every
// line of every listed bill for the detail export.
namespace StockInRegisterQueries {
// Bills with CustomerName, UserName, StorageName, StockTypeName and CName (the department for
// kinds 3 and 4, else the partner). No ORDER BY: the list sorts by StockBillID descending.
BoundSql bills(const StockInRegisterFilter &filter);
// Lines of a bill in stored order with StorageName and TotalPrice.
BoundSql lines(int stockBillId);
// Every line of the listed bills, bill by bill (newest first), for 导出明细.
BoundSql detailExport(const StockInRegisterFilter &filter);
// The rows of a kind-name table (StockType, ShipmentType): the kind's id and name.
struct KindTable
{
    QString table;
    QString idField;
    QString nameField;
};
inline const KindTable StockKinds{QStringLiteral("StockType"), QStringLiteral("StockTypeID"), QStringLiteral("StockTypeName")};
BoundSql kindNames(const KindTable &kinds = StockKinds);
void renameKind(Database &db, int kindId, const QString &name, const KindTable &kinds = StockKinds);
}
