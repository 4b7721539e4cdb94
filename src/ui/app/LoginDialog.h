#pragma once
#include "access/PasswordHash.h"
#include "widgets/Prompter.h"
#include <QDialog>

class Database;
class QComboBox;
class QLineEdit;
struct Session;

// The login dialog (TFm_Login, "用户登录"): the active users' login names and the password.
// On success the session is filled and the login name is remembered for the next start.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    LoginDialog(Database &db, Session &session, QWidget *parent = nullptr);
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    // The work factor of the hash a login stores when it upgrades a weaker one (tests lower it).
    void setHashIterations(int iterations) { m_hashIterations = iterations; }
    // 确定(&O): checks the choice and the password; accepts on success, otherwise shows why.
    void tryLogin();
private:
    Database &m_db;
    Session &m_session;
    Prompter m_prompter = Prompter::messageBoxes();
    int m_hashIterations = PasswordHash::kIterations;
    QComboBox *m_user;
    QLineEdit *m_pass;
};
