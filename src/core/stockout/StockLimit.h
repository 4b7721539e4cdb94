#pragma once
#include "ShipmentBill.h"
#include "data/DbError.h"
#include <QHash>

class Database;
class Ini;

// A (goods, storage) pair of a stock-out bill or a transfer that takes more than is available there.
struct StockShortage
{
    enum class Movement { StockOut, Transfer };

    int goodsId = 0;
    int storageId = 0;
    QString goodsName;
    double required = 0;   // the document's lines of the pair together, in base units
    double available = 0;  // the balance as it would be without the document as last saved
    Movement movement = Movement::StockOut;

    bool operator==(const StockShortage &other) const = default;
    // "螺丝(总仓): " + the question.
    QString question() const;
    // "螺丝(总仓): " + why the save is refused when the stock limit is on (transfers).
    QString refusal() const;
};

// System/ShipmentAmount of the workstation: "出库数量不能大于库存数量".
bool stockLimitOn(const Ini &ini);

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
// The pairs (each with its goods name and required quantity) whose balance plus what the stored
// document gives back there is less than required, named with their storage.
using StockPairKey = std::pair<int, int>;
QList<StockShortage> shortagesOf(Database &db, QList<StockShortage> pairs, const QHash<StockPairKey, double> &givenBack);
// The shortages not covered by an agreed one (same pair, no more required, no less available).
QList<StockShortage> notAgreed(const QList<StockShortage> &shortages, const QList<StockShortage> &agreed);
