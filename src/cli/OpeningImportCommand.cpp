/*
 * Implements the "import opening" command. It strips an optional --same rule from the arguments
 * and requires exactly one file path to remain. It then maps the workbook's header captions to the
 * opening-stock import fields, runs the import on the database and prints how many rows, goods and
 * storages were added. The static registration object at the end adds the command to the command
 * list.
 */
#include "ImportCommands.h"
#include "data/WorkbookReader.h"
#include "inventory/OpeningStockImport.h"

namespace {

// import opening [--same code,spec,model] FILE: columns map by caption as the import dialog
// preselects them; goods are the same when name and code match unless --same says otherwise.
int runImportOpening(AdminContext &ctx)
{
    QStringList files = ctx.args;
    GoodsDuplicateRule rule;
    // --same and the word after it are removed so that only the file path is counted; qMin removes
    // just --same when it is last. When --same is given, each flag is set from that list alone:
    // "--same spec a.xlsx" leaves ["a.xlsx"] with sameSpec true and sameCode false.
    if (const qsizetype at = files.indexOf(QStringLiteral("--same")); at >= 0) {
        const QStringList parts = files.value(at + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        rule.sameCode = parts.contains(QStringLiteral("code"));
        rule.sameSpec = parts.contains(QStringLiteral("spec"));
        rule.sameModel = parts.contains(QStringLiteral("model"));
        files.remove(at, qMin<qsizetype>(2, files.size() - at));
    }
    if (files.size() != 1) {
        ctx.err << "用法: tessary-admin import opening [--same code,spec,model] 文件\n"
                   "  文件为 .xlsx、.xls 或 .csv，第 1 行为列标题（商品名称、商品编码、数量、单价、所在仓库 …）\n"
                   "  --same 除名称外判定同一商品的条件，默认 code；空仓库记入“默认仓库”\n";
        return 2;
    }
    Database &db = ctx.openDatabase();
    WorkbookReader reader(files.first());
    const FieldMapping mapping = FieldMapping::byCaption(reader.captions(), OpeningStockImport::fields());
    const OpeningStockImportResult result = OpeningStockImport(db, ctx.session).run(reader, mapping, rule);
    ctx.out << "已导入库存初始化: " << result.rowsAdded << " 条, 新建商品 " << result.goodsAdded << " 个, 新建仓库 "
            << result.storagesAdded << " 个\n";
    return 0;
}

ImportCommandRegistration openingImport({QStringLiteral("opening"), QStringLiteral("opening [--same code,spec,model] 文件"),
                                         runImportOpening});

} // namespace
