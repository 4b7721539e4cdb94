/*
 * Implements tessary-admin import goods: it takes one file and an optional --type, chooses the
 * goods type that new goods go under, and runs the catalogue's goods import with columns matched
 * by the captions in row 1, then reports how many goods, units, types and pictures were added or
 * skipped.
 */
#include "ImportCommands.h"
#include "data/WorkbookReader.h"
#include "reference/GoodsImport.h"
#include "reference/GoodsTypes.h"

namespace {

// import goods [--type NAME] FILE: the catalogue's goods import with the captions of row 1.
int runImportGoods(AdminContext &ctx)
{
    QString typeName;
    QString file;
    // Any argument that is neither --type with a value nor the first file clears the file, so the
    // usage text follows.
    for (qsizetype i = 0; i < ctx.args.size(); ++i) {
        if (ctx.args.at(i) == QLatin1String("--type") && i + 1 < ctx.args.size())
            typeName = ctx.args.at(++i);
        else if (file.isEmpty() && !ctx.args.at(i).startsWith(QLatin1String("--")))
            file = ctx.args.at(i);
        else {
            file.clear();
            break;
        }
    }
    if (file.isEmpty()) {
        ctx.err << "用法: tessary-admin import goods [--type 商品分类] 文件(.xlsx/.xls/.csv)\n";
        return 2;
    }
    Database &db = ctx.openDatabase();
    GoodsTypes types(db);
    // The catalogue is prepared before its types are listed.
    types.prepareCatalogue();
    int typeId = 0;
    for (const GoodsTypeNode &node : types.all()) {
        // Without --type the first top-level type (parentId 0) is taken; with it, the first type
        // whose name equals the trimmed name.
        if (typeName.isEmpty() ? node.parentId == 0 : node.name == typeName.trimmed()) {
            typeId = node.id;
            break;
        }
    }
    // No match leaves typeId at 0; the raw name is shown in the error.
    if (typeId == 0) {
        ctx.err << "错误: 商品分类不存在: " << typeName << "\n";
        return 1;
    }
    WorkbookReader reader(file);
    const GoodsImportResult result =
        GoodsImport(db, ctx.session).run(reader, FieldMapping::byCaption(reader.captions(), GoodsImport::fields()), typeId);
    ctx.out << "已导入商品: " << result.goodsAdded << " 个，新建单位: " << result.unitsAdded << " 个，新建分类: "
            << result.typesAdded << " 个";
    if (result.picturesAdded > 0)
        ctx.out << "，图片: " << result.picturesAdded << " 张";
    ctx.out << "\n";
    if (result.noPictures)
        ctx.out << "工作表中没有可导入的图片（图片只能从.xlsx文件导入）。\n";
    if (result.picturesSkipped > 0)
        ctx.out << "有 " << result.picturesSkipped << " 张图片的格式无法识别，没有导入。\n";
    return 0;
}

const ImportCommandRegistration goodsImport({QStringLiteral("goods"),
                                             QStringLiteral("goods [--type 商品分类] 文件   (.xlsx/.xls/.csv，第 1 行为列标题)"),
                                             runImportGoods});
}
