/*
 * Registers "bill" under tessary-admin import, which saves stock-in or stock-out bills read from a
 * workbook through BillImport. Arguments are scanned once; --kind must name stockin or stockout
 * and a number, and exactly one file is taken. Then the database is opened, an optional --user
 * replaces the administrator's session, and the columns are matched by the captions of row 1. Each
 * saved bill's code and paper code are printed, then the count.
 */
#include "ImportCommands.h"
#include "access/LoginService.h"
#include "data/Ini.h"
#include "data/WorkbookReader.h"
#include "documents/BillImport.h"

namespace {

const QString kUsage = QStringLiteral("bill --kind stockin:N|stockout:N [--user 登录名] [--allow-short] [--allow-serials-in-stock] 文件");

// "stockin:1" … "stockout:5"; false for anything else.
bool parseKind(const QString &text, BillImportRequest &request)
{
    // "stockout:3" splits into "stockout" and "3"; a missing part reads as an empty string, which
    // fails the checks below.
    const QStringList parts = text.split(QLatin1Char(':'));
    const std::optional<StockDocKind> document = stockDocKindFromName(parts.value(0));
    bool numeric = false;
    // request.kind is set even when parsing fails, but a false return leaves kindOk false and
    // stops the command.
    request.kind = parts.value(1).toInt(&numeric);
    // Exactly two parts, a numeric second part and a stock-in or stock-out document kind; any
    // other document kind is refused here.
    if (parts.size() != 2 || !numeric || !document || (*document != StockDocKind::StockIn && *document != StockDocKind::StockOut))
        return false;
    request.document = *document;
    return true;
}

// import bill --kind stockin:N|stockout:N [--user NAME] [--allow-short] [--allow-serials-in-stock] FILE: one bill per
// 原始单号, saved as the bill editor saves it, all in one transaction; prints each bill's number.
int runImportBill(AdminContext &ctx)
{
    BillImportRequest request;
    bool kindOk = false;
    QString user;
    QString file;
    bool argsOk = true;
    // The scan stops at the first argument it cannot place, such as a second file, an unknown
    // option or --kind with no value after it.
    for (qsizetype i = 0; i < ctx.args.size() && argsOk; ++i) {
        const QString &arg = ctx.args.at(i);
        // A repeated --kind replaces the earlier one; only the last decides kindOk.
        if (arg == QLatin1String("--kind") && i + 1 < ctx.args.size())
            kindOk = parseKind(ctx.args.at(++i), request);
        else if (arg == QLatin1String("--user") && i + 1 < ctx.args.size())
            user = ctx.args.at(++i);
        else if (arg == QLatin1String("--allow-short"))
            request.allowShort = true;
        else if (arg == QLatin1String("--allow-serials-in-stock"))
            request.allowSerialsInStock = true;
        else if (file.isEmpty() && !arg.startsWith(QLatin1String("--")))
            file = arg;
        else
            argsOk = false;
    }
    if (!argsOk || !kindOk || file.isEmpty()) {
        ctx.err << "用法: tessary-admin import " << kUsage << "\n"
                   "  入库类别 1-6、出库类别 1-5；文件为 .xlsx、.xls 或 .csv，第 1 行为列标题：\n"
                   "  日期、往来单位、仓库、商品编码（或商品名称）、数量、单价、原始单号、备注、串号（可选，多个串号用逗号分隔）\n"
                   "  原始单号相同的行为一张单据；--user 默认 Admin；--allow-short 允许出库数量大于库存数量\n"
                   "  串号已由其他采购入库单入库且尚未出库时拒绝导入；--allow-serials-in-stock 则照样入库\n";
        return 2;
    }
    Database &db = ctx.openDatabase();
    Session session = ctx.session;
    // Without --user the administrator's session from the context is used.
    if (!user.isEmpty() && !LoginService(db).openSession(user, session)) {
        ctx.err << "错误: 用户“" << user << "”不存在或已停用\n";
        return 1;
    }
    // The import is given today's date.
    request.today = QDate::currentDate();
    WorkbookReader reader(file);
    // Settings from the configuration file are passed to the import along with the mapping.
    const QList<ImportedBill> bills = BillImport(db, session).run(
        reader, FieldMapping::byCaption(reader.captions(), BillImport::fields()), request, Ini(ctx.paths.ConfigPath));
    for (const ImportedBill &bill : bills)
        ctx.out << bill.code << "\t" << bill.paperCode << "\n";
    ctx.out << "已导入" << (request.document == StockDocKind::StockIn ? "入库单" : "出库单") << ": " << bills.size() << " 张\n";
    return 0;
}

// Registered at static initialisation, before main runs.
const ImportCommandRegistration billImport({QStringLiteral("bill"), kUsage, runImportBill});

}
