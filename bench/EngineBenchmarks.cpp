#include "BenchDatabase.h"
#include "access/Session.h"
#include "engine/BalanceUpdater.h"
#include "engine/DocumentRules.h"
#include "engine/LedgerSql.h"
#include "engine/StockLedger.h"
#include "engine/StockRebuild.h"
#include "FloorRatio.h"
#include <benchmark/benchmark.h>

namespace {

constexpr int BillLines = 100;

// A purchase receipt with 100 lines of goods spread over the catalogue, into the first storage;
// its header stays, its lines are written again before each posting.
class HundredLineBill
{
public:
    HundredLineBill() : m_db(BenchDatabase::instance())
    {
        m_storage = m_db.scalar(QStringLiteral("SELECT MIN(StorageID) FROM StorageInfo")).toInt();
        const QString code = QStringLiteral("RK-01-20251231-900001");
        // A run stopped half-way leaves its bill behind: unpost and remove it first.
        const QVariant old = m_db.scalar(QStringLiteral("SELECT StockBillID FROM StockBill WHERE StockBillCode = ?"), {code});
        if (old.isValid()) {
            StockLedger(m_db, benchAdministrator()).UpdateStockInBalances(old.toInt(), true);
            m_db.exec(QStringLiteral("DELETE FROM StockBill WHERE StockBillID = ?"), {old});
        }
        m_billId = int(m_db.insertReturningId(
            QStringLiteral("INSERT INTO StockBill (StockBillCode, StockTypeID, StockDate, AddDate, UserID, StorageID, IsSent) "
                           "VALUES (?, 1, ?, ?, 1, ?, 0)"),
            QStringLiteral("StockBillID"),
            {code, Database::dateParam(QDate(2025, 12, 31)), Database::dateParam(QDate(2025, 12, 31)), m_storage}));
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT GoodsID FROM GoodsInfo ORDER BY GoodsID"));
        QList<int> all;
        while (q.next())
            all.append(q.value(0).toInt());
        // Variant 0 starts at the first goods, the busiest of the demo (about 10,000 ledger rows);
        // variant 1 shifts by half a step and holds only goods of ordinary traffic.
        for (int variant = 0; variant < 2; ++variant) {
            for (int i = 0; i < BillLines; ++i)
                m_goods[variant].append(all.at((qsizetype(i) * 2 + variant) * all.size() / (BillLines * 2)));
        }
    }
    int id() const { return m_billId; }
    void writeLines(int variant)
    {
        Transaction tx(m_db);
        m_db.exec(QStringLiteral("DELETE FROM StockDetail WHERE StockBillID = ?"), {m_billId});
        for (int goods : m_goods[variant]) {
            m_db.exec(QStringLiteral("INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) "
                                     "VALUES (?, ?, ?, 10, 12.5)"),
                      {m_billId, goods, m_storage});
        }
        tx.commit();
    }

private:
    Database &m_db;
    int m_storage = 0;
    int m_billId = 0;
    QList<int> m_goods[2];
};

HundredLineBill &bill()
{
    static HundredLineBill b;
    return b;
}

// Copies the pages the untimed steps wrote from the write-ahead log into the database, so that
// the next timed step does not pay the checkpoint for them (each step pays for its own pages).
void settle(Database &db)
{
    if (db.dialect().isSqlite())
        db.execRaw(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

// One grouped sum of the ledger over pairs, written to their balance rows: the least a posting
// must do to store its balances (a sum that is only read would post nothing).
void writeFloorSums(Database &db, const QString &pairs, const QVariantList &params)
{
    db.exec(QStringLiteral("INSERT INTO GoodsStock (GoodsID, StorageID, Amount) SELECT A.GoodsID, A.StorageID, "
                           "SUM(A.Amount * B.Direct) FROM ")
                + pairs
                + QStringLiteral(" GROUP BY A.GoodsID, A.StorageID "
                                 "ON CONFLICT (GoodsID, StorageID) DO UPDATE SET Amount = excluded.Amount"),
            params);
}

// The bare statements a posting of the bill needs: one INSERT ... SELECT of its ledger rows and
// one grouped sum over its (goods, storage) pairs, in one transaction. The ledger rows go again
// afterwards; the posting measured next recomputes the balance rows.
Lap postingFloor(Database &db, int billId)
{
    settle(db);
    const Stopwatch watch;
    Transaction tx(db);
    LedgerSql::insertRows(db, StockDocKind::StockIn, LedgerSql::Filter::document(billId), 1);
    writeFloorSums(db,
                   QStringLiteral("(SELECT DISTINCT GoodsID, StorageID FROM StockDetail WHERE StockBillID = ?) P "
                                  "CROSS JOIN StockHistory A CROSS JOIN OperType B "
                                  "WHERE A.GoodsID = P.GoodsID AND A.StorageID = P.StorageID AND B.OperTypeID = A.OperTypeID"),
                   {billId});
    tx.commit();
    const Lap lap = lapOf(watch);
    Transaction cleanup(db);
    LedgerSql::deleteDocumentRows(db, StockDocKind::StockIn, billId);
    cleanup.commit();
    return lap;
}

// Per iteration: the bill's lines written, the floor, `before`, then `measured` timed, and the
// bill unposted again.
template <typename Before, typename Measured>
void againstPostingFloor(benchmark::State &state, Before before, Measured measured)
{
    Database &db = BenchDatabase::instance();
    FloorRatio ratio;
    for (auto _ : state) {
        bill().writeLines(int(state.range(0)));
        ratio.floor(postingFloor(db, bill().id()));
        before();
        settle(db);
        const Stopwatch watch;
        measured();
        ratio.measured(state, lapOf(watch));
        StockLedger(db, benchAdministrator()).UpdateStockInBalances(bill().id(), true);
    }
    ratio.report(state);
}

// Saving a 100-line stock-in bill on the 1,000,000-row ledger (`PostStockIn`: its ledger rows and
// the balances of its pairs and goods, one transaction), against the floor.
void BM_PostStockIn100Lines(benchmark::State &state)
{
    StockLedger ledger(BenchDatabase::instance(), benchAdministrator());
    againstPostingFloor(state, [] {}, [&] { ledger.PostStockIn(bill().id()); });
}
BENCHMARK(BM_PostStockIn100Lines)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The posting without the batch upkeep: what PostStockIn does before it brings the pairs'
// batches up to date (the document lock, its ledger rows, the balances of its pairs, the change
// note for other workstations), one transaction.
Lap postingWithoutBatches(Database &db, int billId)
{
    settle(db);
    const Stopwatch watch;
    Transaction tx(db);
    beginEngineWrite(db);
    DocumentRules::lockDocument(db, StockDocKind::StockIn, billId);
    const LedgerSql::PairSet pairs = LedgerSql::documentPairs(db, StockDocKind::StockIn, billId, true);
    BalanceUpdater balances(db);
    balances.lock(pairs);
    LedgerSql::deleteDocumentRows(db, StockDocKind::StockIn, billId);
    LedgerSql::insertRows(db, StockDocKind::StockIn, LedgerSql::Filter::document(billId), 1);
    balances.recompute(pairs);
    LedgerSql::noteDocumentChange(db, StockDocKind::StockIn, {billId}, pairs);
    tx.commit();
    return lapOf(watch);
}

// PostStockIn with the batch upkeep against the same posting without it (x_floor: the upkeep's cost).
void BM_PostStockIn100LinesBatches(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    StockLedger ledger(db, benchAdministrator());
    FloorRatio ratio;
    for (auto _ : state) {
        bill().writeLines(int(state.range(0)));
        ratio.floor(postingWithoutBatches(db, bill().id()));
        ledger.UpdateStockInBalances(bill().id(), true);
        bill().writeLines(int(state.range(0)));
        settle(db);
        const Stopwatch watch;
        ledger.PostStockIn(bill().id());
        ratio.measured(state, lapOf(watch));
        ledger.UpdateStockInBalances(bill().id(), true);
    }
    ratio.report(state);
}
BENCHMARK(BM_PostStockIn100LinesBatches)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The stock-in register after the editor closed (`UpdateStockInBalances`: the balances of the
// bill's pairs again and the goods total check against the documents), against the same floor.
void BM_RegisterRecompute100Lines(benchmark::State &state)
{
    StockLedger ledger(BenchDatabase::instance(), benchAdministrator());
    againstPostingFloor(state, [&] { ledger.PostStockIn(bill().id()); },
                        [&] { ledger.UpdateStockInBalances(bill().id(), false); });
}
BENCHMARK(BM_RegisterRecompute100Lines)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Deleting that bill: its ledger rows and lines go, its balances are recomputed.
void BM_UnpostStockIn100Lines(benchmark::State &state)
{
    StockLedger ledger(BenchDatabase::instance(), benchAdministrator());
    for (auto _ : state) {
        state.PauseTiming();
        bill().writeLines(int(state.range(0)));
        ledger.PostStockIn(bill().id());
        ledger.UpdateStockInBalances(bill().id(), false);
        state.ResumeTiming();
        ledger.UpdateStockInBalances(bill().id(), true);
    }
}
BENCHMARK(BM_UnpostStockIn100Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One balance row of the busiest goods recomputed from its ledger rows.
void BM_RecalcStockFromHistory(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    StockLedger ledger(db, benchAdministrator());
    const int goods = BenchDatabase::busiestGoods();
    const int storage = db.scalar(QStringLiteral("SELECT StorageID FROM StockHistory WHERE GoodsID = ? "
                                                 "GROUP BY StorageID ORDER BY COUNT(*) DESC, StorageID"),
                                  {goods})
                            .toInt();
    for (auto _ : state)
        ledger.RecalcStockFromHistory(goods, storage);
}
BENCHMARK(BM_RecalcStockFromHistory)->Unit(benchmark::kMillisecond);

// The busiest goods's document total against its balances (no drift, so no rebuild).
void BM_CheckGoodsTotal(benchmark::State &state)
{
    StockLedger ledger(BenchDatabase::instance(), benchAdministrator());
    const int goods = BenchDatabase::busiestGoods();
    bool rebuilt = false;
    for (auto _ : state)
        rebuilt = ledger.CheckGoodsTotal(goods) || rebuilt;
    state.counters["rebuilt"] = rebuilt ? 1 : 0;
}
BENCHMARK(BM_CheckGoodsTotal)->Unit(benchmark::kMillisecond);

// The bare statements of a whole-ledger rebuild: the ledger emptied, one INSERT ... SELECT per
// document kind, one grouped sum over every pair written to the balance rows, in one
// transaction. The rebuild measured next writes the same ledger rows and recomputes the balances.
Lap rebuildFloor(Database &db)
{
    settle(db);
    const Stopwatch watch;
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM StockHistory"));
    for (StockDocKind kind : {StockDocKind::Init, StockDocKind::StockIn, StockDocKind::StockOut, StockDocKind::Check,
                              StockDocKind::Transfer})
        LedgerSql::insertRows(db, kind, LedgerSql::Filter::all(), 1);
    writeFloorSums(db, QStringLiteral("StockHistory A CROSS JOIN OperType B WHERE B.OperTypeID = A.OperTypeID"), {});
    tx.commit();
    return lapOf(watch);
}

// Empties the ledger and rebuilds it and every balance from all documents, against its floor.
void BM_FullRebuild(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    StockRebuild rebuild(db, benchAdministrator());
    FloorRatio ratio;
    int rows = 0;
    for (auto _ : state) {
        ratio.floor(rebuildFloor(db));
        settle(db);
        const Stopwatch watch;
        rows = rebuild.RebuildLedgerAndBalances();
        ratio.measured(state, lapOf(watch));
    }
    state.counters["ledger_rows"] = rows;
    ratio.report(state);
}
BENCHMARK(BM_FullRebuild)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

}
