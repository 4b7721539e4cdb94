#pragma once
#include "DemoData.h"
#include <QList>
#include <QString>
#include <vector>

class Database;
class DemoRandom;

// The reference rows the demo documents draw on, as the generator keeps them in memory.
struct DemoParty
{
    int id = 0;
    QString name;
    QString address;
};

struct DemoGoods
{
    int id = 0;
    double stockPrice = 0;
    double salePrice = 0;
    bool wholeUnits = true;    // counted in pieces; weights and lengths take one decimal
    QString subUnitName;       // empty when the goods has no second unit
    double subUnitRate = 0;
};

struct DemoCatalog
{
    QList<DemoParty> storages;
    std::vector<DemoGoods> goods;
    QList<DemoParty> suppliers;
    QList<DemoParty> customers;
    QList<DemoParty> related;
    QList<DemoParty> departments;
    QList<DemoParty> users;
    int goodsTypes = 0;
    int units = 0;
};

namespace DemoReference {
// Writes storages, goods types, units, goods, partners, departments and users.
DemoCatalog create(Database &db, const DemoOptions &options, DemoRandom &random);
// The next free key of a table the generator fills with explicit keys.
int nextId(Database &db, const QString &table);
// After explicit keys on PostgreSQL, moves each identity sequence past the largest key.
void syncKeySequences(Database &db);
}
