#pragma once
#include "reference/RecordEditor.h"

class AppContext;
class CheckListTable;
class ClassifierList;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

// 用户信息: the user editor with the tabs 用户信息, 角色设置 and 特殊权限. The password box is
// not bound to the record: left empty, the stored password stays.
class UserEditor : public RecordEditor
{
    Q_OBJECT
public:
    UserEditor(AppContext &ctx, int id, QWidget *parent = nullptr);
    QLineEdit *userNameEdit() const { return m_userName; }
    QLineEdit *loginNameEdit() const { return m_loginName; }
    QLineEdit *passwordEdit() const { return m_password; }
    QComboBox *deptCombo() const { return m_dept; }
    CheckListTable *roleTable() const { return m_roles; }
    QCheckBox *hideGoodsNameBox() const { return m_hideGoodsName; }
    QTabWidget *tabs() const { return m_tabs; }
protected:
    int save() override;
private:
    AppContext &m_ctx;
    int m_id;
    QTabWidget *m_tabs;
    QLineEdit *m_userName;
    QLineEdit *m_loginName;
    QLineEdit *m_password;
    QComboBox *m_dept;
    CheckListTable *m_roles;
    QCheckBox *m_hideGoodsName;
};

// The user list (员工信息): the administrator record can be neither changed nor deleted.
ClassifierList *createUserList(AppContext &ctx, QWidget *parent = nullptr);
void ShowUsers(AppContext &ctx, QWidget *parent, const Prompter &prompter);
