#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// One counted goods item: the book quantity (Amount, read again at save), the counted quantity
// and the average price the difference is valued at.
struct StockCheckLine
{
    int checkDetailId = 0;   // 0 for a line not stored yet
    int goodsId = 0;
    double amount = 0;
    double checkAmount = 0;
    double price = 0;
    QString remark;
    // Shown only.
    QString goodsName, goodCode, spec, model, unitName;

    double balanceAmount() const { return checkAmount - amount; }
    double balance() const { return (checkAmount - amount) * price; }
};

// A stock check (StockCheck) of one storage.
struct StockCheckBill
{
    int id = 0;
    QString code;            // PD-yyyyMMdd-nnnnnn
    QString paperCode;
    QString title;
    int storageId = 0;
    QDate checkDate;
    int userId = 0;
    QString userName;
    QString manager;
    double balance = 0;      // gain (+) or loss (-) of the whole check
    QString remark;
    bool locked = false;     // IsUpdate = 1: read-only
    QList<StockCheckLine> lines;
    QByteArray storedVersion;
};
