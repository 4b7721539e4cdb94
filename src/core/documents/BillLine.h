#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantHash>

// One goods line of a bill as an editor holds it until the bill is saved. The goods columns are
// copies for display; detailId is 0 for a line not stored yet. Kinds with columns of their own
// keep them in extra, by column name.
struct BillLine
{
    int detailId = 0;
    int goodsId = 0;
    QString goodsName;
    QString goodCode;
    QString spec;
    QString model;
    QString unitName;
    QString color;
    QString producingArea;
    QString barCode;
    int storageId = 0;
    double amount = 1;
    double unitPrice = 0;
    QDate produceDate;
    QDate periodOfValidity;
    QString batchNo;
    QString remark;
    QStringList serials;    // PNs: the serial numbers of the units the line moves
    QVariantHash extra;
    // Second units in one base unit when the goods has a second unit, else 0. A quantity typed in
    // that unit is kept to the engine's 8 decimals, so it may have more than the quantity decimals.
    double subUnitRate = 0;

    // Amount × price when both are non-zero; 0 otherwise (shown empty).
    double totalPrice() const { return amount != 0 && unitPrice != 0 ? amount * unitPrice : 0.0; }
};

// Goods columns of a line as the pickers deliver them.
struct GoodsRow
{
    int goodsId = 0;
    QString goodsName;
    QString goodCode;
    QString spec;
    QString model;
    QString unitName;
    QString color;
    QString producingArea;
    QString barCode;
    double stockPrice = 0;
    double unitPrice = 0;
    bool hasSubUnit = false;
    int subUnitId = 0;
    double subUnitRate = 0;
    int keepQualityTerm = 0;
    int goodsTypeId = 0;

    // Reference purchase price, else the goods's unit price.
    double purchasePrice() const { return stockPrice != 0 ? stockPrice : unitPrice; }
    // A line of this goods: quantity 1 at the purchase price.
    BillLine toLine() const;
};

// Expiry = production date + shelf life (days) when the goods has one; otherwise current stays.
QDate expiryFrom(const QDate &produceDate, int keepQualityTerm, const QDate &current);

// True when value has no more than decimals places (with a tolerance for binary doubles).
bool fitsDecimals(double value, int decimals);
