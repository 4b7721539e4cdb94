/*
 * Holds the registry of import kinds and the dispatcher for tessary-admin import, and defines the
 * partners import. runImport matches the first argument against the registered names, drops it and
 * passes the remaining arguments on; a missing or unknown name prints every registered usage and
 * exits with 2. The import command's subCommands lambda copies the list when called, so it also
 * lists kinds that other files register.
 */
#include "ImportCommands.h"
#include "data/WorkbookReader.h"
#include "reference/PartnerGroups.h"
#include "reference/PartnerImport.h"

QList<AdminCommand> &importCommands()
{
    // A function-local static is built on first call, so registrations from any file work whatever
    // order static initialisation takes.
    static QList<AdminCommand> list;
    return list;
}

namespace {

int runImport(AdminContext &ctx)
{
    const QString what = ctx.args.value(0);
    for (const AdminCommand &command : importCommands()) {
        if (command.name == what) {
            // The command sees only the arguments after its own name.
            ctx.args.removeFirst();
            return command.run(ctx);
        }
    }
    ctx.err << "用法:\n";
    for (const AdminCommand &command : importCommands())
        ctx.err << "  tessary-admin import " << command.usage << "\n";
    return 2;
}

// import partners --kind 1|2|3 --group NAME FILE: columns map by caption as the import dialog
// preselects them; the group (top level) is created when missing, in the import's transaction.
int runImportPartners(AdminContext &ctx)
{
    // A non-numeric --kind or a number partnerKindFromInt does not accept leaves kindOk false.
    bool numeric = false;
    const int kindNumber = ctx.option(QStringLiteral("--kind")).toInt(&numeric);
    PartnerKind kind = PartnerKind::Supplier;
    const bool kindOk = numeric && partnerKindFromInt(kindNumber, &kind);
    const QString group = ctx.option(QStringLiteral("--group"));
    QStringList files = ctx.args;
    // Drops each option and its value from a copy of the arguments so that only the file remains,
    // e.g. --kind 2 --group X a.xlsx leaves a.xlsx; qMin covers an option that is last with no
    // value.
    for (const QString option : {"--kind", "--group"}) {
        const qsizetype at = files.indexOf(option);
        if (at >= 0)
            files.remove(at, qMin<qsizetype>(2, files.size() - at));
    }
    if (!kindOk || group.trimmed().isEmpty() || files.size() != 1) {
        ctx.err << "用法: tessary-admin import partners --kind 1|2|3 --group 分组名称 文件\n"
                   "  1 供应商, 2 客户, 3 往来单位; 文件为 .xlsx、.xls 或 .csv，第 1 行为列标题\n";
        return 2;
    }
    Database &db = ctx.openDatabase();
    WorkbookReader reader(files.first());
    const FieldMapping mapping = FieldMapping::byCaption(reader.captions(), PartnerImport::fields());
    // The group lookup or creation and the import share one transaction; commit is reached only
    // when both have returned.
    Transaction tx(db);
    const int groupId = PartnerGroups(db, ctx.session).findOrCreate(kind, group);
    const PartnerImportResult result = PartnerImport(db, ctx.session).run(reader, mapping, kind, groupId);
    tx.commit();
    ctx.out << "已导入" << partnerKindTexts(kind).windowCaption << ": " << result.added << " 条\n";
    return 0;
}

// The subCommands lambda reads the import registry when called, not when this line runs.
AdminCommandRegistration importCommand({QStringLiteral("import"), QStringLiteral("import 种类 …         从工作簿导入:"), runImport,
                                        [] { return importCommands(); }});
ImportCommandRegistration partnersImport({QStringLiteral("partners"),
                                          QStringLiteral("partners --kind 1|2|3 --group 分组 文件   往来单位"), runImportPartners});

} // namespace
