/*
 * Writes the demo documents for a prepared catalogue. DocumentWriter keeps a goods × storages
 * stock table in memory and writes the opening stock first. It then writes one bill per iteration,
 * with a timestamp spread over the period and a kind drawn from the mix weights, and updates the
 * in-memory stock so issues, checks and transfers draw on goods actually held. Each table has its
 * own BulkInsert and its own explicit-key counter. Headers are added after their lines because
 * their totals come from the lines. run flushes every buffer and copies the row counts into the
 * summary.
 */
#include "DemoDocuments.h"
#include "BulkInsert.h"
#include "DemoRandom.h"
#include "DemoWords.h"
#include "data/Database.h"
#include <QHash>
#include <QSet>

namespace {

// Document kinds in the order of their mix weights: stock-in 1-6, stock-out 1-5, check, transfer.
constexpr int StockInKinds = 6;
constexpr int StockOutKinds = 5;
// Check and transfer take the two indices after the eleven bill types, giving 13 kinds, one for
// each entry of kindWeights.
constexpr int CheckKind = StockInKinds + StockOutKinds;
constexpr int TransferKind = CheckKind + 1;
constexpr int KindCount = TransferKind + 1;
// Purchases and sales dominate, as they do in a trading warehouse.
const QList<int> kindWeights = {28, 3, 6, 2, 2, 2, 2, 35, 8, 2, 2, 2, 6};

// Rounds half away from zero to 1, 2 or 4 decimals; for example, round1(2.46) = 2.5.
double round1(double value) { return std::round(value * 10.0) / 10.0; }
double round2(double value) { return std::round(value * 100.0) / 100.0; }
double round4(double value) { return std::round(value * 10000.0) / 10000.0; }

struct Line
{
    int goods;     // index into catalog.goods
    int storage;   // index into catalog.storages
    double amount;
    double price;
};

// Splits a space-separated list of column names. Their order must match the order of the values in
// every add() call for that table.
QStringList columns(const char *names)
{
    return QString::fromLatin1(names).split(QLatin1Char(' '));
}

class DocumentWriter
{
public:
    DocumentWriter(Database &db, const DemoCatalog &catalog, const DemoOptions &options, DemoRandom &random)
        : m_catalog(catalog), m_options(options), m_random(random)
        , m_storageCount(int(catalog.storages.size()))
        , m_stock(catalog.goods.size() * size_t(m_storageCount), 0.0)
        , m_inits(db, QStringLiteral("StockInit"), columns("InitID InitDate GoodsID StorageID Amount Price IsImport UserID Remark"))
        , m_stockBills(db, QStringLiteral("StockBill"),
                       columns("StockBillID StockBillCode BillCodeByYear StockTypeID ProviderID ProviderName StockDate "
                               "AddDate UserID MakeBillMan Manager StorageID PaperCode ShouldPay RealPay IsSent Remark"))
        , m_stockLines(db, QStringLiteral("StockDetail"),
                       columns("DetailID StockBillID GoodsID StorageID Amount UnitPrice BatchNo Remark"))
        , m_shipBills(db, QStringLiteral("ShipmentBill"),
                      columns("ShipmentBillID ShipmentBillCode BillCodeByYear ShipmentTypeID CustomerID CustomerName "
                              "ShipmentDate AddDate UserID MakeBillMan Manager StorageID PaperCode DeliverAddress "
                              "ShouldReceive RealReceive IsSent Remark"))
        , m_shipLines(db, QStringLiteral("ShipmentDetail"),
                      columns("DetailID ShipmentBillID GoodsID StorageID Amount UnitPrice SubUnitName SubAmount "
                              "SubUnitPrice IsPrint"))
        , m_checks(db, QStringLiteral("StockCheck"),
                   columns("CheckID CheckCode Title StorageID CheckDate AddDate UserID Manager Balance IsUpdate"))
        , m_checkLines(db, QStringLiteral("StockCheckDetail"),
                       columns("CheckDetailID CheckID GoodsID StorageID Amount CheckAmount Price AddDate"))
        , m_moves(db, QStringLiteral("GoodsMove"),
                  columns("MoveID MoveCode MoveDate AddDate SourceStorageID DestStorageID UserID Manager IsExec"))
        , m_moveLines(db, QStringLiteral("GoodsMoveDetail"),
                      columns("MoveDetailID MoveID GoodsID StorageID Amount MoveAmount Price AddDate"))
    {
        // Each counter starts at the table's next free key and grows by one per row. Lines can
        // therefore carry their header's key before the header row is added.
        m_initId = DemoReference::nextId(db, QStringLiteral("StockInit"));
        m_stockBillId = DemoReference::nextId(db, QStringLiteral("StockBill"));
        m_stockLineId = DemoReference::nextId(db, QStringLiteral("StockDetail"));
        m_shipBillId = DemoReference::nextId(db, QStringLiteral("ShipmentBill"));
        m_shipLineId = DemoReference::nextId(db, QStringLiteral("ShipmentDetail"));
        m_checkId = DemoReference::nextId(db, QStringLiteral("StockCheck"));
        m_checkLineId = DemoReference::nextId(db, QStringLiteral("StockCheckDetail"));
        m_moveId = DemoReference::nextId(db, QStringLiteral("GoodsMove"));
        m_moveLineId = DemoReference::nextId(db, QStringLiteral("GoodsMoveDetail"));
    }

