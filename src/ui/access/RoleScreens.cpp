/*
 * Role editor and role list. The editor loads the role, or starts an empty one for a new id. It
 * builds a name and description form plus a rights table listing every right from RoleService,
 * with the role's rights ticked. save writes them back, with the rights as a set of ids.
 * createRoleList wires the editor and RoleService removal into a generic ClassifierList grid, and
 * ShowRoles wraps that list in a modal dialog.
 */
#include "RoleScreens.h"
#include "CheckListTable.h"
#include "access/RoleService.h"
#include "app/AppContext.h"
#include "reference/ClassifierList.h"
#include "reports/TableExport.h"
#include "widgets/DataGrid.h"
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

RoleEditor::RoleEditor(AppContext &ctx, int id, QWidget *parent)
    : RecordEditor(QStringLiteral("TFm_RoleEdit"), QStringLiteral("角色信息"), parent)
    , m_ctx(ctx)
    , m_id(id)
{
    RoleService service(ctx.database(), ctx.session);
    // An id of zero or less means a new role: empty texts and no right ticked.
    const RoleRecord role = id > 0 ? service.load(id) : RoleRecord{};
    m_name = addLine(QStringLiteral("RoleName"), QStringLiteral("角色名称"), 50);
    m_description = addMemo(QStringLiteral("Description"), QStringLiteral("角色描述"));
    m_rights = new CheckListTable(QStringLiteral("权限"), QStringLiteral("功能"));
    m_rights->setObjectName(QStringLiteral("Grid_Rights"));
    QList<CheckListTable::Row> rows;
    for (const RightEntry &right : service.rights())
        rows.append({right.rightId, right.name, {}, role.rights.contains(right.rightId)});
    m_rights->setRows(rows);
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("Tabs"));
    m_tabs->addTab(formPage(), QStringLiteral("角色"));
    m_tabs->addTab(m_rights, QStringLiteral("权限设置"));
    setBody(m_tabs);
    m_name->setText(role.name);
    m_description->setPlainText(role.description);
    resize(420, 440);
}

int RoleEditor::save()
{
    RoleRecord role;
    role.id = m_id;
    role.name = m_name->text();
    role.description = m_description->toPlainText();
    const QList<int> rights = m_rights->checkedIds();
    // Only membership is stored, so the table order of the ticked rights is lost.
    role.rights = QSet<int>(rights.begin(), rights.end());
    return RoleService(m_ctx.database(), m_ctx.session).save(role);
}

ClassifierList *createRoleList(AppContext &ctx, QWidget *parent)
{
    ClassifierList::Commands commands;
    commands.edit = &runEditor<RoleEditor>;
    // ctx is captured by reference, so the context must outlive the list and its commands.
    commands.remove = [&ctx](int id) { RoleService(ctx.database(), ctx.session).remove(id); };
    auto *list = new ClassifierList(ctx, QStringLiteral("TFm_RoleInfo"), commands, parent);
    DataGrid *grid = list->useGrid(RoleService::listSql(),
                                   {{QStringLiteral("RoleName"), QStringLiteral("角色名")},
                                    {QStringLiteral("Description"), QStringLiteral("角色描述")}},
                                   QStringLiteral("RoleID"));
    grid->setFooterCount(QStringLiteral("RoleName"));
    return list;
}

void ShowRoles(AppContext &ctx, QWidget *parent, const Prompter &prompter)
{
    ClassifierList *list = createRoleList(ctx);
    list->setPrompter(prompter);
    // unique_ptr deletes the dialog, and the list inside it, when ShowRoles returns after exec.
    std::unique_ptr<QDialog> dialog(createListDialog(list, QStringLiteral("TFm_RoleInfo"), QStringLiteral("角色管理"), parent));
    dialog->exec();
}
