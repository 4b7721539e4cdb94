#pragma once
#include "reports/BoundSql.h"
#include <QList>
#include <QString>

class Database;

// One balance row a stock picker offers: the goods, its quantity and average price in the
// storage.
struct StockPick
{
    int goodsId = 0;
    QString goodsName, goodCode, spec, model, brand, unitName, storageName;
    double amount = 0;
    double avePrice = 0;
};

// Reads a picker statement (TransferService::pickerSql, StockCheckService::pickerSql): the
// columns GoodsID, GoodsName, GoodCode, Spec, Model, GoodsUnitName, StorageName, Amount and,
// when present, Brand and AvePrice.
QList<StockPick> readStockPicks(const Database &db, const BoundSql &sql);
