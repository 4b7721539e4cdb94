#pragma once
#include <QDate>
#include <QString>
#include <functional>

class Database;

// What the demo generator writes: sizes, the seed that makes two runs identical, the period.
struct DemoOptions
{
    int goods = 200;
    int storages = 3;
    int bills = 1000;              // stock-in, stock-out, check and transfer documents together
    quint32 seed = 1;
    QDate firstDate = QDate(2021, 1, 1);
    int days = 5 * 365;            // bills spread evenly over this many days from firstDate
    int userId = 1;                // the user recorded on the opening-stock ledger rows
};

struct DemoSummary
{
    int storages = 0;
    int goodsTypes = 0;
    int units = 0;
    int goods = 0;
    int partners = 0;
    int departments = 0;
    int users = 0;
    int openingRows = 0;
    int stockInBills = 0;
    int stockOutBills = 0;
    int checks = 0;
    int transfers = 0;
    qint64 documentLines = 0;      // every line of the four bill kinds
    qint64 ledgerRows = 0;
    qint64 balanceRows = 0;
};

// Fills a database that holds no documents yet with realistic reference data and documents of
// every kind, then posts them, all in one transaction. Throws RuleError when documents exist, or
// users besides the administrator, partners or goods.
class DemoData
{
public:
    using Progress = std::function<void(const QString &message)>;
    static DemoSummary generate(Database &db, const DemoOptions &options, const Progress &progress = {});
    // Throws RuleError for sizes the generator cannot fill (no goods, no storage, negative counts)
    // and for sizes beyond these bounds or dates past 9999-12-31.
    static void validate(const DemoOptions &options);
    static constexpr int MaxGoods = 1000000;
    static constexpr int MaxStorages = 1000;
    static constexpr qint64 MaxGoodsTimesStorages = 10000000;
    static constexpr int MaxBills = 10000000;
};
