#pragma once
#include "RecordEditor.h"

class AppContext;
class ClassifierList;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// 库房信息: the storage editor. 授权给 shows the users allowed to use the storage; only the
// user selection dialog changes them.
class StorageEditor : public RecordEditor
{
    Q_OBJECT
public:
    StorageEditor(AppContext &ctx, int id, QWidget *parent = nullptr);
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *licenseEdit() const { return m_license; }
    QList<int> licenseIds() const { return m_licenseIds; }
    // The 授权给 button: the user selection dialog over the current list; its confirmed choice
    // replaces the list.
    void chooseUsers();
    // What a confirmed selection dialog hands back.
    void setLicense(const QString &ids, const QString &names);
protected:
    int save() override;
private:
    AppContext &m_ctx;
    int m_id;
    QLineEdit *m_name;
    QLineEdit *m_code;
    QPlainTextEdit *m_remark;
    QLineEdit *m_license;
    QList<int> m_licenseIds;
};

// The storage list (库房信息).
ClassifierList *createStorageList(AppContext &ctx, QWidget *parent = nullptr);
void ShowStorages(AppContext &ctx, QWidget *parent, const Prompter &prompter);