    void run(const DemoData::Progress &progress, DemoSummary &summary)
    {
        writeOpeningStock();
        // A copy, so that the transfer weight can be zeroed for this run only.
        QList<int> weights = kindWeights;
        if (m_storageCount < 2)
            weights[TransferKind] = 0;   // a transfer needs two storages
        const qint64 bills = m_options.bills;
        // Progress is reported every tenth of the bills. The step is at least 1 so the modulo
        // below never divides by zero; for example, 5 bills give step 1, a report after each bill.
        const qint64 step = std::max<qint64>(1, bills / 10);
        for (qint64 i = 0; i < bills; ++i) {
            // Bills spread evenly over the period, in time order within each day.
            const qint64 spread = i * m_options.days;
            // The quotient spread / bills is the day offset, and the remainder, scaled into 36000
            // seconds, places the bill between 08:00 and 18:00. For example, with 1000 bills over
            // 1825 days, bill 1 gives spread 1825, which is day 1 with remainder 825, so 825 ×
            // 36000 / 1000 = 29700 s, or 16:15. Within one day the remainder only grows, so times
            // ascend.
            const int seconds = 8 * 3600 + int((spread % bills) * 36000 / bills);
            setTime(QDateTime(m_options.firstDate.addDays(spread / bills), QTime(0, 0).addSecs(seconds)));
            // The first bills go through every kind once, so even a tiny demo holds each of them.
            int kind = i < KindCount ? int(i) : m_random.weighted(weights);
            // With one storage the fixed transfer at i = 12 has weight 0, so it is replaced by a
            // weighted draw.
            if (weights.at(kind) == 0)
                kind = m_random.weighted(weights);
            // Kinds 0–5 become stock-in types 1–6, kinds 6–10 stock-out types 1–5 (kind 7 is
            // stock-out type 2), 11 is a check and 12 a transfer.
            if (kind < StockInKinds)
                writeStockIn(kind + 1);
            else if (kind < CheckKind)
                writeStockOut(kind - StockInKinds + 1);
            else if (kind == CheckKind)
                writeCheck();
            else
                writeTransfer();
            if (progress && (i + 1) % step == 0)
                progress(QStringLiteral("单据 %1/%2").arg(i + 1).arg(bills));
        }
        // Writes each table's leftover rows. Without finish(), rows short of a full chunk would
        // never reach the database, and rowsWritten would not count them.
        for (BulkInsert *table : {&m_inits, &m_stockBills, &m_stockLines, &m_shipBills, &m_shipLines, &m_checks,
                                  &m_checkLines, &m_moves, &m_moveLines})
            table->finish();
        summary.openingRows = int(m_inits.rowsWritten());
        summary.stockInBills = int(m_stockBills.rowsWritten());
        summary.stockOutBills = int(m_shipBills.rowsWritten());
        summary.checks = int(m_checks.rowsWritten());
        summary.transfers = int(m_moves.rowsWritten());
        summary.documentLines = m_stockLines.rowsWritten() + m_shipLines.rowsWritten() + m_checkLines.rowsWritten()
                                + m_moveLines.rowsWritten();
    }

private:
    // Row-major layout: with 3 storages, goods 4 in storage 2 is element 4 × 3 + 2 = 14.
    double &stock(int goods, int storage) { return m_stock[size_t(goods) * m_storageCount + storage]; }

    // Day sequences restart when the yyyyMMdd day changes, and both year sequences restart when
    // the year changes. Since bills arrive in time order, codes count per day and per year.
    void setTime(const QDateTime &when)
    {
        m_when = Database::dateTimeParam(when);
        const QString day = when.toString(QStringLiteral("yyyyMMdd"));
        if (day != m_day) {
            m_day = day;
            m_daySequences.clear();
        }
        if (when.date().year() != m_year) {
            m_year = when.date().year();
            m_stockInYearSequence = 0;
            m_stockOutYearSequence = 0;
        }
    }

