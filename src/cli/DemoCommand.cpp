/*
 * Implements tessary-admin demo: it reads the numeric options, runs the registered init command so
 * that a database exists, then fills it through DemoData::generate, printing progress with elapsed
 * seconds and, at the end, counts of what was made.
 */
#include "AdminContext.h"
#include "maintenance/DemoData.h"
#include <QElapsedTimer>

namespace {

// The option falls back to the text of its default, so an absent option always parses; "abc" or
// "-5" prints an error and returns false.
bool readNumber(AdminContext &ctx, const QString &name, int defaultValue, int &value)
{
    bool ok = true;
    value = ctx.option(name, QString::number(defaultValue)).toInt(&ok);
    if (!ok || value < 0) {
        ctx.err << "错误: " << name << " 需要一个非负整数\n";
        return false;
    }
    return true;
}

// Fills the database with demo data; creates the database first, as init does, when it is missing.
int runDemo(AdminContext &ctx)
{
    DemoOptions options;
    int seed = 1;
    // Each field's current value serves as its default; the chain stops at the first bad option
    // and exits with 2.
    if (!readNumber(ctx, QStringLiteral("--goods"), options.goods, options.goods)
        || !readNumber(ctx, QStringLiteral("--storages"), options.storages, options.storages)
        || !readNumber(ctx, QStringLiteral("--bills"), options.bills, options.bills)
        || !readNumber(ctx, QStringLiteral("--days"), options.days, options.days)
        || !readNumber(ctx, QStringLiteral("--seed"), seed, seed))
        return 2;
    // The seed is known to be non-negative here, so the cast to quint32 keeps its value.
    options.seed = quint32(seed);
    options.userId = ctx.session.UserID;
    // Options are checked before init runs or the database is touched.
    DemoData::validate(options);

    // init is found by name in the registry; a nonzero code from it ends demo with that code.
    for (const AdminCommand &command : adminCommands()) {
        if (command.name == QLatin1String("init")) {
            const int code = command.run(ctx);
            if (code != 0)
                return code;
        }
    }
    Database &db = ctx.openDatabase();

    QElapsedTimer timer;
    timer.start();
    // Prefixes each message with the elapsed time, e.g. 2340 ms gives "[2.3 s] ", and flushes so
    // progress shows while work goes on.
    const auto progress = [&ctx, &timer](const QString &message) {
        ctx.out << QStringLiteral("[%1 s] ").arg(timer.elapsed() / 1000.0, 0, 'f', 1) << message << "\n";
        ctx.out.flush();
    };
    const DemoSummary s = DemoData::generate(db, options, progress);
    ctx.out << QStringLiteral("完成，用时 %1 秒。\n").arg(timer.elapsed() / 1000.0, 0, 'f', 1)
            << "仓库 " << s.storages << "，商品分类 " << s.goodsTypes << "，计量单位 " << s.units << "，商品 " << s.goods
            << "，往来单位 " << s.partners << "，部门 " << s.departments << "，操作员 " << s.users << "\n"
            << "期初库存 " << s.openingRows << " 行，入库单 " << s.stockInBills << "，出库单 " << s.stockOutBills
            << "，盘点单 " << s.checks << "，调拨单 " << s.transfers << "，单据明细 " << s.documentLines << " 行\n"
            << "库存流水 " << s.ledgerRows << " 行，库存余额 " << s.balanceRows << " 行\n";
    return 0;
}

AdminCommandRegistration demoCommand({QStringLiteral("demo"),
                                      QStringLiteral("demo [--goods N] [--storages N] [--bills N] [--days N] [--seed N]  生成演示数据"),
                                      runDemo});
}
