#pragma once
#include "PasswordHash.h"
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

    // hashIterations: the work factor of the hashes it stores (tests pass a low one).
    explicit LoginService(Database &db, int hashIterations = PasswordHash::kIterations)
        : m_db(db), m_iterations(hashIterations) {}
    // Active users (IsValid = 1) in table order. Only in an empty user table, the built-in
    // administrator "Admin" (系统管理员, unrestricted, no password) is created first: users who
    // were all deactivated never bring back a password-less administrator.
    QList<LoginUser> loginUsers();
    // Checks the password (trimmed, case-sensitive) and fills the session on success.
    // A matching legacy scrambled password, or a hash weaker than this service's work factor,
    // is replaced by a new hash.
    Result login(const QString &loginName, const QString &password, Session &session);
    // Fills the session of an active user without asking for the password, for callers already
    // trusted with the database (the command line acting for the user it names). False when no
    // active user has that login name; the session is left as it was then.
    bool openSession(const QString &loginName, Session &session);
    // Stores a new password for a user (trimmed the same way the login trims it).
    void setPassword(int userId, const QString &password);

    static QString messageFor(Result result);
private:
    void fillSession(int userId, const QString &loginName, Session &session);
    Database &m_db;
    int m_iterations;
};
