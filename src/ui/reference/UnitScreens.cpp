/*
 * Builds the goods-unit screens. UnitEditor edits a name and a remark, loading them when the id is
 * positive, and saves through UnitService. createUnitList wires a ClassifierList to the service
 * and adds up and down commands that reorder the current unit. ShowGoodsUnits runs that list in a
 * modal dialog.
 */
#include "UnitScreens.h"
#include "ClassifierList.h"
#include "app/AppContext.h"
#include "reference/UnitService.h"
#include "reports/TableExport.h"
#include <QDialog>
#include <QLineEdit>

UnitEditor::UnitEditor(AppContext &ctx, int id, QWidget *parent)
    : RecordEditor(QStringLiteral("TFm_GoodsUnitEdit"), QStringLiteral("商品单位维护"), parent)
    , m_ctx(ctx)
    , m_id(id)
{
    m_name = addLine(QStringLiteral("GoodsUnitName"), QStringLiteral("商品单位名称"), 50);
    m_remark = addLine(QStringLiteral("Remark"), QStringLiteral("商品单位备注"), 255);
    if (id > 0) {
        const UnitRecord unit = UnitService(ctx.database(), ctx.session).load(id);
        m_name->setText(unit.name);
        m_remark->setText(unit.remark);
    }
}

int UnitEditor::save()
{
    return UnitService(m_ctx.database(), m_ctx.session).save({m_id, m_name->text(), m_remark->text()});
}

ClassifierList *createUnitList(AppContext &ctx, QWidget *parent)
{
    ClassifierList::Commands commands;
    commands.edit = &runEditor<UnitEditor>;
    commands.remove = [&ctx](int id) { UnitService(ctx.database(), ctx.session).remove(id); };
    commands.deleteQuestion = QStringLiteral("您确认要删除所选记录吗?");
    auto *list = new ClassifierList(ctx, QStringLiteral("TFm_GoodsUnit"), commands, parent);
    list->useGrid(UnitService::listSql(),
                  {{QStringLiteral("GoodsUnitName"), QStringLiteral("商品单位名称")}, {QStringLiteral("Remark"), QStringLiteral("备注")}},
                  QStringLiteral("GoodsUnitID"));
    // move works only on a positive current id. It reloads the list on that same id, keeping the
    // row selected, only when the service reports that it moved. A database error appears as an
    // information message.
    auto move = [list, &ctx](int step) {
        const int id = list->currentId();
        if (id <= 0)
            return;
        try {
            if (UnitService(ctx.database(), ctx.session).move(id, step))
                list->reload(id);
        } catch (const DbError &e) {
            list->prompter().information(list, e.message());
        }
    };
    // Step -1 moves the unit up, and step 1 moves it down.
    list->addCommand(QStringLiteral("上移(&U)"), QStringLiteral("TB_MoveUp"), [move] { move(-1); });
    list->addCommand(QStringLiteral("下移(&F)"), QStringLiteral("TB_MoveDown"), [move] { move(1); });
    return list;
}

void ShowGoodsUnits(AppContext &ctx, QWidget *parent, const Prompter &prompter)
{
    ClassifierList *list = createUnitList(ctx);
    list->setPrompter(prompter);
    // The unique_ptr deletes the dialog once exec returns.
    std::unique_ptr<QDialog> dialog(createListDialog(list, QStringLiteral("TFm_GoodsUnit"), QStringLiteral("商品单位"), parent));
    dialog->exec();
}
