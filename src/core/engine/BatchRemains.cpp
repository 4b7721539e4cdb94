/*
 * Recomputes the stored remainder (RetainAmount) of the receipt batches in a scope so that each
 * pair's remainders add up to its nonzero balance in GoodsStock. write reads the scope's batches
 * in pair-then-FIFO order and the balances, then adds what check lines, transfers out and, when
 * issuing by batch number, numbered stock-out lines take off the batches they name. settlePair
 * derives each pair's issues as received plus named minus balance and takes them off the oldest
 * batches first. The results collect in a Changes record (placeholder rows to drop or add,
 * remainders that differ from the stored ones), and writeChanges applies them in set-based
 * statements.
 */
#include "BatchRemains.h"
#include "BatchSql.h"
#include "data/Database.h"
#include "data/SqlDialect.h"
#include <QHash>
#include <QStringList>
#include <cmath>
#include <map>
#include <vector>

using BalanceSql::Scope;
using LedgerSql::StockPair;

namespace BatchRemains {
namespace {

// Remainders closer to 0 than this are written as 0.
constexpr double kZeroRemainder = 0.0001;
// Tolerance that lets a running total count as covering the issues when the sum falls short only
// by binary rounding.
constexpr double kCovered = 0.000000001;
// Remainder updates per statement, which bounds the size of the bound array or JSON parameter.
constexpr qsizetype kRowsPerWrite = 5000;

struct Batch
{
    // One batch row as settlePair needs it. named accumulates signed quantities from check lines,
    // transfers out and numbered issues that point at this batch.
    int id = 0;
    StockPair pair;
    double amount = 0;      // received
    QVariant stored;        // RetainAmount as it stands
    QString batchNo;
    bool placeholder = false;
    double named = 0;       // what checks, transfers out and numbered issues take off it
};

// The scope's batches, pair by pair, first in first out.
// withNumbers: the batch numbers are read too (only issues by batch number need them).
std::vector<Batch> readBatches(Database &db, const Scope &scope, bool withNumbers)
{
    QVariantList params;
    // The CASE flags rows with neither StockDetailID nor MoveDetailID and a StockBillID that is
    // NULL or at least 0; these rows are handled as placeholders below.
    QString sql = QStringLiteral("SELECT D.DetailID, D.GoodsID, D.StorageID, D.Amount, D.RetainAmount, "
                                 "CASE WHEN D.StockDetailID IS NULL AND D.MoveDetailID IS NULL AND COALESCE(D.StockBillID, 0) >= 0 "
                                 "THEN 1 ELSE 0 END")
                  + (withNumbers ? QStringLiteral(", D.BatchNo") : QString())
                  + QStringLiteral(" FROM GoodsStockDetail D WHERE D.GoodsID IS NOT NULL AND D.StorageID IS NOT NULL");
    sql += BatchSql::within(db.dialect(), scope, QStringLiteral("D.GoodsID"), QStringLiteral("D.StorageID"), params);
    // Sorting by pair first keeps each pair's rows adjacent, which the grouping loop in write
    // depends on; within a pair, the FIFO order drives settlePair.
    sql += QStringLiteral(" ORDER BY D.GoodsID, D.StorageID, ") + BatchSql::fifoOrder(QStringLiteral("D"));
    QSqlQuery q = db.exec(sql, params);
    std::vector<Batch> rows;
    while (q.next()) {
        Batch b;
        b.id = q.value(0).toInt();
        b.pair = {q.value(1).toInt(), q.value(2).toInt()};
        b.amount = doubleValue(q.value(3));
        b.stored = q.value(4);
        b.placeholder = q.value(5).toInt() == 1;
        if (withNumbers)
            b.batchNo = textValue(q.value(6));
        rows.push_back(std::move(b));
    }
    return rows;
}

std::map<StockPair, double> readBalances(Database &db, const Scope &scope)
{
    QVariantList params;
    // Only nonzero balances are read; a pair missing from the map is settled against 0.
    QString sql = QStringLiteral("SELECT G.GoodsID, G.StorageID, G.Amount FROM GoodsStock G WHERE COALESCE(G.Amount, 0) <> 0 "
                                 "AND G.GoodsID IS NOT NULL AND G.StorageID IS NOT NULL");
    sql += BatchSql::within(db.dialect(), scope, QStringLiteral("G.GoodsID"), QStringLiteral("G.StorageID"), params);
    QSqlQuery q = db.exec(sql, params);
    std::map<StockPair, double> balances;
    while (q.next())
        balances[{q.value(0).toInt(), q.value(1).toInt()}] = doubleValue(q.value(2));
    return balances;
}

// Check differences and transfers out that name a batch of the scope in its own pair.
void addNamedLines(Database &db, const Scope &scope, std::vector<Batch> &batches)
{
    // The pointers into batches stay valid because the vector is not resized after this point.
    QHash<int, Batch *> byId;
    byId.reserve(qsizetype(batches.size()));
    for (Batch &b : batches)
        byId.insert(b.id, &b);
    // Lines are found by the batches they name (every line of a busy goods would be many more).
    std::set<int> ids;
    // A scoped run filters the lines by the scope's DetailIDs, and a scope with no batches returns
    // early. An All scope reads every naming line without a filter.
    if (scope.kind != Scope::Kind::All) {
        for (const Batch &b : batches)
            ids.insert(b.id);
        if (ids.empty())
            return;
    }
    // Most databases have no line naming a batch: two probes of the batch indexes say so.
    if (!db.scalar(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM StockCheckDetail WHERE DetailID IS NOT NULL) "
                                  "OR EXISTS (SELECT 1 FROM GoodsMoveDetail WHERE DetailID IS NOT NULL) THEN 1 ELSE 0 END"))
             .toBool())
        return;
    QVariantList params;
    QString sql = QStringLiteral("SELECT L.DetailID, L.GoodsID, L.StorageID, COALESCE(L.CheckAmount, 0) - COALESCE(L.Amount, 0) "
                                 "FROM StockCheckDetail L WHERE L.DetailID IS NOT NULL");
    if (!ids.empty())
        sql += LedgerSql::inIds(db.dialect(), QStringLiteral("L.DetailID"), ids, params);
    // Transfers out subtract their MoveAmount and belong to the source storage; check lines add
    // CheckAmount - Amount in their own storage.
    sql += QStringLiteral(" UNION ALL SELECT L.DetailID, L.GoodsID, M.SourceStorageID, -COALESCE(L.MoveAmount, 0) FROM GoodsMoveDetail L "
                          "JOIN GoodsMove M ON M.MoveID = L.MoveID WHERE L.DetailID IS NOT NULL");
    if (!ids.empty())
        sql += LedgerSql::inIds(db.dialect(), QStringLiteral("L.DetailID"), ids, params);
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        Batch *b = byId.value(q.value(0).toInt());
        // A line counts only when its goods and storage match the batch's pair, so a line naming
        // another pair's batch is ignored.
        if (b && b->pair == StockPair{q.value(1).toInt(), q.value(2).toInt()})
            b->named += doubleValue(q.value(3));
    }
}

