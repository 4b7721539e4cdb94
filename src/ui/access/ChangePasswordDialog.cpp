/*
 * Dialog in which the logged-in user changes his own password. The constructor builds a read-only
 * user-name line and three masked password lines. save hands the three texts to UserService, which
 * holds the rules and performs the change. It then reports success and returns the session's user
 * id as the saved record's id.
 */
#include "ChangePasswordDialog.h"
#include "access/UserService.h"
#include "app/AppContext.h"
#include <QLineEdit>

ChangePasswordDialog::ChangePasswordDialog(AppContext &ctx, QWidget *parent)
    : RecordEditor(QStringLiteral("TFm_ChangePass"), QStringLiteral("修改密码"), parent)
    , m_ctx(ctx)
{
    QLineEdit *user = addLine(QStringLiteral("UserName"), QStringLiteral("用户名"), 0);
    user->setReadOnly(true);
    // NoFocus keeps the shown name out of the tab order, so focus moves only among the three
    // password lines.
    user->setFocusPolicy(Qt::NoFocus);
    user->setText(ctx.session.UserName);
    m_old = addLine(QStringLiteral("OldPassword"), QStringLiteral("旧密码"), 0);
    m_new = addLine(QStringLiteral("NewPassword"), QStringLiteral("新密码"), 0);
    m_confirm = addLine(QStringLiteral("Confirmation"), QStringLiteral("确认新密码"), 0);
    for (QLineEdit *edit : {m_old, m_new, m_confirm})
        edit->setEchoMode(QLineEdit::Password);
    m_old->setFocus();
}

int ChangePasswordDialog::save()
{
    UserService(m_ctx.database(), m_ctx.session).changePassword(m_old->text(), m_new->text(), m_confirm->text());
    // The message follows the service call, so it appears only when changePassword returns
    // normally.
    prompter().information(this, QStringLiteral("密码修改成功！"));
    return m_ctx.session.UserID;
}
