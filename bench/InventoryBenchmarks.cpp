#include "BenchDatabase.h"
#include "access/Session.h"
#include "data/QueryModel.h"
#include "data/Schema.h"
#include "data/WorkbookReader.h"
#include "inventory/OpeningStockImport.h"
#include "inventory/StockCheckService.h"
#include "inventory/StockPick.h"
#include "inventory/StockWarning.h"
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// The inventory screens' heavy work: a check of a whole storage, the opening-stock import of
// 20,000 rows, and the stock warning list over the large database.
namespace {

const Session &administrator()
{
    static const Session session = [] {
        Session s;
        s.LoggedIn = true;
        s.UserID = 1;
        s.UserName = QStringLiteral("系统管理员");
        return s;
    }();
    return session;
}

// 盘点 of the busiest storage: the picker's rows all ticked, saved and posted in one transaction.
void BM_StockCheckWholeStorage(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    StockCheckService service(db, administrator());
    const int storage = db.scalar(QStringLiteral("SELECT StorageID FROM GoodsStock GROUP BY StorageID ORDER BY COUNT(*) DESC")).toInt();
    const QList<StockPick> picks = readStockPicks(db, StockCheckService::pickerSql(storage, {}));
    const QDate today(2025, 12, 31);
    for (auto _ : state) {
        StockCheckBill bill = service.newBill(today);
        bill.title = QStringLiteral("全仓盘点");
        bill.storageId = storage;
        for (const StockPick &p : picks) {
            StockCheckLine line;
            line.goodsId = p.goodsId;
            line.amount = p.amount;
            line.checkAmount = p.amount + 1;
            bill.lines.append(line);
        }
        const StockCheckBill saved = service.save(bill, today);
        state.PauseTiming();
        service.remove(saved.id);
        state.ResumeTiming();
    }
    state.counters["lines"] = double(picks.size());
}
BENCHMARK(BM_StockCheckWholeStorage)->Unit(benchmark::kMillisecond)->Iterations(1);

// 库存导入 of a 20,000-row workbook into an empty database: goods, units, types and storages
// found or created, every row posted, one transaction.
void BM_OpeningImport20000(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("opening.csv"));
    {
        QFile file(csv);
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("商品名称,商品编码,单位,商品分类,所在仓库,数量,单价\n").toUtf8());
        for (int i = 0; i < 20000; ++i)
            file.write(QStringLiteral("商品%1,C%1,个,分类%2,仓库%3,%4,%5\n").arg(i).arg(i % 50).arg(i % 10).arg(i % 97 + 1).arg(1.5 + i % 13).toUtf8());
    }
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Database db(DbConfig::sqlite(dir.filePath(QStringLiteral("import%1.db").arg(++run))));
        db.open();
        Schema::create(db);
        WorkbookReader reader(csv);
        const FieldMapping mapping = FieldMapping::byCaption(reader.captions(), OpeningStockImport::fields());
        state.ResumeTiming();
        const OpeningStockImportResult result = OpeningStockImport(db, administrator()).run(reader, mapping, {});
        benchmark::DoNotOptimize(result.rowsAdded);
    }
}
BENCHMARK(BM_OpeningImport20000)->Unit(benchmark::kMillisecond)->Iterations(1);

// 库存预警 opening over 20,000 goods × 10 storages: the aggregate statement behind the grid's model.
void BM_StockWarningOpen(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    const BoundSql sql = StockWarning::listSql();
    for (auto _ : state) {
        QueryModel model(db);
        model.setQuery(sql.sql, sql.params);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_StockWarningOpen)->Unit(benchmark::kMillisecond);

} // namespace
