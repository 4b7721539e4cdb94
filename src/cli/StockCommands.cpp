/*
 * Implements the stock maintenance commands post, delete, rebuild, check and stock, each
 * registered by a static AdminCommandRegistration. post and delete share documentArguments to read
 * the KIND ID pair. check either runs the data check followed by a balance comparison or, with
 * --balances or --repair, only compares or repairs balances. stock prints balances as CSV.
 * Read-only work opens the database with Access::Read.
 */
#include "AdminContext.h"
#include "engine/BalanceCheck.h"
#include "engine/StockDocuments.h"
#include "engine/StockLedger.h"
#include "engine/StockRebuild.h"

namespace {

// Shortest text that reads back as the same double.
QString fullPrecision(double value)
{
    // 'g' with QLocale::FloatingPointShortest gives the fewest digits that round-trip, so 0.1
    // prints as "0.1" rather than a 17-digit expansion. The CSV thus keeps exact values without
    // noise.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// "post|delete KIND ID": the document kind and number, or nullopt after the usage text.
std::optional<std::pair<StockDocKind, int>> documentArguments(AdminContext &ctx, const QString &command)
{
    bool ok = false;
    const std::optional<StockDocKind> kind = stockDocKindFromName(ctx.args.value(0));
    // toInt fails on a missing or non-numeric second argument, so "post stockin" and "post stockin
    // abc" both print the usage.
    const int id = ctx.args.value(1).toInt(&ok);
    if (!kind || !ok) {
        ctx.err << "用法: tessary-admin " << command << " stockin|stockout|check|transfer|init 单据编号\n";
        return std::nullopt;
    }
    return std::pair{*kind, id};
}

int runPost(AdminContext &ctx)
{
    const auto doc = documentArguments(ctx, QStringLiteral("post"));
    if (!doc)
        return 2;
    const auto [kind, id] = *doc;
    const PostResult result = StockDocuments(ctx.openDatabase(), ctx.session).Post(kind, id);
    if (!result.posted()) {
        // Not a success: the document has no line. Say what did happen to its old rows.
        ctx.err << "未记账: " << stockDocKindName(kind) << " " << id << " 没有明细行";
        if (result.previousRows > 0)
            ctx.err << "，已删除其原有库存流水 " << result.previousRows << " 条并重算库存";
        ctx.err << "\n";
        return 1;
    }
    ctx.out << "已记账: " << stockDocKindName(kind) << " " << id << "，库存流水 " << result.ledgerRows << " 条\n";
    return 0;
}

int runDelete(AdminContext &ctx)
{
    const auto doc = documentArguments(ctx, QStringLiteral("delete"));
    if (!doc)
        return 2;
    const auto [kind, id] = *doc;
    StockDocuments(ctx.openDatabase(), ctx.session).Delete(kind, id);
    ctx.out << "已删除: " << stockDocKindName(kind) << " " << id << "\n";
    return 0;
}

int runRebuild(AdminContext &ctx)
{
    StockRebuild rebuild(ctx.openDatabase(), ctx.session);
    const int rows = rebuild.RebuildLedgerAndBalances();
    ctx.out << "库存流水已重建: " << rows << " 条\n";
    return 0;
}

// Lists the balance rows that differ from their ledger; true when there were any.
bool listDifferences(AdminContext &ctx, const QList<BalanceDifference> &differences)
{
    for (const BalanceDifference &d : differences)
        ctx.out << "库存与流水不符: " << d.text() << "\n";
    return !differences.isEmpty();
}

// check --balances [--repair]: compares every balance row with its ledger, --repair recomputes
// the pairs that differ. Exit 1 while a difference is left.
int runBalanceCheck(AdminContext &ctx, bool repair)
{
    if (!repair) {
        BalanceCheck check(ctx.openDatabase(AdminContext::Access::Read));
        if (listDifferences(ctx, check.differences()))
            return 1;
        ctx.out << BalanceCheck::agreeMessage() << "\n";
        return 0;
    }
    // Repair needs a writable database. Rows that still differ after recomputation are listed
    // under the repaired ones and keep the exit code at 1.
    const BalanceRepairReport report = BalanceCheck(ctx.openDatabase()).repair();
    for (const BalanceDifference &d : report.repaired)
        ctx.out << "已重算: " << d.text() << "\n";
    if (listDifferences(ctx, report.remaining))
        return 1;
    ctx.out << BalanceCheck::agreeMessage() << "\n";
    return 0;
}

int runCheck(AdminContext &ctx)
{
    const bool balances = ctx.hasFlag(QStringLiteral("--balances"));
    const bool repair = ctx.hasFlag(QStringLiteral("--repair"));
    // Every argument must be one of the two flags: the count is 2 with both flags and 0 with none.
    // Any extra or unknown argument, or a flag given twice (size 2 but only one flag set), prints
    // the usage. --repair alone also takes the balance path with repair.
    if (ctx.args.size() != int(balances) + int(repair)) {
        ctx.err << "用法: tessary-admin check [--balances [--repair]]\n";
        return 2;
    }
    if (balances || repair)
        return runBalanceCheck(ctx, repair);
    // The data check repairs orphan ledger rows; "no errors" also needs every balance to agree.
    Database &db = ctx.openDatabase();
    const DataCheckReport report = StockRebuild(db, ctx.session).RunDataCheck();
    for (const QString &line : report.lines)
        ctx.out << line << "\n";
    // repairedRows is printed only when the data check found problems. clean() also decides
    // whether the success message follows the balance comparison.
    if (!report.clean())
        ctx.out << "已删除无效流水: " << report.repairedRows << " 条\n";
    // Balances are compared even after a clean data check, and a difference alone makes the exit
    // code 1 here.
    if (listDifferences(ctx, BalanceCheck(db).differences())) {
        ctx.out << "请运行 tessary-admin check --repair 重算这些库存\n";
        return 1;
    }
    if (report.clean())
        ctx.out << DataCheckReport::cleanMessage() << "\n";
    return 0;
}

// A missing value, or --goods given last (option() then returns empty), gives nullopt, meaning no
// filter. A non-numeric value sets bad but still returns toInt's 0, so the caller must test bad
// before using the result.
std::optional<int> intOption(AdminContext &ctx, const QString &name, bool &bad)
{
    const QString text = ctx.option(name);
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        bad = true;
    return value;
}

int runStock(AdminContext &ctx)
{
    bool bad = false;
    const std::optional<int> goods = intOption(ctx, QStringLiteral("--goods"), bad);
    const std::optional<int> storage = intOption(ctx, QStringLiteral("--storage"), bad);
    if (bad) {
        ctx.err << "用法: tessary-admin stock [--goods 商品编号] [--storage 仓库编号]\n";
        return 2;
    }
    const QList<StockBalance> rows =
        StockLedger(ctx.openDatabase(AdminContext::Access::Read), ctx.session).Balances(goods, storage);
    // A fixed header, then one unquoted comma-separated line per balance row.
    ctx.out << "GoodsID,StorageID,Amount,AvePrice\n";
    for (const StockBalance &row : rows) {
        ctx.out << row.goodsId << "," << row.storageId << "," << fullPrecision(row.amount) << ","
                << fullPrecision(row.avePrice) << "\n";
    }
    return 0;
}

AdminCommandRegistration postCommand({QStringLiteral("post"), QStringLiteral("post 类型 编号        单据记账并重算库存 (stockin|stockout|check|transfer|init)"), runPost});
AdminCommandRegistration deleteCommand({QStringLiteral("delete"), QStringLiteral("delete 类型 编号      撤销记账并删除单据"), runDelete});
AdminCommandRegistration rebuildCommand({QStringLiteral("rebuild"), QStringLiteral("rebuild              由单据重建库存流水、全部库存和库存批次"), runRebuild});
AdminCommandRegistration checkCommand({QStringLiteral("check"), QStringLiteral("check [--balances [--repair]]  数据检查（删除无效流水，核对库存与流水；--repair 重算不符的库存）"), runCheck});
AdminCommandRegistration stockCommand({QStringLiteral("stock"), QStringLiteral("stock [--goods 编号] [--storage 编号]  以 CSV 输出库存"), runStock});
}
