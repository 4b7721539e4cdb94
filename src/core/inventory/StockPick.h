#pragma once
#include "reports/BoundSql.h"
#include <QDate>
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
    // A batch picker's row: the batch (GoodsStockDetail.DetailID) and what tells it apart.
    int batchId = 0;
    QString batchNo;
    QDate receiptDate, expiry;
};

// Reads a picker statement (TransferService::pickerSql, StockCheckService::pickerSql): the
// columns GoodsID, GoodsName, GoodCode, Spec, Model, GoodsUnitName, StorageName, Amount and,
// when present, Brand, AvePrice and a batch's DetailID, BatchNo, AddDate and PeriodOfValidity.
QList<StockPick> readStockPicks(const Database &db, const BoundSql &sql);