// Stock-out lines whose batch number names the pair's oldest batch carrying it.
void addNumberedIssues(Database &db, const Scope &scope, std::vector<Batch> &batches)
{
    // Keyed by pair and batch number. emplace keeps the first pointer it sees, and rows arrive in
    // FIFO order within a pair, so that pointer is the oldest batch.
    std::map<std::pair<StockPair, QString>, Batch *> oldest;
    for (Batch &b : batches) {
        if (!b.batchNo.isEmpty())
            oldest.emplace(std::make_pair(b.pair, b.batchNo), &b);   // the first one seen is the oldest
    }
    if (oldest.empty())
        return;
    QVariantList params;
    QString sql = QStringLiteral("SELECT L.GoodsID, L.StorageID, L.BatchNo, SUM(COALESCE(L.Amount, 0)) FROM ShipmentDetail L "
                                 "WHERE L.BatchNo <> ''");
    // The filter covers goods only, so lines of storages outside the scope are read and then
    // dropped by the lookup.
    sql += BatchSql::within(db.dialect(), scope, QStringLiteral("L.GoodsID"), {}, params);
    sql += QStringLiteral(" GROUP BY L.GoodsID, L.StorageID, L.BatchNo");
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        const auto it = oldest.find({{q.value(0).toInt(), q.value(1).toInt()}, textValue(q.value(2))});
        if (it != oldest.end())
            it->second->named -= doubleValue(q.value(3));
    }
}

// dropped holds placeholder ids to delete, placeholders holds pairs needing a new placeholder row
// with its remainder, and remainders holds (DetailID, value) updates.
struct Changes
{
    std::vector<std::pair<int, double>> remainders;
    std::set<int> dropped;
    std::vector<std::pair<StockPair, double>> placeholders;
};

// One pair's batches [first, last): the remainders after the balance's issues, oldest first.
void settlePair(const StockPair &pair, std::vector<Batch>::const_iterator first, std::vector<Batch>::const_iterator last,
                double balance, Changes &changes)
{
    // When a pair has real receipts, all of its placeholder rows are dropped.
    std::vector<const Batch *> receipts;
    for (auto it = first; it != last; ++it) {
        if (it->placeholder)
            changes.dropped.insert(it->id);
        else
            receipts.push_back(&*it);
    }
    // Without receipts, a zero balance keeps nothing, so every placeholder goes. Otherwise the
    // first standing placeholder is kept and settled as if it were the receipt, or a new one is
    // queued.
    if (receipts.empty()) {
        if (balance == 0.0)
            return;
        // A placeholder already standing keeps its row.
        for (auto it = first; it != last; ++it) {
            if (it->placeholder) {
                changes.dropped.erase(it->id);
                receipts.push_back(&*it);
                break;
            }
        }
        if (receipts.empty()) {
            changes.placeholders.push_back({pair, std::fabs(balance) < kZeroRemainder ? 0.0 : balance});
            return;
        }
    }
    double total = 0;
    for (const Batch *b : receipts)
        total += b->amount + b->named;
    // issued is what the balance says has left the pair; a balance above the total makes it
    // negative, and the oldest batch then rises above what it received.
    const double issued = total - balance;
    // The walk stops at the first batch whose running total covers the issues, or at the newest.
    double cum = 0;
    bool stopped = false;
    // Batches before the stopping point get 0, the stopping batch gets cum - issued, and later
    // ones keep their full received plus named amount. Example: receipts 10, 5, 8 and balance 9
    // give issued 14; cum 10 gives 0, cum 15 stops with 1, and the last keeps 8, which sum to 9.
    for (std::size_t i = 0; i < receipts.size(); ++i) {
        const Batch &b = *receipts[i];
        const double remain = b.amount + b.named;
        cum += remain;
        double value = remain;
        if (!stopped) {
            if (cum >= issued - kCovered || i + 1 == receipts.size()) {
                stopped = true;
                value = std::fabs(cum - issued) < kZeroRemainder ? 0.0 : cum - issued;
            } else {
                value = 0;
            }
        }
        // Only a NULL stored value or one that differs from the computed value produces an update.
        if (b.stored.isNull() || b.stored.toDouble() != value)
            changes.remainders.push_back({b.id, value});
    }
}

