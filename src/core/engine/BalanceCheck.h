#pragma once
#include <QList>
#include <QString>
#include <optional>

class Database;
class StockNotifier;

// A balance row (GoodsStock) whose quantity is not the sum of its ledger rows.
struct BalanceDifference
{
    int goodsId = 0;
    int storageId = 0;
    QString goodsName;                 // empty when the goods no longer exists
    QString storageName;               // empty when the storage no longer exists
    std::optional<double> stored;      // nullopt: the ledger pair has no balance row
    double ledger = 0;

    // "螺丝(编号 1) 总仓(编号 1): 库存 13，流水合计 10"
    QString text() const;
};

struct BalanceRepairReport
{
    QList<BalanceDifference> repaired;     // as found before the recompute
    QList<BalanceDifference> remaining;    // still differing afterwards (expected empty)
};

// Compares every balance row with the ledger (one aggregating statement) and recomputes the pairs
// that differ through the engine's recompute, in one transaction.
class BalanceCheck
{
public:
    explicit BalanceCheck(Database &db, StockNotifier *notifier = nullptr) : m_db(db), m_notifier(notifier) {}

    QList<BalanceDifference> differences();
    BalanceRepairReport repair();

    // The line shown when every balance agrees with its ledger.
    static QString agreeMessage() { return QStringLiteral("库存与库存流水一致"); }

private:
    Database &m_db;
    StockNotifier *m_notifier;
};
