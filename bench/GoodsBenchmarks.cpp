/*
 * Times the goods window's heavier operations on a 50,000-goods catalogue: opening it, a type
 * click, a two-word quick search, reading fifteen thumbnails, importing a 20,000-row workbook, and
 * merging the two busiest goods of the large ledger database. catalogue() opens the catalogue once
 * per process, either a SQLite file built on first use and kept, or a PostgreSQL schema dropped
 * and refilled each run, with fillCatalogue as the filling step for both. The list benchmarks go
 * through showList, which reports the row count and resident memory as counters. The import and
 * merge roll back each run's transaction, so repeated iterations start from the same data.
 */
#include "BenchDatabase.h"
#include "access/Session.h"
#include "data/QueryModel.h"
#include "data/Schema.h"
#include "data/WorkbookReader.h"
#include "reference/GoodsCatalog.h"
#include "reference/GoodsImport.h"
#include "reference/GoodsMerge.h"
#include "reference/GoodsPictureStore.h"
#include "reference/GoodsPictures.h"
#include "reference/GoodsTypes.h"
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

namespace {

// A catalogue of 50,000 goods, 1,000 of them with a picture and its thumbnail, and a few
// documents. Built once beside the large benchmark database and kept.
QString cataloguePath()
{
    // Kept beside the large benchmark database, so the path set for that file moves this one too.
    return QFileInfo(BenchDatabase::path()).absolutePath() + QStringLiteral("/tessary-bench-goods50k.db");
}

void fillCatalogue(Database &db)
{
    {
        Schema::create(db);
        DemoOptions options;
        options.goods = 50000;
        options.storages = 3;
        options.bills = 2000;
        DemoData::generate(db, options);
        Transaction tx(db);
        // Goods 1, 51, 101 … 49,951 each get one 640×480 JPEG of a single colour whose hue steps
        // by one degree per picture.
        for (int i = 0; i < 1000; ++i) {
            QImage image(640, 480, QImage::Format_RGB888);
            image.fill(QColor::fromHsv(i % 360, 200, 220));
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPEG", 85);
            db.exec(QStringLiteral("INSERT INTO TBGoodsPicture (GoodsID, Title, FileName, FileExt, PicType, Picture) "
                                   "VALUES (?, 'p', 'p.jpg', '.jpg', 2, ?)"),
                    {1 + i * 50, jpeg});
        }
        // Converted in the same transaction, so pictures and their thumbnails commit together.
        GoodsPictures::ConvertGoodsPictures(db);
        tx.commit();
    }
}

void buildCatalogueFile(const QString &target)
{
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    QDir().mkpath(QFileInfo(target).absolutePath());
    std::fprintf(stderr, "Building the goods catalogue %s ...\n", qPrintable(target));
    {
        Database db(DbConfig::sqlite(partial));
        db.open();
        fillCatalogue(db);
    }
    // Renamed only once filled; an interrupted build leaves just the ".part" file, which the next
    // build removes.
    if (!QFile::rename(partial, target))
        throw DbError(QStringLiteral("无法写入 ") + target);
}

// The SQLite file, or with TESSARY_BENCH_PG ("host=… port=… dbname=… user=…") the schema
// tessary_goods_bench of that PostgreSQL database, made afresh for each run.
Database &catalogue()
{
    static std::unique_ptr<Database> db;
    if (!db) {
        const QString server = qEnvironmentVariable("TESSARY_BENCH_PG");
        // Without a server the kept file is reused; with one the schema is dropped and filled
        // again, so every run pays the fill.
        if (server.isEmpty()) {
            if (!QFileInfo::exists(cataloguePath()))
                buildCatalogueFile(cataloguePath());
            db = std::make_unique<Database>(DbConfig::sqlite(cataloguePath()));
            db->open();
        } else {
            DbConfig config = DbConfig::fromConnectionString(server);
            {
                // Creates the schema on a connection without it set, scoped to end before the
                // benchmark's connection opens.
                Database admin(config);
                admin.open();
                admin.execRaw(QStringLiteral("DROP SCHEMA IF EXISTS tessary_goods_bench CASCADE"));
                admin.execRaw(QStringLiteral("CREATE SCHEMA tessary_goods_bench"));
            }
            // Set only after the schema exists, so the benchmark's connection works inside it.
            config.schema = QStringLiteral("tessary_goods_bench");
            db = std::make_unique<Database>(config);
            db->open();
            std::fprintf(stderr, "Building the goods catalogue in tessary_goods_bench ...\n");
            fillCatalogue(*db);
        }
    }
    return *db;
}

// What the window runs to show a list: the first block of rows and the footer (count and sums).
void showList(Database &db, const BoundSql &condition, benchmark::State &state)
{
    QueryModel model(db);
    model.setHiddenFields(GoodsCatalog::hiddenFields());
    const BoundSql stmt = GoodsCatalog::listSql(condition);
    model.setQuery(stmt.sql, stmt.params);
    // As the window does it: a result within the first block is summed from its rows.
    const qint64 count = !model.hasAllRows() ? GoodsCatalog(db).totals(condition).count : model.rowCount();
    state.counters["rows"] = double(count);
    // Overwritten each iteration, so the counter keeps the last run's reading.
    state.counters["rss_mb"] = residentMegabytes();
}

// Opening the window: pictures converted (nothing left to do), the catalogue prepared, and the
// whole catalogue listed (the quick search without a key lists every valid goods).
void BM_GoodsCatalogueOpen(benchmark::State &state)
{
    Database &db = catalogue();
    for (auto _ : state) {
        GoodsPictures::ConvertGoodsPictures(db);
        GoodsTypes(db).prepareCatalogue();
        GoodsTypes(db).all();
        showList(db, GoodsCatalog(db).quickCondition({}), state);
    }
    state.counters["peak_rss_mb"] = residentMegabytes("VmHWM:");
}
BENCHMARK(BM_GoodsCatalogueOpen)->Unit(benchmark::kMillisecond);

// A click on the type with the most goods.
void BM_GoodsTypeClick(benchmark::State &state)
{
    Database &db = catalogue();
    // The type with most goods gives the largest list a type click can produce; looked up once,
    // outside the timed loop.
    const int type = db.scalar(QStringLiteral("SELECT GoodsTypeID FROM GoodsInfo GROUP BY GoodsTypeID "
                                              "ORDER BY COUNT(*) DESC LIMIT 1")).toInt();
    for (auto _ : state)
        showList(db, GoodsCatalog::typeCondition(type), state);
}
BENCHMARK(BM_GoodsTypeClick)->Unit(benchmark::kMillisecond);

// Quick search with two words: part of a name and pinyin initials.
void BM_GoodsQuickSearchTwoWords(benchmark::State &state)
{
    Database &db = catalogue();
    const QString name = db.scalar(QStringLiteral("SELECT GoodsName FROM GoodsInfo WHERE GoodsID = 777")).toString();
    const QString py = db.scalar(QStringLiteral("SELECT PY FROM GoodsInfo WHERE GoodsID = 777")).toString();
    // A name starting "AB" with initials ending "XY" gives the key "AB xy", two words for the
    // quick search.
    const QString key = name.left(2) + QLatin1Char(' ') + py.right(2).toLower();
    for (auto _ : state)
        showList(db, GoodsCatalog(db).quickCondition(key), state);
}
BENCHMARK(BM_GoodsQuickSearchTwoWords)->Unit(benchmark::kMillisecond);

// The thumbnails of one screenful of rows (the grid reads them for the painted rows only).
void BM_GoodsThumbnailsOfVisibleRows(benchmark::State &state)
{
    Database &db = catalogue();
    QList<int> ids;
    // Ids 1, 51 … 701, the first fifteen of the goods given a picture in fillCatalogue, so each
    // has a stored picture.
    for (int i = 0; i < 15; ++i)
        ids << 1 + i * 50;
    for (auto _ : state) {
        const QHash<int, QByteArray> thumbs = GoodsPictureStore::thumbnails(db, ids);
        // Decoding each thumbnail into an image is part of the timed work.
        for (const QByteArray &bytes : thumbs)
            benchmark::DoNotOptimize(QImage::fromData(bytes));
    }
}
BENCHMARK(BM_GoodsThumbnailsOfVisibleRows)->Unit(benchmark::kMillisecond);

// A 20,000-row goods workbook into the 50,000-goods catalogue, rolled back after each run.
QString importWorkbook(const QString &dir, bool xlsx)
{
    const QStringList captions{QStringLiteral("商品名称"), QStringLiteral("商品编码"), QStringLiteral("商品规格"),
                               QStringLiteral("单位"), QStringLiteral("单价"), QStringLiteral("最低库存"),
                               QStringLiteral("商品分类"), QStringLiteral("备注")};
    // Row 123 gives code IMP-000123, spec 26mm, unit 单位3, price 123.5, minimum stock 3 and type
    // 导入分类3, so 20 units and 30 types repeat across the rows.
    const auto cell = [](int row, int column) -> QString {
        switch (column) {
        case 0: return QStringLiteral("导入商品%1").arg(row);
        case 1: return QStringLiteral("IMP-%1").arg(row, 6, 10, QLatin1Char('0'));
        case 2: return QStringLiteral("%1mm").arg(row % 97);
        case 3: return QStringLiteral("单位%1").arg(row % 20);
        case 4: return QString::number(row % 500 + 0.5);
        case 5: return QString::number(row % 10);
        case 6: return QStringLiteral("导入分类%1").arg(row % 30);
        default: return QStringLiteral("备注");
        }
    };
    const QString path = dir + (xlsx ? QStringLiteral("/goods20000.xlsx") : QStringLiteral("/goods20000.csv"));
    if (xlsx) {
        lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        for (int c = 0; c < captions.size(); ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), captions.at(c).toUtf8().constData(), nullptr);
        for (int r = 1; r <= 20000; ++r) {
            for (int c = 0; c < captions.size(); ++c) {
                // Price and minimum stock become numeric cells in the workbook; the CSV writes
                // every cell as plain text.
                if (c == 4 || c == 5)
                    worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), cell(r, c).toDouble(), nullptr);
                else
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), cell(r, c).toUtf8().constData(), nullptr);
            }
        }
        workbook_close(book);
    } else {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(captions.join(QLatin1Char(',')).toUtf8() + '\n');
        for (int r = 1; r <= 20000; ++r) {
            QStringList cells;
            for (int c = 0; c < captions.size(); ++c)
                cells << cell(r, c);
            // Cells are joined without quoting; no generated value contains a comma.
            file.write(cells.join(QLatin1Char(',')).toUtf8() + '\n');
        }
    }
    return path;
}

