#include "AdminContext.h"
#include "engine/StockDocuments.h"
#include "engine/StockLedger.h"
#include "engine/StockRebuild.h"

namespace {

// Shortest text that reads back as the same double.
QString fullPrecision(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// "post|delete KIND ID": runs the document operation and confirms it.
int runDocumentCommand(AdminContext &ctx, const QString &command, void (StockDocuments::*operation)(StockDocKind, int),
                       const QString &done)
{
    bool ok = false;
    const std::optional<StockDocKind> kind = stockDocKindFromName(ctx.args.value(0));
    const int id = ctx.args.value(1).toInt(&ok);
    if (!kind || !ok) {
        ctx.err << "用法: tessary-admin " << command << " stockin|stockout|check|transfer|init 单据编号\n";
        return 2;
    }
    StockDocuments documents(ctx.openDatabase(), ctx.session);
    (documents.*operation)(*kind, id);
    ctx.out << done << ": " << stockDocKindName(*kind) << " " << id << "\n";
    return 0;
}

int runPost(AdminContext &ctx)
{
    return runDocumentCommand(ctx, QStringLiteral("post"), &StockDocuments::Post, QStringLiteral("已记账"));
}

int runDelete(AdminContext &ctx)
{
    return runDocumentCommand(ctx, QStringLiteral("delete"), &StockDocuments::Delete, QStringLiteral("已删除"));
}

int runRebuild(AdminContext &ctx)
{
    StockRebuild rebuild(ctx.openDatabase(), ctx.session);
    const int rows = rebuild.RebuildLedgerAndBalances();
    ctx.out << "库存流水已重建: " << rows << " 条\n";
    return 0;
}

int runCheck(AdminContext &ctx)
{
    const DataCheckReport report = StockRebuild(ctx.openDatabase(), ctx.session).RunDataCheck();
    if (report.clean()) {
        ctx.out << DataCheckReport::cleanMessage() << "\n";
        return 0;
    }
    for (const QString &line : report.lines)
        ctx.out << line << "\n";
    ctx.out << "已删除无效流水: " << report.repairedRows << " 条\n";
    return 0;
}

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
    const QList<StockBalance> rows = StockLedger(ctx.openDatabase(), ctx.session).Balances(goods, storage);
    ctx.out << "GoodsID,StorageID,Amount,AvePrice\n";
    for (const StockBalance &row : rows) {
        ctx.out << row.goodsId << "," << row.storageId << "," << fullPrecision(row.amount) << ","
                << fullPrecision(row.avePrice) << "\n";
    }
    return 0;
}

AdminCommandRegistration postCommand({QStringLiteral("post"), QStringLiteral("post 类型 编号        单据记账并重算库存 (stockin|stockout|check|transfer|init)"), runPost});
AdminCommandRegistration deleteCommand({QStringLiteral("delete"), QStringLiteral("delete 类型 编号      撤销记账并删除单据"), runDelete});
AdminCommandRegistration rebuildCommand({QStringLiteral("rebuild"), QStringLiteral("rebuild              由单据重建库存流水和全部库存"), runRebuild});
AdminCommandRegistration checkCommand({QStringLiteral("check"), QStringLiteral("check                数据检查（删除无效流水）"), runCheck});
AdminCommandRegistration stockCommand({QStringLiteral("stock"), QStringLiteral("stock [--goods 编号] [--storage 编号]  以 CSV 输出库存"), runStock});
}
