/*
 * Implements "print KIND ID --pdf FILE [--layout NAME]". A kind name becomes a BillPrintKind, and
 * the database is opened for reading. BillPrint prepares the bill's fields and rows, a
 * ReportDocument is built from them and then written as PDF. Bad arguments exit with 2 and an
 * unknown layout with 1; a document that cannot be built or written ends as a DbError.
 */
#include "AdminContext.h"
#include "data/DbError.h"
#include "data/DecimalSettingsStore.h"
#include "inventory/StockQueries.h"
#include "reference/CompanyInfo.h"
#include "reports/BillPrint.h"
#include <QElapsedTimer>

namespace {

// Any other text gives nullopt, including the empty string that value(0) returns when no argument
// is given, so the caller prints the usage.
std::optional<BillPrintKind> kindFromName(const QString &name)
{
    if (name == QLatin1String("stockin"))
        return BillPrintKind::StockIn;
    if (name == QLatin1String("stockout"))
        return BillPrintKind::StockOut;
    if (name == QLatin1String("delivery"))
        return BillPrintKind::Delivery;
    if (name == QLatin1String("transfer"))
        return BillPrintKind::Transfer;
    if (name == QLatin1String("check"))
        return BillPrintKind::StockCheck;
    return std::nullopt;
}

// "print KIND ID --pdf FILE [--layout NAME]": one bill to a PDF file, for archiving by scripts.
int runPrint(AdminContext &ctx)
{
    bool ok = false;
    const std::optional<BillPrintKind> kind = kindFromName(ctx.args.value(0));
    const int id = ctx.args.value(1).toInt(&ok);
    const QString pdf = ctx.option(QStringLiteral("--pdf"));
    // option() returns empty when --pdf is missing or last; the "--" test keeps a following
    // option, as in "--pdf --layout", from being taken as the file name.
    if (!kind || !ok || pdf.isEmpty() || pdf.startsWith(QLatin1String("--"))) {
        ctx.err << "用法: tessary-admin print stockin|stockout|delivery|transfer|check 单据编号 --pdf 文件 [--layout 报表名称]\n";
        return 2;
    }
    Database &db = ctx.openDatabase(AdminContext::Access::Read);
    // The company name heads every bill, as after a login.
    ctx.session.CompanyShortName = CompanyInfo(db, ctx.session).load().shortName;
    const BillPrint print(db, ctx.session, DecimalSettingsStore(db).load(),
                          StockQueries::goodsNameHidden(db, ctx.session.UserID));
    int reportId = 0;
    if (ctx.args.contains(QStringLiteral("--layout"))) {
        const QString name = ctx.option(QStringLiteral("--layout"));
        // An empty name, as with a trailing "--layout", skips the lookup and takes the same error
        // path as an unknown name, because 0 stands for no layout found.
        reportId = name.isEmpty() ? 0 : print.findLayout(*kind, id, name);
        if (reportId == 0) {
            ctx.err << "错误: 没有名为 \"" << name << "\" 的报表格式\n";
            return 1;
        }
    }
    BillPrintJob job = print.prepare(*kind, id, reportId);
    ListRowSource rows(job.fields, job.rows);
    const std::optional<ReportDocument> document = ReportDocument::build(job.layout, rows, job.options);
    if (!document || !document->writePdf(pdf))
        throw DbError(QStringLiteral("打印未完成"));
    ctx.out << "已打印: " << job.billCode << " → " << pdf << "，共 " << document->pageCount() << " 页\n";
    return 0;
}

AdminCommandRegistration printCommand({QStringLiteral("print"),
                                       QStringLiteral("print 类型 编号 --pdf 文件 [--layout 名称]  单据打印为 PDF (stockin|stockout|delivery|transfer|check)"),
                                       runPrint});

} // namespace