void BM_GoodsImport20000Rows(benchmark::State &state)
{
    Database &db = catalogue();
    QTemporaryDir dir;
    // Arg 0 imports the CSV, 1 the xlsx; the file is written once, before any timed iteration.
    const QString path = importWorkbook(dir.path(), state.range(0) == 1);
    // The lowest type id is the type passed to every import run.
    const int type = db.scalar(QStringLiteral("SELECT MIN(GoodsTypeID) FROM GoodsType")).toInt();
    Session admin;
    admin.LoggedIn = true;
    for (auto _ : state) {
        // Rolled back each run, so every iteration adds the same 20,000 goods to an unchanged
        // catalogue; the counter keeps the last count.
        db.beginTransaction();
        WorkbookReader reader(path);
        const GoodsImportResult result =
            GoodsImport(db, admin).run(reader, FieldMapping::byCaption(reader.captions(), GoodsImport::fields()), type);
        db.rollbackTransaction();
        state.counters["goods"] = result.goodsAdded;
    }
}
BENCHMARK(BM_GoodsImport20000Rows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// Merging the two busiest goods of the 1,000,000-row ledger, rolled back after each run.
void BM_GoodsMergeBusy(benchmark::State &state)
{
    Database &db = BenchDatabase::instance();
    // The two goods with most ledger rows, ties to the lower id; the busiest is passed as kept,
    // the second as removed.
    QSqlQuery q = db.exec(QStringLiteral("SELECT GoodsID FROM StockHistory GROUP BY GoodsID ORDER BY COUNT(*) DESC, GoodsID LIMIT 2"));
    q.next();
    const int kept = q.value(0).toInt();
    q.next();
    const int removed = q.value(0).toInt();
    Session admin;
    admin.LoggedIn = true;
    admin.UserID = 1;
    GoodsMergeResult result;
    for (auto _ : state) {
        db.beginTransaction();
        result = GoodsMerge(db, admin).merge(kept, removed);
        db.rollbackTransaction();
    }
    state.counters["rewritten_rows"] = result.rewrittenRows;
}
BENCHMARK(BM_GoodsMergeBusy)->Unit(benchmark::kMillisecond)->Iterations(3);

}