    // prefix + yyyyMMdd + "-" + the six-digit sequence of that prefix on that day.
    QString dayCode(const QString &prefix)
    {
        // Sequences are kept per head, so "RK-01-" and "RK-02-" count separately. The third type-1
        // stock-in on 2021-01-05 gets RK-01-20210105-000003.
        const QString head = prefix + m_day + QLatin1Char('-');
        return head + QStringLiteral("%1").arg(++m_daySequences[head], 6, 10, QLatin1Char('0'));
    }

    QString yearCode(int &sequence)
    {
        // Year 2021 with sequence 42 gives 2021-000042. The counter is passed by reference, so
        // stock-in and stock-out bills keep separate yearly counts.
        return QStringLiteral("%1-%2").arg(m_year).arg(++sequence, 6, 10, QLatin1Char('0'));
    }

    const DemoParty &clerk() { return m_random.pick(m_catalog.users); }

    QVariant paperCode()
    {
        if (!m_random.chance(0.4))
            return {};
        return QStringLiteral("ZD%1").arg(m_random.between(10000000, 99999999));
    }

    // A storage index for the header, or -1 for "several storages" (lines then name their own).
    int headerStorage()
    {
        if (m_storageCount > 1 && m_random.chance(0.05))
            return -1;
        return m_random.between(0, m_storageCount - 1);
    }

    int lineStorage(int header) { return header >= 0 ? header : m_random.between(0, m_storageCount - 1); }

    // Whole-unit goods get 1 to 20 pieces (1 to 200 when large). Other goods get 1.0 to 20.0 (or
    // 200.0) in tenths; for example, a draw of 37 gives 3.7.
    double receiptAmount(const DemoGoods &goods, bool large)
    {
        const int high = large ? 200 : 20;
        return goods.wholeUnits ? m_random.between(1, high) : round1(m_random.between(10, high * 10) / 10.0);
    }

    // A goods with stock in the storage, preferring busy goods; distinct within one document.
    // Falls back to a scan, and in an empty storage to any goods (the issue then goes negative).
    int stockedGoods(int storage, QSet<int> &used)
    {
        const int count = int(m_catalog.goods.size());
        // Up to 12 skewed draws come first. Then a wrap-around scan from a random start looks for
        // any unused goods with stock there. Only if none is found is a goods taken at random.
        for (int attempt = 0; attempt < 12; ++attempt) {
            const int g = m_random.skewed(count);
            if (!used.contains(g) && stock(g, storage) > 0) {
                used.insert(g);
                return g;
            }
        }
        const int start = m_random.between(0, count - 1);
        for (int k = 0; k < count; ++k) {
            const int g = (start + k) % count;
            if (!used.contains(g) && stock(g, storage) > 0) {
                used.insert(g);
                return g;
            }
        }
        const int g = m_random.between(0, count - 1);
        used.insert(g);
        return g;
    }

    int freshGoods(QSet<int> &used)
    {
        // After the skewed first draw, up to 8 uniform redraws try to avoid goods already on the
        // document; the last draw is kept either way.
        int g = m_random.skewed(int(m_catalog.goods.size()));
        for (int attempt = 0; attempt < 8 && used.contains(g); ++attempt)
            g = m_random.between(0, int(m_catalog.goods.size()) - 1);
        used.insert(g);
        return g;
    }

    double issueAmount(const DemoGoods &goods, double available)
    {
        // The wanted amount is capped at the available stock, so such issues stop at zero. With
        // nothing available, a fixed 1 piece or 0.5 is issued instead. For example, wanting 12
        // with 7.5 available issues 7.5.
        const double wanted = goods.wholeUnits ? m_random.between(1, 30) : round1(m_random.between(5, 300) / 10.0);
        if (available <= 0)
            return goods.wholeUnits ? 1.0 : 0.5;
        return round4(std::min(wanted, available));
    }

    int lineCount() { return m_random.between(1, 9); }   // five on average

