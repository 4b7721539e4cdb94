#include "access/Session.h"
#include "data/Database.h"
#include "data/QueryModel.h"
#include "data/Schema.h"
#include "reference/BinService.h"
#include <QDir>
#include <QFile>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Bin movements of a busy warehouse: 20,000 goods, each in about three of 500 bins in 10
// storages, 300,000 movements. A temporary file of its own, built once per run.
Database &binDatabase()
{
    static std::unique_ptr<Database> db = [] {
        const QString file = QDir::temp().filePath(QStringLiteral("tessary-bench-bins-%1.db")
                                                       .arg(QUuid::createUuid().toString(QUuid::Id128)));
        auto created = std::make_unique<Database>(DbConfig::sqlite(file));
        created->open();
        Schema::create(*created);
        Transaction tx(*created);
        for (int s = 1; s <= 10; ++s)
            created->exec(QStringLiteral("INSERT INTO StorageInfo (StorageName) VALUES (?)"), {QStringLiteral("仓库%1").arg(s)});
        for (int b = 1; b <= 500; ++b)
            created->exec(QStringLiteral("INSERT INTO GoodsSectionInfo (GoodsSectionName, StorageID) VALUES (?, ?)"),
                          {QStringLiteral("%1-%2").arg(QChar('A' + b % 26)).arg(b), 1 + b % 10});
        QSqlQuery goods(created->connection());
        goods.prepare(QStringLiteral("INSERT INTO GoodsInfo (GoodsName, GoodCode, Spec, Model, IsValid) VALUES (?, ?, 'S', 'M', 1)"));
        for (int g = 1; g <= 20000; ++g) {
            goods.addBindValue(QStringLiteral("商品%1号").arg(g));
            goods.addBindValue(QStringLiteral("G%1").arg(g, 6, 10, QChar('0')));
            goods.exec();
        }
        QSqlQuery moves(created->connection());
        moves.prepare(QStringLiteral("INSERT INTO GoodsSectionChangeDetail (GoodsID, GoodsSectionID, StorageID, Amount, OperType) "
                                     "VALUES (?, ?, ?, ?, 2)"));
        quint32 seed = 1;
        for (int m = 0; m < 300000; ++m) {
            seed = seed * 1103515245u + 12345u;
            const int goodsId = 1 + int(seed % 20000);
            // A goods item lives in three bins or so.
            const int bin = 1 + int((goodsId * 7 + (seed / 20000) % 3) % 500);
            moves.addBindValue(goodsId);
            moves.addBindValue(bin);
            moves.addBindValue(1 + bin % 10);
            // Receipts and issues; about one pair in three issues everything again.
            moves.addBindValue(m % 3 == 2 ? -double(1 + seed % 7) : double(1 + seed % 9));
            moves.exec();
        }
        tx.commit();
        // Only read from here on: the open connection keeps the unlinked file.
        QFile::remove(file);
        return created;
    }();
    return *db;
}

// 库位查询 as the window opens it: every bin, rows summing to zero shown, the first block in the
// grid's model with the footer's row count.
void BM_BinStockInquiry(benchmark::State &state)
{
    Database &db = binDatabase();
    BinStockFilter filter;
    filter.showZero = state.range(0) == 1;
    if (state.range(1) == 1)
        filter.goodsName = QStringLiteral("商品12");
    for (auto _ : state) {
        QueryModel model(db);
        const BoundSql sql = BinService::stockQuery(filter);
        model.setQuery(sql.sql, sql.params);
        benchmark::DoNotOptimize(model.rowCount());
        state.counters["rows"] = double(model.totalRowCount());
    }
}
BENCHMARK(BM_BinStockInquiry)->Args({1, 0})->Args({0, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

}
