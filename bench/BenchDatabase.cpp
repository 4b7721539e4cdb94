/*
 * Gives every benchmark one shared large SQLite database, opened lazily through a file-scope
 * pointer that close() resets, plus helpers for memory readings, the administrator session and
 * list timing. When the file is missing, instance() builds it under a ".part" name and renames it
 * only after the generator finishes, so an interrupted build never leaves a file a later run would
 * take as complete. busiestGoods keeps its answer in a function static, so it queries once per
 * process.
 */
#include "BenchDatabase.h"
#include "access/Session.h"
#include "data/QueryModel.h"
#include "data/Schema.h"
#include "reports/BoundSql.h"
#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <cstdio>
#include <memory>

DemoOptions BenchDatabase::largeDemo()
{
    DemoOptions options;
    options.goods = 20000;
    options.storages = 10;
    options.bills = 200000;
    options.seed = 1;
    return options;
}

QString BenchDatabase::path()
{
    const QString fromEnv = qEnvironmentVariable("TESSARY_BENCH_DB");
    return fromEnv.isEmpty() ? QStringLiteral(TESSARY_BENCH_DEFAULT_DB) : fromEnv;
}

static void buildFile(const QString &target)
{
    // Leftovers of an interrupted build, the partial file and its -wal and -shm companions, go
    // first so generation starts on an empty file.
    const QString partial = target + QStringLiteral(".part");
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(partial + suffix);
    QDir().mkpath(QFileInfo(target).absolutePath());
    std::fprintf(stderr, "Building the benchmark database %s ...\n", qPrintable(target));
    QElapsedTimer timer;
    timer.start();
    {
        // The block ends this Database's lifetime before the rename below.
        Database db(DbConfig::sqlite(partial));
        db.open();
        Schema::create(db);
        const DemoSummary s = DemoData::generate(db, BenchDatabase::largeDemo());
        std::fprintf(stderr, "  %lld ledger rows, %lld balance rows in %.1f s\n", s.ledgerRows, s.balanceRows,
                     timer.elapsed() / 1000.0);
    }
    // QFile::rename does not replace an existing target; a failure here surfaces as DbError.
    if (!QFile::rename(partial, target))
        throw DbError(QStringLiteral("无法写入 ") + target);
}

static std::unique_ptr<Database> db;

Database &BenchDatabase::instance()
{
    if (!db) {
        if (!QFileInfo::exists(path()))
            buildFile(path());
        db = std::make_unique<Database>(DbConfig::sqlite(path()));
        db->open();
        Schema::upgrade(*db);    // a file cached by an older build gets the current indexes
    }
    return *db;
}

void BenchDatabase::close()
{
    db.reset();
}

int BenchDatabase::busiestGoods()
{
    // Computed on the first call only; equal counts go to the lower GoodsID.
    static int goods = instance()
                           .scalar(QStringLiteral("SELECT GoodsID FROM StockHistory GROUP BY GoodsID "
                                                  "ORDER BY COUNT(*) DESC, GoodsID LIMIT 1"))
                           .toInt();
    return goods;
}

double residentMegabytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key(field);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

const Session &benchAdministrator()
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

void timeListQuery(benchmark::State &state, Database &db, const BoundSql &sql, const QString &sortField)
{
    for (auto _ : state) {
        QueryModel model(db);
        if (!sortField.isEmpty())
            model.setSort(sortField, Qt::DescendingOrder);
        model.setQuery(sql.sql, sql.params);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