    void writeOpeningStock()
    {
        // Dated at 08:00 on the day before firstDate, so opening stock precedes every bill.
        const QVariant when = Database::dateTimeParam(QDateTime(m_options.firstDate.addDays(-1), QTime(8, 0)));
        for (int g = 0; g < int(m_catalog.goods.size()); ++g) {
            const DemoGoods &goods = m_catalog.goods.at(g);
            const int first = m_random.between(0, m_storageCount - 1);
            // With two or more storages, half the goods get opening stock in two neighbouring
            // storages, wrapping around: with 3 storages, a first storage of 2 gives storages 2
            // and 0.
            const int rows = m_storageCount > 1 && m_random.chance(0.5) ? 2 : 1;
            for (int r = 0; r < rows; ++r) {
                const int s = (first + r) % m_storageCount;
                const double amount = receiptAmount(goods, true);
                stock(g, s) += amount;
                m_inits.add({m_initId++, when, goods.id, m_catalog.storages.at(s).id, amount, goods.stockPrice, 0,
                             m_options.userId, QStringLiteral("期初库存")});
            }
        }
    }

    // The same kind number means the same sort of counterpart on stock-in and stock-out bills.
    const DemoParty &counterpart(int type)
    {
        switch (type) {
        case 1: return m_random.pick(m_catalog.suppliers);
        case 2: return m_random.pick(m_catalog.customers);
        case 3:
        case 4: return m_random.pick(m_catalog.departments);
        default: return m_random.pick(m_catalog.related);
        }
    }

    void writeStockIn(int type)
    {
        const int billId = m_stockBillId++;
        const int header = headerStorage();
        // Types 1 and 3 receive larger amounts. Only type 1 lines carry a batch number, "B" plus
        // the bill's day.
        const bool large = type == 1 || type == 3;
        const QVariant batch = type == 1 ? QVariant(QStringLiteral("B") + m_day) : QVariant();
        QSet<int> used;
        double total = 0;
        const int count = lineCount();
        for (int n = 0; n < count; ++n) {
            const int g = freshGoods(used);
            const DemoGoods &goods = m_catalog.goods.at(g);
            const int s = lineStorage(header);
            const double amount = receiptAmount(goods, large);
            // The purchase price varies around stockPrice; for example, unit() = 0.25 gives 0.95 ×
            // stockPrice.
            const double price = round2(goods.stockPrice * (0.9 + 0.2 * m_random.unit()));
            stock(g, s) += amount;
            total += amount * price;
            m_stockLines.add({m_stockLineId++, billId, goods.id, m_catalog.storages.at(s).id, amount, price, batch,
                              QVariant()});
        }
        const DemoParty &party = counterpart(type);
        const DemoParty &user = clerk();
        // The total is summed from unrounded line values and rounded once. A header with no single
        // storage records -99. On 70% of bills the paid amount equals the total; otherwise it is a
        // random share of it.
        total = round2(total);
        m_stockBills.add({billId, dayCode(QStringLiteral("RK-0%1-").arg(type)), yearCode(m_stockInYearSequence), type,
                          party.id, party.name, m_when, m_when, user.id, user.name, user.name,
                          header >= 0 ? m_catalog.storages.at(header).id : -99, paperCode(), total,
                          m_random.chance(0.7) ? total : round2(total * m_random.unit()), 0, QVariant()});
    }

    void writeStockOut(int type)
    {
        const int billId = m_shipBillId++;
        const int header = headerStorage();
        QSet<int> used;
        double total = 0;
        const int count = lineCount();
        for (int n = 0; n < count; ++n) {
            const int s = lineStorage(header);
            // The storage is chosen first so that the goods can be picked among those stocked
            // there.
            const int g = stockedGoods(s, used);
            const DemoGoods &goods = m_catalog.goods.at(g);
            const double amount = issueAmount(goods, stock(g, s));
            // Type 2 sells at salePrice within ±5%; the other types issue at stockPrice.
            const double price = type == 2 ? round2(goods.salePrice * (0.95 + 0.1 * m_random.unit())) : goods.stockPrice;
            stock(g, s) -= amount;
            total += amount * price;
            // Some lines of goods with a second unit are printed in that unit.
            const bool inSubUnit = !goods.subUnitName.isEmpty() && m_random.chance(0.3);
            // The second unit converts both the amount and the price. For example, amount 2 at
            // price 120 with rate 12 becomes 24 at 10.
            m_shipLines.add({m_shipLineId++, billId, goods.id, m_catalog.storages.at(s).id, amount, price,
                             inSubUnit ? QVariant(goods.subUnitName) : QVariant(),
                             inSubUnit ? QVariant(round4(amount * goods.subUnitRate)) : QVariant(),
                             inSubUnit ? QVariant(round4(price / goods.subUnitRate)) : QVariant(), 1});
        }
        const DemoParty &party = counterpart(type);
        const DemoParty &user = clerk();
        total = round2(total);
        // Only type 2 bills carry the counterpart's address as their delivery address.
        m_shipBills.add({billId, dayCode(QStringLiteral("CK-0%1-").arg(type)), yearCode(m_stockOutYearSequence), type,
                         party.id, party.name, m_when, m_when, user.id, user.name, user.name,
                         header >= 0 ? m_catalog.storages.at(header).id : -99, paperCode(),
                         type == 2 ? QVariant(party.address) : QVariant(), total,
                         m_random.chance(0.7) ? total : round2(total * m_random.unit()), 0, QVariant()});
    }

