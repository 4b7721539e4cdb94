#pragma once
#include "reference/RecordEditor.h"

class AppContext;
class QLineEdit;

// 修改密码: the logged-in user changes his own password (old, new, confirmation).
class ChangePasswordDialog : public RecordEditor
{
    Q_OBJECT
public:
    ChangePasswordDialog(AppContext &ctx, QWidget *parent = nullptr);
    QLineEdit *oldPasswordEdit() const { return m_old; }
    QLineEdit *newPasswordEdit() const { return m_new; }
    QLineEdit *confirmationEdit() const { return m_confirm; }
protected:
    int save() override;
private:
    AppContext &m_ctx;
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_confirm;
};
