/*
 * Implements the "report" command. "report list" prints every registered report with its filter
 * options. Otherwise the tokens after the report name are split into exactly one output option, an
 * optional --user and filter tokens, and the report is looked up. The database is then opened for
 * reading and the session is switched to the named user when one is given. Finally the filters are
 * parsed against the report definition, with the config-file settings applied, and writeReportFile
 * writes the file.
 */
#include "AdminContext.h"
#include "access/LoginService.h"
#include "data/DbError.h"
#include "data/Ini.h"
#include "reports/ReportArguments.h"
#include "reports/ReportLookups.h"
#include "reports/ReportOutput.h"
#include "reports/ReportRegistry.h"

namespace {

const QString kUsage = QStringLiteral(
    "report list | 报表名称 [--from 日期] [--to 日期] [--date 日期] [--year N --month N] [--storage 仓库] [--partner 往来单位] "
    "[--keyword 文字] [--serial 串号] "
    "[--filter 条件=值 …] (--csv 文件 | --xlsx 文件 | --pdf 文件) [--user 登录名]  报表输出为文件\n"
    "      report list 列出报表及其条件；未给出的条件取界面的默认值，空值 \"\" 表示不限；--user 默认 Admin");

// "report list": every report with the options of its filters.
int listReports(AdminContext &ctx)
{
    for (const ReportEntry &entry : ReportRegistry::entries()) {
        ctx.out << entry.name << "\n";
        for (const ReportOption &option : reportOptions(entry.define()))
            ctx.out << "  " << describeOption(option) << "\n";
    }
    return 0;
}

// The entries of a report's drop-down filters for the user.
ReportEntries filterEntries(Database &db, const Session &session)
{
    // The returned function captures db and session by reference, so it must not outlive them;
    // runReport passes it to parseReportArguments while both are alive. Date, year-month and text
    // filters have no fixed entries and get an empty list.
    return [&db, &session](const ReportFilter &filter) {
        switch (filter.kind) {
        case FilterKind::Lookup:
            return ReportLookups::items(db, session, filter.lookup);
        case FilterKind::Choice:
            return filter.choices;
        case FilterKind::Partner:
            return Lookups::comboItems(db, QStringLiteral("CustomerInfo"), QStringLiteral("CustomerName"),
                                       QStringLiteral("CustomerID"), {{QStringLiteral("CustomerKind"), {int(filter.partnerKind)}}});
        case FilterKind::Date:
        case FilterKind::YearMonth:
        case FilterKind::Text:
            break;
        }
        return QList<LookupItem>();
    };
}

// "report NAME [filters] (--csv|--xlsx|--pdf FILE) [--user NAME]": the report's rows in a file,
// as its screen would export or print them for that user.
int runReport(AdminContext &ctx)
{
    if (ctx.args.value(0) == QLatin1String("list"))
        return listReports(ctx);
    const QString name = ctx.args.value(0);
    std::optional<ReportFileFormat> format;
    QString file;
    QString user;
    QStringList filters;
    bool argsOk = !name.isEmpty() && !name.startsWith(QLatin1String("--"));
    // argsOk is part of the loop condition, so parsing stops at the first bad output option. Each
    // output option takes the next token as its file. A second output option, or one with no value
    // or an empty value, clears argsOk, so "--csv a.csv --pdf b.pdf" fails. Every other token,
    // unknown options included, is kept as a filter token, and so is a trailing "--user" with
    // nothing after it.
    for (qsizetype i = 1; i < ctx.args.size() && argsOk; ++i) {
        const QString &arg = ctx.args.at(i);
        const bool hasValue = i + 1 < ctx.args.size();
        std::optional<ReportFileFormat> output;
        if (arg == QLatin1String("--csv"))
            output = ReportFileFormat::Csv;
        else if (arg == QLatin1String("--xlsx"))
            output = ReportFileFormat::Xlsx;
        else if (arg == QLatin1String("--pdf"))
            output = ReportFileFormat::Pdf;
        if (output) {
            argsOk = hasValue && !format && !ctx.args.at(i + 1).isEmpty();
            format = output;
            file = ctx.args.value(++i);
        } else if (arg == QLatin1String("--user") && hasValue) {
            user = ctx.args.at(++i);
        } else {
            filters << arg;
        }
    }
    if (!argsOk || !format) {
        ctx.err << "用法: tessary-admin " << kUsage << "\n      输出文件须给出且只给一个\n";
        return 2;
    }
    const ReportEntry *entry = ReportRegistry::find(name);
    if (!entry) {
        ctx.err << "错误: 没有报表 \"" << name << "\"，可用的报表: " << ReportRegistry::names().join(QStringLiteral(", "))
                << "\n";
        return 1;
    }
    Database &db = ctx.openDatabase(AdminContext::Access::Read);
    // The session is copied so that a --user login replaces the default administrator session only
    // for this report.
    Session session = ctx.session;
    if (!user.isEmpty() && !LoginService(db).openSession(user, session)) {
        ctx.err << "错误: 用户“" << user << "”不存在或已停用\n";
        return 1;
    }
    const ReportDefinition definition = entry->define().withSettings(Ini(ctx.paths.ConfigPath));
    const ReportFilterValues values =
        parseReportArguments(definition, filters, filterEntries(db, session), QDate::currentDate());
    const ReportFileResult result = writeReportFile(db, session, definition, values, *format, file);
    ctx.out << "已输出: " << entry->name << " → " << file << "，共 " << result.rows << " 行";
    if (*format == ReportFileFormat::Pdf)
        ctx.out << "，" << result.pages << " 页";
    ctx.out << "\n";
    return 0;
}

AdminCommandRegistration reportCommand({QStringLiteral("report"), kUsage, runReport});

} // namespace
