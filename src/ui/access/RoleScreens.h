#pragma once
#include "reference/RecordEditor.h"

class AppContext;
class CheckListTable;
class ClassifierList;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

// 角色信息: the role editor with the tabs 角色 and 权限设置 (every right of the catalogue).
class RoleEditor : public RecordEditor
{
    Q_OBJECT
public:
    RoleEditor(AppContext &ctx, int id, QWidget *parent = nullptr);
    QLineEdit *nameEdit() const { return m_name; }
    QPlainTextEdit *descriptionEdit() const { return m_description; }
    CheckListTable *rightTable() const { return m_rights; }
    QTabWidget *tabs() const { return m_tabs; }
protected:
    int save() override;
private:
    AppContext &m_ctx;
    int m_id;
    QTabWidget *m_tabs;
    QLineEdit *m_name;
    QPlainTextEdit *m_description;
    CheckListTable *m_rights;
};

// The role list (角色管理).
ClassifierList *createRoleList(AppContext &ctx, QWidget *parent = nullptr);
void ShowRoles(AppContext &ctx, QWidget *parent, const Prompter &prompter);
