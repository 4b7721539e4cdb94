#include "BenchDatabase.h"
#include "access/Session.h"
#include "data/StorageAccess.h"
#include <QSqlQueryModel>
#include <benchmark/benchmark.h>

namespace {

// The stock summary over every storage the administrator may use: per goods the summed quantity
// and the quantity-weighted average price, with the goods's type and unit, in type order.
QSqlQuery openStockSummary(Database &db)
{
    Session admin;
    admin.LoggedIn = true;
    admin.UserID = 1;
    const QList<int> storages = StorageAccess(db).allowedStorageIds(admin);
    QStringList marks;
    QVariantList params;
    for (int id : storages) {
        marks << QStringLiteral("?");
        params << id;
    }
    const QString sql = QStringLiteral(
        "SELECT B.GoodsID, B.Color, B.GoodsName, B.Brand, B.GoodCode, B.Spec, B.Model, B.LowerStorage, B.TopStorage, "
        "C.GoodsTypeName, A.Amount, A.AvePrice, D.GoodsUnitName, B.ProducingArea, B.BarCode, B.SalePrice, B.Remark "
        "FROM (SELECT GoodsID, SUM(Amount) AS Amount, "
        "      CASE WHEN SUM(Amount) = 0 THEN 0 ELSE SUM(Amount * AvePrice) / SUM(Amount) END AS AvePrice "
        "      FROM GoodsStock WHERE StorageID IN (%1) GROUP BY GoodsID) A "
        "LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
        "LEFT JOIN GoodsType C ON B.GoodsTypeID = C.GoodsTypeID "
        "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID "
        "WHERE A.GoodsID > 0 AND B.IsValid = 1 ORDER BY B.GoodsTypeID").arg(marks.join(QLatin1Char(',')));
    return db.exec(sql, params);
}

void BM_StockSummaryFirstRows(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    for (auto _ : state) {
        QSqlQuery q = openStockSummary(db);
        int rows = 0;
        while (rows < 200 && q.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_StockSummaryFirstRows)->Unit(benchmark::kMillisecond);

// The same list behind a query model, as the grid shows it: the model fetches its first block
// lazily. Reports the process's resident memory with the model open.
void BM_StockSummaryModel(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    for (auto _ : state) {
        QSqlQueryModel model;
        model.setQuery(openStockSummary(db));
        benchmark::DoNotOptimize(model.rowCount());
        state.counters["rss_mb"] = residentMegabytes();
    }
    state.counters["peak_rss_mb"] = residentMegabytes("VmHWM:");
}
BENCHMARK(BM_StockSummaryModel)->Unit(benchmark::kMillisecond);

// The in/out detail of the busiest goods: its ledger rows in date order with a running balance.
void BM_GoodsInOutDetail(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    const int goods = BenchDatabase::busiestGoods();
    qint64 rows = 0;
    for (auto _ : state) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT H.OperDate, H.OperTypeID, O.OperTypeName, H.StorageID, S.StorageName, "
                                             "H.Amount, O.Direct FROM StockHistory H "
                                             "JOIN OperType O ON O.OperTypeID = H.OperTypeID "
                                             "LEFT JOIN StorageInfo S ON S.StorageID = H.StorageID "
                                             "WHERE H.GoodsID = ? ORDER BY H.OperDate, H.OperTypeID"),
                              {goods});
        double balance = 0;
        rows = 0;
        while (q.next()) {
            balance += q.value(5).toDouble() * q.value(6).toInt();
            ++rows;
        }
        benchmark::DoNotOptimize(balance);
    }
    state.counters["goods_id"] = goods;
    state.counters["ledger_rows"] = double(rows);
}
BENCHMARK(BM_GoodsInOutDetail)->Unit(benchmark::kMillisecond);

}
