#include "BenchDatabase.h"
#include "access/Session.h"
#include "data/StorageAccess.h"
#include "stockout/ShipmentBillService.h"
#include "stockout/ShipmentGoods.h"
#include "stockout/ShipmentRegisterQueries.h"
#include <benchmark/benchmark.h>

// The stock-out screens' own work on the large database: the register's list and lines, saving a
// 100-line bill with the stock limit checked, and the picker's list of stock per storage.
namespace {

// The register opening on the demo's last full year, newest bill first, first block fetched.
void BM_ShipmentRegisterYear(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    ShipmentRegisterFilter filter;
    filter.period = RegisterPeriod::range(7, QDate(2025, 6, 30));
    timeListQuery(state, db, ShipmentRegisterQueries::bills(filter), QStringLiteral("ShipmentBillID"));
}
BENCHMARK(BM_ShipmentRegisterYear)->Unit(benchmark::kMillisecond);

// Selecting a bill: its lines into the line grid's model.
void BM_ShipmentBillLines(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    const int billId = db.scalar(QStringLiteral("SELECT MAX(ShipmentBillID) FROM ShipmentBill")).toInt();
    timeListQuery(state, db, ShipmentRegisterQueries::lines(billId));
}
BENCHMARK(BM_ShipmentBillLines)->Unit(benchmark::kMillisecond);

// 保存 of a new 100-line sales delivery over two storages with the stock limit on: the question's
// look-up, then numbers, header, lines, the check again, ledger rows and balances in one
// transaction. The bill is deleted again outside the timing.
void BM_ShipmentSave100Lines(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    ShipmentBillService service(db, benchAdministrator());
    ShipmentRules rules;
    rules.allowedStorages = StorageAccess(db).allowedStorageIds(benchAdministrator());
    rules.stockLimit = true;
    QSqlQuery q = db.exec(QStringLiteral("SELECT GoodsID FROM GoodsInfo ORDER BY GoodsID"));
    QList<int> goods;
    while (q.next())
        goods.append(q.value(0).toInt());
    const QDate today(2025, 12, 31);
    // A sales delivery goes to an existing customer.
    QSqlQuery customer = db.exec(QStringLiteral("SELECT CustomerID, CustomerName FROM CustomerInfo WHERE CustomerKind = 2 "
                                                "ORDER BY CustomerID"));
    customer.next();
    const int customerId = customer.value(0).toInt();
    const QString customerName = customer.value(1).toString();
    for (auto _ : state) {
        ShipmentBill bill = service.newBill(2, today);
        bill.customerId = customerId;
        bill.customerName = customerName;
        for (int i = 0; i < 100; ++i) {
            BillLine line;
            line.goodsId = goods.at((i * 2 + 1) * goods.size() / 200);
            line.storageId = rules.allowedStorages.at(i % 2);
            line.amount = 1;
            line.unitPrice = 1.5;
            bill.lines.append(line);
        }
        const QList<StockShortage> asked = service.shortages(bill, rules);
        const ShipmentBill saved = service.save(bill, rules, today, asked);
        state.PauseTiming();
        service.remove(saved.id);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShipmentSave100Lines)->Unit(benchmark::kMillisecond);

// The stock-out picker in stock mode answering one typed word: a row per goods and storage.
void BM_ShipmentPickerInStock(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    const ShipmentGoodsScope scope{true, state.range(0) == 1, StorageAccess(db).allowedStorageIds(benchAdministrator())};
    timeListQuery(state, db, ShipmentGoods(db).search(QStringLiteral("铝合金"), scope));
}
BENCHMARK(BM_ShipmentPickerInStock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}
