#pragma once
#include "RecordEditor.h"

class AppContext;
class ClassifierList;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;

// 部门信息: the department editor with its 上级部门 choice (根节点 = top level) and
// 保存并添加(&A), which saves and starts a new department without closing.
class DepartmentEditor : public RecordEditor
{
    Q_OBJECT
public:
    DepartmentEditor(AppContext &ctx, int id, QWidget *parent = nullptr);
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *codeEdit() const { return m_code; }
    QComboBox *parentCombo() const { return m_parent; }
    // 保存并添加(&A).
    void saveAndAdd();
protected:
    int save() override;
private:
    AppContext &m_ctx;
    int m_id;
    QLineEdit *m_name;
    QLineEdit *m_code;
    QPlainTextEdit *m_remark;
    QComboBox *m_parent;
};

// The department tree (部门信息), modal; in selection mode with 选择(&S), which takes the
// current department and closes.
class DepartmentDialog : public QDialog
{
    Q_OBJECT
public:
    DepartmentDialog(AppContext &ctx, bool selectionMode, QWidget *parent = nullptr);
    ClassifierList *list() const { return m_list; }
    QTreeWidget *tree() const { return m_tree; }
    void setPrompter(const Prompter &prompter);
    // The chosen department: -1 and an empty name until 选择.
    int chosenId() const { return m_chosenId; }
    QString chosenName() const { return m_chosenName; }
    // 选择(&S).
    void choose();
    bool selectDepartment(int id);
private:
    void fill(int selectId);
    AppContext &m_ctx;
    ClassifierList *m_list;
    QTreeWidget *m_tree;
    int m_chosenId = -1;
    QString m_chosenName;
};

void ShowDepartments(AppContext &ctx, QWidget *parent, const Prompter &prompter);
