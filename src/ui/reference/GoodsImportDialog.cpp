/*
 * Runs one goods import from a workbook file. It opens the file with WorkbookReader and shows
 * MapFieldDialog with the columns already matched to the GoodsImport fields by caption. It then
 * runs GoodsImport under runImportWithProgress and reports the counts through the prompter. A
 * failed open, a declined mapping, a database error or a cancelled run each return the default
 * outcome with both flags false, so the caller reloads nothing.
 */
#include "GoodsImportDialog.h"
#include "app/AppContext.h"
#include "data/WorkbookImportRow.h"
#include "data/WorkbookReader.h"
#include "reference/GoodsImport.h"
#include "widgets/MapFieldDialog.h"

GoodsImportOutcome ImportGoods(AppContext &ctx, QWidget *parent, const QString &fileName, int goodsTypeId,
                               const Prompter &prompter)
{
    GoodsImportOutcome outcome;
    // The reader is held by pointer so its constructor's DbError can be caught here, while the
    // reader stays usable by the mapping dialog and the import lambda after the try.
    std::unique_ptr<WorkbookReader> reader;
    try {
        reader = std::make_unique<WorkbookReader>(fileName);
    } catch (const DbError &e) {
        prompter.error(parent, e.message());
        return outcome;
    }
    MapFieldOptions options;
    options.objectName = QStringLiteral("TFm_GoodMapField");
    options.title = QStringLiteral("导入商品");
    options.hint = QStringLiteral("    请选择本系统中与Excel对应的字段名,如Excel中不能正确读出字段名，请确\n认Excel文件中，第一行为字段名。");
    options.sourceHeading = QStringLiteral("Excel文件字段");
    options.targetHeading = QStringLiteral("本系统字段(可重新选择)");
    MapFieldDialog dialog(FieldMapping::byCaption(reader->captions(), GoodsImport::fields()), options, parent);
    dialog.setPrompter(prompter);
    // Declining the mapping returns before any row is read.
    if (dialog.exec() != QDialog::Accepted)
        return outcome;

    GoodsImportResult result;
    try {
        runImportWithProgress(parent, QStringLiteral("导入商品"), [&](const ImportProgress &progress) {
            // The lambda captures result by reference, and result is only assigned when run
            // returns normally; a DbError leaves through the catch below instead.
            result = GoodsImport(ctx.database()).run(*reader, dialog.mapping(), goodsTypeId, progress);
        });
    } catch (const DbError &e) {
        prompter.error(parent, e.message());
        return outcome;
    }
    if (result.cancelled) {
        prompter.information(parent, importCancelledMessage());
        return outcome;
    }
    // Each flag follows its own count. For example, goodsAdded 0 with typesAdded 2 gives imported
    // false and typesCreated true, so the caller still reloads its type tree.
    outcome.imported = result.goodsAdded > 0;
    outcome.typesCreated = result.typesAdded > 0;
    QString done = QStringLiteral("导入完成：商品 %1 个，新建单位 %2 个，新建分类 %3 个。")
                       .arg(result.goodsAdded)
                       .arg(result.unitsAdded)
                       .arg(result.typesAdded);
    // The picture lines are added only for nonzero counts: 3 added and 0 skipped gives one extra
    // line.
    if (result.picturesAdded > 0)
        done += QStringLiteral("\n导入图片 %1 张。").arg(result.picturesAdded);
    if (result.picturesSkipped > 0)
        done += QStringLiteral("\n有 %1 张图片的格式无法识别，没有导入。").arg(result.picturesSkipped);
    prompter.information(parent, done);
    return outcome;
}