QString number(double v)
{
    // 17 significant digits let the text form carry the double exactly into the array or JSON
    // parameter.
    return QString::number(v, 'g', 17);
}

void writeChanges(Database &db, const Changes &changes)
{
    const SqlDialect &dialect = db.dialect();
    // Placeholder rows are deleted before any new placeholder is inserted.
    if (!changes.dropped.empty()) {
        QVariantList params;
        db.exec(QStringLiteral("DELETE FROM GoodsStockDetail WHERE 1 = 1")
                    + LedgerSql::inIds(dialect, QStringLiteral("DetailID"), changes.dropped, params),
                params);
    }
    for (const auto &[pair, value] : changes.placeholders)
        db.exec(QStringLiteral("INSERT INTO GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount) VALUES (?, ?, 0, ?)"),
                {pair.first, pair.second, value});
    // PostgreSQL binds two array literals that unnest pairs up; SQLite binds one JSON array of
    // [id, value] items read by json_each. Either way, a single UPDATE ... FROM sets a whole chunk
    // of rows.
    const QString rows = dialect.isPostgres()
                             ? QStringLiteral("SELECT * FROM unnest(CAST(? AS INTEGER[]), CAST(? AS DOUBLE PRECISION[])) AS V(ID, R)")
                             : QStringLiteral("SELECT json_extract(value, '$[0]') AS ID, json_extract(value, '$[1]') AS R FROM json_each(?)");
    const QString sql = QStringLiteral("UPDATE GoodsStockDetail SET RetainAmount = V.R FROM (") + rows
                        + QStringLiteral(") V WHERE GoodsStockDetail.DetailID = V.ID");
    const auto &all = changes.remainders;
    // Example: 12000 updates go out as chunks of 5000, 5000 and 2000.
    for (std::size_t start = 0; start < all.size(); start += kRowsPerWrite) {
        const std::size_t end = std::min(all.size(), start + std::size_t(kRowsPerWrite));
        QStringList ids, values, items;
        for (std::size_t i = start; i < end; ++i) {
            if (dialect.isPostgres()) {
                ids << QString::number(all[i].first);
                values << number(all[i].second);
            } else {
                items << QStringLiteral("[%1,%2]").arg(all[i].first).arg(number(all[i].second));
            }
        }
        if (dialect.isPostgres())
            db.exec(sql, {QStringLiteral("{%1}").arg(ids.join(QLatin1Char(','))), QStringLiteral("{%1}").arg(values.join(QLatin1Char(',')))});
        else
            db.exec(sql, {QStringLiteral("[%1]").arg(items.join(QLatin1Char(',')))});
    }
}

}

void write(Database &db, const Scope &scope, bool byBatchNo)
{
    // A scope other than All that names no goods does nothing.
    if (scope.kind != Scope::Kind::All && scope.goods.empty())
        return;
    // Batch numbers are read only when issuing by batch number, because only addNumberedIssues
    // uses them.
    std::vector<Batch> batches = readBatches(db, scope, byBatchNo);
    const std::map<StockPair, double> balances = readBalances(db, scope);
    addNamedLines(db, scope, batches);
    if (byBatchNo)
        addNumberedIssues(db, scope, batches);
    Changes changes;
    std::set<StockPair> seen;
    // Walks runs of adjacent rows with the same pair, relying on the ordering from readBatches.
    for (auto first = batches.cbegin(); first != batches.cend();) {
        auto last = first;
        while (last != batches.cend() && last->pair == first->pair)
            ++last;
        const auto balance = balances.find(first->pair);
        settlePair(first->pair, first, last, balance == balances.end() ? 0.0 : balance->second, changes);
        seen.insert(first->pair);
        first = last;
    }
    // A pair with a nonzero balance but no batch row at all gets a new placeholder that holds the
    // balance.
    for (const auto &[pair, amount] : balances) {
        if (!seen.count(pair))
            changes.placeholders.push_back({pair, std::fabs(amount) < kZeroRemainder ? 0.0 : amount});
    }
    writeChanges(db, changes);
}

}
