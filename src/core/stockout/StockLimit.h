#pragma once
#include "ShipmentBill.h"
#include "data/DbError.h"

class Database;

// A (goods, storage) pair of a stock-out bill that issues more than is available there.
struct StockShortage
{
    int goodsId = 0;
    int storageId = 0;
    QString goodsName;
    double required = 0;   // the bill's lines of the pair together, in base units
    double available = 0;  // the balance plus what the bill issued there when it was last saved

    bool operator==(const StockShortage &other) const = default;
    // "螺丝(总仓): " + the question.
    QString question() const;
};

// The stock changed between the question and the save (another workstation issued goods):
// these pairs are short now and were not agreed to.
class StockShortageError : public RuleError
{
public:
    explicit StockShortageError(QList<StockShortage> shortages)
        : RuleError(shortages.isEmpty() ? QString() : shortages.first().question()), m_shortages(std::move(shortages)) {}
    const QList<StockShortage> &shortages() const { return m_shortages; }
private:
    QList<StockShortage> m_shortages;
};

// The pairs of the bill short of stock, in the order of their first line. A pair without a
// balance row has 0 available; the stored lines of this bill count as available again.
QList<StockShortage> findShortages(Database &db, const ShipmentBill &bill);
// The shortages not covered by an agreed one (same pair, no more required, no less available).
QList<StockShortage> notAgreed(const QList<StockShortage> &shortages, const QList<StockShortage> &agreed);
