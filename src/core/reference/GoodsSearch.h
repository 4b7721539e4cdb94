#pragma once
#include "reports/BoundSql.h"
#include <QString>
#include <QStringList>

class Database;

// What the search dialog (商品检索) asks for. Empty texts and band 0 add nothing.
struct GoodsSearchCriteria
{
    int goodsTypeId = 0;        // this type and every type below it; 0 or -99: any type
    QString goodsName;
    QString goodCode;
    QString spec;
    QString model;
    QString producingArea;
    QString color;
    int priceBand = 0;          // index into GoodsSearch::priceBands()
    QString customText;         // any of CustomField1 … CustomField10

    bool isEmpty() const;
};

// Turns the dialog's criteria into a condition over the goods list's alias G: each text as a
// bound "contains" pattern (quotes, % and _ are plain characters), the price bands on UnitPrice.
namespace GoodsSearch {
// "", "1000以下", "1000－5000", … "10000000以上", in the dialog's order.
const QStringList &priceBands();
// The colours the dialog offers (free typing allowed).
const QStringList &colorChoices();
// Empty when the criteria ask for nothing.
BoundSql condition(Database &db, const GoodsSearchCriteria &criteria);
}
