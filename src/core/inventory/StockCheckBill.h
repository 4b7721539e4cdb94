#pragma once
#include "data/DbError.h"
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// One counted goods item: the book quantity (Amount, fixed when the line is first saved), the
// counted quantity and the average price the difference is valued at.
struct StockCheckLine
{
    int checkDetailId = 0;   // 0 for a line not stored yet
    int goodsId = 0;
    double amount = 0;
    std::optional<double> checkAmount;   // nullopt: not counted (a cleared cell)
    double price = 0;
    QString remark;
    QDate produceDate, periodOfValidity;    // kept as stored; nothing here fills them
    // The batch (GoodsStockDetail.DetailID) the difference goes to, 0 when first in first out.
    int batchId = 0;
    // Shown only.
    QString goodsName, goodCode, spec, model, unitName, storageName, batchNo;

    double balanceAmount() const { return checkAmount.value_or(amount) - amount; }
    double balance() const { return balanceAmount() * price; }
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

// The book quantity of a line being saved for the first time is no longer what the screen showed
// (stock moved since the goods were picked).
struct StockCheckBookChange
{
    int line = -1;           // index in the saved bill's lines
    QString goodsName;
    double shown = 0;
    double book = 0;

    // The line takes the new book; a count left at the old book follows it.
    void apply(StockCheckLine &target) const;
};

// Raised by a save that found changed book quantities; nothing was written. The screen applies
// the changes and the user saves again.
class StockCheckBookChangedError : public RuleError
{
public:
    explicit StockCheckBookChangedError(QList<StockCheckBookChange> changes);
    const QList<StockCheckBookChange> &changes() const { return m_changes; }

private:
    QList<StockCheckBookChange> m_changes;
};
