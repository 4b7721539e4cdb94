#pragma once
#include <QList>
#include <QString>

class Database;
struct Session;

struct LoginUser
{
    int userId = 0;
    QString loginName;
    QString userName;
};

// The login of a user: the list offered in the login dialog, the password check, the session.
class LoginService
{
public:
    enum class Result { Ok, NoUserChosen, WrongPassword };

    explicit LoginService(Database &db) : m_db(db) {}
    // Active users (IsValid = 1) in table order. With none, the built-in administrator
    // "Admin" (系统管理员, unrestricted, no password) is created first.
    QList<LoginUser> loginUsers();
    // Checks the password (trimmed, case-sensitive) and fills the session on success.
    // A legacy scrambled password that matches is replaced by a salted hash.
    Result login(const QString &loginName, const QString &password, Session &session);
    // Stores a new password for a user (trimmed the same way the login trims it).
    void setPassword(int userId, const QString &password);

    static QString messageFor(Result result);
private:
    Database &m_db;
};
