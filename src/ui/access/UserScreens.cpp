/*
 * User editor and user list. The editor refuses the administrator record before building anything.
 * It then lays out name, login, password and department on the first tab, the roles of the user as
 * ticks on the second, and the goods-name restriction on the third. save gathers these into a
 * UserRecord and passes the password text alongside it to UserService. createUserList wires the
 * editor and removal into a ClassifierList, and ShowUsers shows it modally.
 */
#include "UserScreens.h"
#include "CheckListTable.h"
#include "access/UserService.h"
#include "app/AppContext.h"
#include "reference/ClassifierList.h"
#include "reference/DepartmentService.h"
#include "reports/TableExport.h"
#include "widgets/DataGrid.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

UserEditor::UserEditor(AppContext &ctx, int id, QWidget *parent)
    : RecordEditor(QStringLiteral("TFm_UserEdit"), QStringLiteral("用户信息"), parent)
    , m_ctx(ctx)
    , m_id(id)
{
    UserService service(ctx.database(), ctx.session);
    const UserRecord user = id > 0 ? service.load(id) : UserRecord{};
    // Thrown from the constructor, so no editor for that record is ever shown.
    if (id > 0 && UserService::isAdministratorRecord(id, user.userType))
        throw RuleError(QStringLiteral("系统管理员记录不能被修改!"));

    m_userName = addLine(QStringLiteral("UserName"), QStringLiteral("用户姓名"), 30);
    m_loginName = addLine(QStringLiteral("LoginName"), QStringLiteral("登录名"), 30);
    m_password = addLine(QStringLiteral("PassWord"), QStringLiteral("密码"), 0);
    m_password->setEchoMode(QLineEdit::Password);
    auto *note = new QLabel(QStringLiteral("如不修改,可不添写"));
    note->setObjectName(QStringLiteral("Lbl_PasswordNote"));
    form()->addRow(QString(), note);
    m_dept = new QComboBox;
    m_dept->setObjectName(QStringLiteral("CB_Dept"));
    // The first entry is blank with data 0, meaning no department. It is also the fallback when
    // the stored department is not found.
    m_dept->addItem(QString(), 0);
    for (const DepartmentNode &node : DepartmentService(ctx.database(), ctx.session).tree())
        m_dept->addItem(QString(node.depth * 2, QChar(0x3000)) + node.record.name, node.record.id);
    form()->addRow(QStringLiteral("所在部门"), m_dept);

    m_roles = new CheckListTable(QStringLiteral("选择"), QStringLiteral("角色名称"));
    m_roles->setObjectName(QStringLiteral("Grid_Roles"));
    QList<CheckListTable::Row> roleRows;
    for (const NamedEntry &role : service.roles())
        roleRows.append({role.id, role.name, {}, user.roleIds.contains(role.id)});
    m_roles->setRows(roleRows);

    auto *special = new QWidget;
    auto *specialLayout = new QVBoxLayout(special);
    m_hideGoodsName = new QCheckBox(QStringLiteral("不允许查看商品名称字段"));
    m_hideGoodsName->setObjectName(QStringLiteral("Chk_NotAllowViewGoodName"));
    specialLayout->addWidget(m_hideGoodsName);
    specialLayout->addStretch(1);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("Tabs"));
    m_tabs->addTab(formPage(), QStringLiteral("用户信息"));
    m_tabs->addTab(m_roles, QStringLiteral("角色设置"));
    m_tabs->addTab(special, QStringLiteral("特殊权限"));
    setBody(m_tabs);
    registerField(QStringLiteral("UserName"), m_userName);
    registerField(QStringLiteral("LoginName"), m_loginName);

    m_userName->setText(user.userName);
    m_loginName->setText(user.loginName);
    // findData answers -1 for a department not in the tree, and qMax turns that into the blank
    // entry. A department id of 0 matches the blank entry directly.
    m_dept->setCurrentIndex(qMax(0, m_dept->findData(user.deptId)));
    m_hideGoodsName->setChecked(user.notAllowViewGoodName);
    resize(420, 340);
}

int UserEditor::save()
{
    UserRecord user;
    user.id = m_id;
    user.userName = m_userName->text();
    user.loginName = m_loginName->text();
    user.deptId = m_dept->currentData().toInt();
    user.notAllowViewGoodName = m_hideGoodsName->isChecked();
    // Role ids are passed in table order.
    user.roleIds = m_roles->checkedIds();
    // The password text travels beside the record rather than inside it. The service receives it
    // even when empty.
    return UserService(m_ctx.database(), m_ctx.session).save(user, m_password->text());
}

ClassifierList *createUserList(AppContext &ctx, QWidget *parent)
{
    ClassifierList::Commands commands;
    commands.edit = &runEditor<UserEditor>;
    // ctx is captured by reference, so the context must outlive the list.
    commands.remove = [&ctx](int id) { UserService(ctx.database(), ctx.session).remove(id); };
    auto *list = new ClassifierList(ctx, QStringLiteral("TFm_UserInfo"), commands, parent);
    DataGrid *grid = list->useGrid(UserService::listSql(),
                                   {{QStringLiteral("UserName"), QStringLiteral("用户名")},
                                    {QStringLiteral("LoginName"), QStringLiteral("登录名")},
                                    {QStringLiteral("DeptName"), QStringLiteral("所在部门")}},
                                   QStringLiteral("UserID"));
    grid->setFooterCount(QStringLiteral("UserName"));
    return list;
}

void ShowUsers(AppContext &ctx, QWidget *parent, const Prompter &prompter)
{
    ClassifierList *list = createUserList(ctx);
    list->setPrompter(prompter);
    // The dialog and its list are deleted when ShowUsers returns.
    std::unique_ptr<QDialog> dialog(createListDialog(list, QStringLiteral("TFm_UserInfo"), QStringLiteral("员工信息"), parent));
    dialog->exec();
}
