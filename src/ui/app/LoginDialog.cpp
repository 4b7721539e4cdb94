/*
 * Shows the login dialog: login names from LoginService in a combo box, a password edit and two
 * buttons. The constructor fills the list and preselects the name stored under LoginName in the
 * user settings, or else the first one. It then centres the fixed-size dialog on the primary
 * screen. tryLogin passes the name and password to LoginService, which fills the session. A
 * DbError or a result other than Ok is shown through the prompter and keeps the dialog open;
 * success stores the name and accepts.
 */
#include "LoginDialog.h"
#include "access/LoginService.h"
#include "access/Session.h"
#include "data/DbError.h"
#include "data/UserSettings.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

LoginDialog::LoginDialog(Database &db, Session &session, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_db(db)
    , m_session(session)
{
    setObjectName(QStringLiteral("TFm_Login"));
    setWindowTitle(QStringLiteral("用户登录"));

    m_user = new QComboBox(this);
    m_user->setObjectName(QStringLiteral("Edt_User"));
    m_user->setEditable(false);
    m_user->setMinimumWidth(180);
    m_pass = new QLineEdit(this);
    m_pass->setObjectName(QStringLiteral("Edt_Pass"));
    m_pass->setEchoMode(QLineEdit::Password);

    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("Btn_OK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    connect(ok, &QPushButton::clicked, this, &LoginDialog::tryLogin);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in either edit presses the default button 确定(&O).

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("用户名："), this), 0, 0);
    grid->addWidget(m_user, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密  码："), this), 1, 0);
    grid->addWidget(m_pass, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // SetFixedSize pins the dialog to its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const QList<LoginUser> users = LoginService(m_db).loginUsers();
    for (const LoginUser &user : users)
        m_user->addItem(user.loginName);
    // findText gives -1 when the stored name is empty or is not among the listed users; index 0 is
    // used then.
    const int remembered = m_user->findText(ReadUserSetting(QStringLiteral("LoginName")), Qt::MatchExactly);
    m_user->setCurrentIndex(remembered >= 0 ? remembered : 0);
    m_pass->setFocus();

    // adjustSize runs first so rect() already has the final size when the dialog is centred.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void LoginDialog::tryLogin()
{
    const QString loginName = m_user->currentText();
    if (m_user->count() == 0) {
        // Every user was deactivated outside the program; no password-less Admin comes back.
        m_prompter.information(this, QStringLiteral("没有可登录的用户，请联系系统管理员！"));
        return;
    }
    LoginService::Result result;
    try {
        // A DbError from the database is shown as a message and the dialog stays open for another
        // try.
        result = LoginService(m_db, m_hashIterations).login(loginName, m_pass->text(), m_session);
    } catch (const DbError &e) {
        m_prompter.information(this, e.message());
        return;
    }
    if (result != LoginService::Result::Ok) {
        m_prompter.information(this, LoginService::messageFor(result));
        return;
    }
    // The name is stored only after a successful login, so a failed try never changes the next
    // preselection.
    WriteUserSetting(QStringLiteral("LoginName"), loginName);
    accept();
}
