#include "BenchDatabase.h"
#include "access/Session.h"
#include "data/QueryModel.h"
#include "documents/GoodsLookup.h"
#include "stockin/StockInBillService.h"
#include "stockin/StockInRegisterQueries.h"
#include <QSqlRecord>
#include <benchmark/benchmark.h>

// The stock-in screens' own work on the large database: the register's list and lines, saving a
// 100-line bill, the goods picker's search and a scanned code.
namespace {

// The demo's bills end in 2025: its last full year stands for 本年.
StockInRegisterFilter lastYear()
{
    StockInRegisterFilter f;
    f.period = RegisterPeriod::range(7, QDate(2025, 6, 30));
    return f;
}

// The list as the register opens it: the grid's model, newest bill first, first block fetched.
void BM_StockInRegisterYear(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    const BoundSql sql = StockInRegisterQueries::bills(lastYear());
    for (auto _ : state) {
        QueryModel model(db);
        model.setSort(QStringLiteral("StockBillID"), Qt::DescendingOrder);
        model.setQuery(sql.sql, sql.params);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_StockInRegisterYear)->Unit(benchmark::kMillisecond);

// 检索 of the register: every bill of ten years (85,581), newest first, as the grid model reads
// them — /0 opens the list (first block), /1 reads it to the end as scrolling to the bottom does.
// /2 and /3 do the same with one statement kept open and read row by row, the way the model read
// before it switched to windows that finish their statement.
void BM_StockInRegisterAll(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    StockInRegisterFilter all;
    all.period = RegisterPeriod::searchAll(QDate(2025, 12, 31));
    const BoundSql sql = StockInRegisterQueries::bills(all);
    const bool toTheEnd = state.range(0) % 2 == 1;
    const bool oneStatement = state.range(0) >= 2;
    qint64 rows = 0;
    for (auto _ : state) {
        if (oneStatement) {
            QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM (") + sql.sql
                                      + QStringLiteral(") q ORDER BY (CASE WHEN \"StockBillID\" IS NULL THEN 0 ELSE 1 END) DESC, "
                                                       "\"StockBillID\" DESC"),
                                  sql.params);
            rows = 0;
            while ((toTheEnd || rows < 256) && q.next()) {
                QVariantList row;
                for (int i = 0; i < q.record().count(); ++i)
                    row << q.value(i);
                benchmark::DoNotOptimize(row);
                ++rows;
            }
        } else {
            QueryModel model(db);
            model.setSort(QStringLiteral("StockBillID"), Qt::DescendingOrder);
            model.setQuery(sql.sql, sql.params);
            if (toTheEnd)
                model.fetchAll();
            rows = model.rowCount();
        }
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_StockInRegisterAll)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Selecting a bill: its lines into the line grid's model.
void BM_StockInBillLines(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    const int billId = db.scalar(QStringLiteral("SELECT MAX(StockBillID) FROM StockBill WHERE StockBillCode LIKE 'RK-01-2025%'")).toInt();
    const BoundSql sql = StockInRegisterQueries::lines(billId);
    for (auto _ : state) {
        QueryModel model(db);
        model.setQuery(sql.sql, sql.params);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_StockInBillLines)->Unit(benchmark::kMillisecond);

// 保存 of a new 100-line purchase receipt over two storages: numbers, header, lines, ledger rows
// and balances in one transaction. The bill is deleted again outside the timing.
void BM_StockInSave100Lines(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    StockInBillService service(db, benchAdministrator());
    const QList<int> storages = service.allowedStorages();
    QSqlQuery q = db.exec(QStringLiteral("SELECT GoodsID FROM GoodsInfo ORDER BY GoodsID"));
    QList<int> goods;
    while (q.next())
        goods.append(q.value(0).toInt());
    StockInRules rules;
    rules.allowedStorages = storages;
    const QDate today(2025, 12, 31);
    for (auto _ : state) {
        StockInBill bill = service.newBill(1, today);
        bill.providerId = 1;
        bill.storageId = -99;
        for (int i = 0; i < 100; ++i) {
            BillLine line;
            line.goodsId = goods.at((i * 2 + 1) * goods.size() / 200);
            line.storageId = storages.at(i % 2);
            line.amount = 3;
            line.unitPrice = 1.5;
            bill.lines.append(line);
        }
        const StockInBill saved = service.save(bill, rules, today);
        state.PauseTiming();
        service.remove(saved.id);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StockInSave100Lines)->Unit(benchmark::kMillisecond);

// The goods picker answering one typed word (and two words) behind its grid model.
void BM_GoodsPickerSearch(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    const BoundSql sql = GoodsLookup(db).searchWords(state.range(0) == 1 ? QStringLiteral("铝合金") : QStringLiteral("铝合金 SP0001"));
    for (auto _ : state) {
        QueryModel model(db);
        model.setQuery(sql.sql, sql.params);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_GoodsPickerSearch)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A scanned code looked up (the bill then adds or increases its line in memory).
void BM_ScanBarCode(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    const QString code = db.scalar(QStringLiteral("SELECT MAX(BarCode) FROM GoodsInfo")).toString();
    GoodsLookup lookup(db);
    for (auto _ : state)
        benchmark::DoNotOptimize(lookup.byBarCode(code));
}
BENCHMARK(BM_ScanBarCode)->Unit(benchmark::kMillisecond);

}