    void writeCheck()
    {
        const int checkId = m_checkId++;
        const int s = m_random.between(0, m_storageCount - 1);
        QSet<int> used;
        double balance = 0;
        const int count = lineCount();
        for (int n = 0; n < count; ++n) {
            const int g = stockedGoods(s, used);
            const DemoGoods &goods = m_catalog.goods.at(g);
            // In 35% of lines the count differs from the book quantity by 1–3 pieces or 0.1–3.0;
            // 60% of these are short, and the count never drops below 0. The stock takes the
            // counted value, and the balance adds the difference at stock price: book 10, counted
            // 8, price 5 adds −10.
            const double book = round4(stock(g, s));
            double counted = book;
            if (m_random.chance(0.35)) {
                const double delta = goods.wholeUnits ? m_random.between(1, 3) : m_random.between(1, 30) / 10.0;
                counted = round4(std::max(0.0, m_random.chance(0.6) ? book - delta : book + delta));
            }
            stock(g, s) = counted;
            balance += (counted - book) * goods.stockPrice;
            m_checkLines.add({m_checkLineId++, checkId, goods.id, m_catalog.storages.at(s).id, book, counted,
                              goods.stockPrice, m_when});
        }
        const DemoParty &user = clerk();
        m_checks.add({checkId, dayCode(QStringLiteral("PD-")), m_catalog.storages.at(s).name + QStringLiteral("盘点"),
                      m_catalog.storages.at(s).id, m_when, m_when, user.id, user.name, round2(balance), 0});
    }

    void writeTransfer()
    {
        const int moveId = m_moveId++;
        // An offset from 1 to n − 1 never lands on the source; with 3 storages, source 2 and
        // offset 1 give destination 0.
        const int source = m_random.between(0, m_storageCount - 1);
        const int dest = (source + m_random.between(1, m_storageCount - 1)) % m_storageCount;
        QSet<int> used;
        const int count = lineCount();
        for (int n = 0; n < count; ++n) {
            const int g = stockedGoods(source, used);
            const DemoGoods &goods = m_catalog.goods.at(g);
            const double available = round4(stock(g, source));
            const double amount = issueAmount(goods, available);
            stock(g, source) -= amount;
            stock(g, dest) += amount;
            // The line records the source's available quantity as Amount and the moved quantity as
            // MoveAmount, both against the source storage.
            m_moveLines.add({m_moveLineId++, moveId, goods.id, m_catalog.storages.at(source).id, available, amount,
                             goods.stockPrice, m_when});
        }
        const DemoParty &user = clerk();
        m_moves.add({moveId, dayCode(QStringLiteral("DB-")), m_when, m_when, m_catalog.storages.at(source).id,
                     m_catalog.storages.at(dest).id, user.id, user.name, 0});
    }

    const DemoCatalog &m_catalog;
    const DemoOptions &m_options;
    DemoRandom &m_random;
    // Members are initialised in declaration order. m_stock's initialiser reads m_storageCount, so
    // m_storageCount must stay declared before it.
    int m_storageCount;
    std::vector<double> m_stock;

    QVariant m_when;
    QString m_day;
    int m_year = 0;
    // The next sequence number for each code head on the current day; setTime clears it when the
    // day changes.
    QHash<QString, int> m_daySequences;
    int m_stockInYearSequence = 0;
    int m_stockOutYearSequence = 0;

    BulkInsert m_inits, m_stockBills, m_stockLines, m_shipBills, m_shipLines, m_checks, m_checkLines, m_moves, m_moveLines;
    int m_initId, m_stockBillId, m_stockLineId, m_shipBillId, m_shipLineId, m_checkId, m_checkLineId, m_moveId,
        m_moveLineId;
};

}

namespace DemoDocuments {

void create(Database &db, const DemoCatalog &catalog, const DemoOptions &options, DemoRandom &random,
            const DemoData::Progress &progress, DemoSummary &summary)
{
    // The writer lives only for this call; run flushes its buffers before it is destroyed.
    DocumentWriter(db, catalog, options, random).run(progress, summary);
}

}
