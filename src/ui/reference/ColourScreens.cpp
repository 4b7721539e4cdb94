/*
 * Implements the colour editor and the colour list screen. The editor loads the name only for an
 * existing id, and save() returns ColourService's result. createColourList wires that editor and
 * delete into a ClassifierList over ColourService::listSql(). ShowColours runs the list modally.
 */
#include "ColourScreens.h"
#include "ClassifierList.h"
#include "app/AppContext.h"
#include "reference/ColourService.h"
#include "reports/TableExport.h"
#include <QDialog>
#include <QLineEdit>

ColourEditor::ColourEditor(AppContext &ctx, int id, QWidget *parent)
    : RecordEditor(QStringLiteral("TFm_ColorEdit"), QStringLiteral("颜色编辑"), parent)
    , m_ctx(ctx)
    , m_id(id)
{
    m_name = addLine(QStringLiteral("ColorName"), QStringLiteral("商品颜色"), 30);
    if (id > 0)
        m_name->setText(ColourService(ctx.database(), ctx.session).name(id));
}

int ColourEditor::save()
{
    return ColourService(m_ctx.database(), m_ctx.session).save(m_id, m_name->text());
}

ClassifierList *createColourList(AppContext &ctx, QWidget *parent)
{
    ClassifierList::Commands commands;
    commands.edit = &runEditor<ColourEditor>;
    // ctx is captured by reference inside the list's commands, so the AppContext must outlive the
    // list.
    commands.remove = [&ctx](int id) { ColourService(ctx.database(), ctx.session).remove(id); };
    commands.deleteQuestion = QStringLiteral("您确认要删除所选记录吗?");
    auto *list = new ClassifierList(ctx, QStringLiteral("TFm_ColorInfo"), commands, parent);
    list->useGrid(ColourService::listSql(), {{QStringLiteral("ColorName"), QStringLiteral("颜色名称")}}, QStringLiteral("ColorID"));
    return list;
}

void ShowColours(AppContext &ctx, QWidget *parent, const Prompter &prompter)
{
    // Created without a parent; createListDialog reparents it, so it is deleted with the dialog
    // when unique_ptr releases it.
    ClassifierList *list = createColourList(ctx);
    list->setPrompter(prompter);
    std::unique_ptr<QDialog> dialog(
        createListDialog(list, QStringLiteral("TFm_ColorInfo"), QStringLiteral("商品颜色设置"), parent, QSize(420, 400)));
    dialog->exec();
}
