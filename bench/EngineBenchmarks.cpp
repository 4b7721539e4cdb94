#include "BenchDatabase.h"
#include "access/Session.h"
#include "engine/StockLedger.h"
#include "engine/StockRebuild.h"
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

// Saving a 100-line stock-in bill on the 1,000,000-row ledger: its ledger rows, then the
// register's balance recomputation with the goods total check.
void BM_PostStockIn100Lines(benchmark::State &state)
{
    StockLedger ledger(BenchDatabase::instance(), benchAdministrator());
    for (auto _ : state) {
        state.PauseTiming();
        bill().writeLines(int(state.range(0)));
        state.ResumeTiming();
        ledger.PostStockIn(bill().id());
        ledger.UpdateStockInBalances(bill().id(), false);
        state.PauseTiming();
        ledger.UpdateStockInBalances(bill().id(), true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PostStockIn100Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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

// Empties the ledger and rebuilds it and every balance from all documents.
void BM_FullRebuild(benchmark::State &state)
{
    StockRebuild rebuild(BenchDatabase::instance(), benchAdministrator());
    int rows = 0;
    for (auto _ : state)
        rows = rebuild.RebuildLedgerAndBalances();
    state.counters["ledger_rows"] = rows;
}
BENCHMARK(BM_FullRebuild)->Iterations(2)->Unit(benchmark::kSecond);

}
