/*
 * Imports opening stock from a workbook. It first lets the user map the sheet's captions to the
 * import fields. Next it asks which goods fields must match for two goods to count as the same. It
 * then runs OpeningStockImport under a progress dialog and reports the counts. The reader stays
 * open from the start until the import ends, because run reads from it.
 */
#include "OpeningStockImportDialog.h"
#include "app/AppContext.h"
#include "data/WorkbookImportRow.h"
#include "data/WorkbookReader.h"
#include "inventory/OpeningStockImport.h"
#include "widgets/MapFieldDialog.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>

namespace {
// The group box needs a layout before this is called, which is why one is set right after it is
// created.
QCheckBox *ruleBox(QGroupBox *box, const QString &text, const char *name, bool checked)
{
    auto *check = new QCheckBox(text, box);
    check->setObjectName(QLatin1String(name));
    check->setChecked(checked);
    box->layout()->addWidget(check);
    return check;
}
}

bool ImportOpeningStock(AppContext &ctx, QWidget *parent, const QString &path, const Prompter &prompter,
                        const std::function<void(MapFieldDialog *)> &mapHook)
{
    std::unique_ptr<WorkbookReader> reader;
    try {
        // A workbook the reader cannot open is reported, and nothing is imported.
        reader = std::make_unique<WorkbookReader>(path);
    } catch (const DbError &e) {
        prompter.error(parent, e.message());
        return false;
    }
    MapFieldOptions options;
    options.objectName = QStringLiteral("TFm_StockMapField");
    options.title = QStringLiteral("库存导入");
    options.hint = QStringLiteral("    请选择本系统中与Excel对应的字段名,如Excel中不能正确读出字段名，请确\n认Excel文件中，第一行为字段名。");
    options.sourceHeading = QStringLiteral("Excel文件字段");
    options.targetHeading = QStringLiteral("本系统字段(可重新选择)");
    // The dialog will not accept a mapping that lacks the goods name field.
    options.requiredFields = {OpeningStockImport::kNameField};
    // The starting mapping pairs each sheet caption with a field by caption, and the user can
    // change it.
    MapFieldDialog dialog(FieldMapping::byCaption(reader->captions(), OpeningStockImport::fields()), options, parent);
    dialog.setPrompter(prompter);
    auto *rules = new QGroupBox(QStringLiteral("商品判重条件"));
    rules->setObjectName(QStringLiteral("GB_GoodsRule"));
    rules->setLayout(new QHBoxLayout);
    // Same name always counts, so its box is ticked and disabled, and the rule is built from the
    // other three boxes only.
    ruleBox(rules, QStringLiteral("名称相同"), "Chk_SameName", true)->setEnabled(false);
    QCheckBox *sameCode = ruleBox(rules, QStringLiteral("编码相同"), "Chk_SameCode", true);
    QCheckBox *sameSpec = ruleBox(rules, QStringLiteral("规格相同"), "Chk_SameSpec", false);
    QCheckBox *sameModel = ruleBox(rules, QStringLiteral("型号相同"), "Chk_SameModel", false);
    dialog.addExtraWidget(rules);
    if (mapHook)
        mapHook(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;

    // For example, leaving only 编码相同 ticked gives {true, false, false}: goods count as duplicates
    // when both name and code match.
    const GoodsDuplicateRule rule{sameCode->isChecked(), sameSpec->isChecked(), sameModel->isChecked()};
    OpeningStockImportResult result;
    try {
        // The lambda writes result by reference. A DbError raised inside it is caught below, and
        // the function then returns false.
        runImportWithProgress(parent, QStringLiteral("库存导入"), [&](const ImportProgress &progress) {
            result = OpeningStockImport(ctx.database(), ctx.session, &ctx.notifier).run(*reader, dialog.mapping(), rule, progress);
        });
    } catch (const DbError &e) {
        prompter.error(parent, e.message());
        return false;
    }
    // A cancelled import shows its own message and reports false.
    if (result.cancelled) {
        prompter.information(parent, importCancelledMessage());
        return false;
    }
    prompter.information(parent, QStringLiteral("导入完成：库存记录 %1 条，新建商品 %2 个，新建仓库 %3 个。")
                                     .arg(result.rowsAdded)
                                     .arg(result.goodsAdded)
                                     .arg(result.storagesAdded));
    // The function reports true only when at least one stock row was added, whatever the goods and
    // storage counts.
    return result.rowsAdded > 0;
}
