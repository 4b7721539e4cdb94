#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// One line of a transfer: the goods, the source's stock when it was picked (Amount) and the
// quantity moved (MoveAmount). The price is the source balance's average price at save.
struct TransferLine
{
    int moveDetailId = 0;    // 0 for a line not stored yet
    int goodsId = 0;
    double amount = 0;
    double moveAmount = 0;
    double price = 0;
    QString remark;
    // The source batch (GoodsStockDetail.DetailID) the line moves, 0 when first in first out.
    int batchId = 0;
    // Shown only.
    QString goodsName, goodCode, spec, model, unitName, batchNo;
};

// A transfer (GoodsMove) with its lines; every line moves from the header's source.
struct TransferBill
{
    int id = 0;              // 0 while not saved
    QString code;            // DB-yyyyMMdd-nnnnnn
    QString paperCode;
    QDate moveDate;
    int sourceId = 0;
    int destId = 0;
    int userId = 0;
    QString userName;
    QString manager;
    bool executed = false;   // IsExec = 1: read-only
    QString remark;
    QList<TransferLine> lines;
    QByteArray storedVersion;
};
