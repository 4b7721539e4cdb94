/*
 * Implements LoginService on the UserInfo table. loginUsers adds the built-in Admin when the table
 * is empty and lists the active users. login verifies a trimmed password and may upgrade the
 * stored hash, while openSession skips the password. Both fill the session through fillSession,
 * which also loads the department, the company short name and the rights. setPassword stores a new
 * hash with the service's work factor.
 */
#include "LoginService.h"
#include "PasswordHash.h"
#include "Rights.h"
#include "Session.h"
#include "data/Database.h"

QList<LoginUser> LoginService::loginUsers()
{
    // Reading first keeps the usual start free of writes (a read-only data folder still logs in).
    if (int64Value(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM UserInfo"))) == 0) {
        // The insert is guarded by NOT EXISTS inside a transaction, so a second starter that also
        // counted zero rows adds nothing. On PostgreSQL, the table lock also serialises the two
        // starters.
        Transaction tx(m_db);
        // Two workstations starting on a new server database must not both add an Admin.
        if (m_db.dialect().isPostgres())
            m_db.execRaw(QStringLiteral("LOCK TABLE UserInfo IN SHARE ROW EXCLUSIVE MODE"));
        m_db.exec(QStringLiteral("INSERT INTO UserInfo (UserName, LoginName, UserType, IsValid, PassWord, DeptID, "
                                 "NotAllowViewGoodName) SELECT ?, ?, 0, 1, '', 0, 0 "
                                 "WHERE NOT EXISTS (SELECT 1 FROM UserInfo)"),
                  {QStringLiteral("系统管理员"), QStringLiteral("Admin")});
        tx.commit();
    }
    QList<LoginUser> users;
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT UserID, LoginName, UserName FROM UserInfo WHERE IsValid = 1 ORDER BY UserID"));
    while (q.next())
        users.append({q.value(0).toInt(), textValue(q.value(1)), textValue(q.value(2))});
    return users;
}

LoginService::Result LoginService::login(const QString &loginName, const QString &password, Session &session)
{
    const QString name = loginName.trimmed();
    if (name.isEmpty())
        return Result::NoUserChosen;
    // When login names repeat, the active row with the lowest UserID is the one checked.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT UserID, PassWord FROM UserInfo "
                                           "WHERE LoginName = ? AND IsValid = 1 ORDER BY UserID"),
                            {loginName});
    // An unknown or inactive login gets the same WrongPassword result as a wrong password.
    if (!q.next())
        return Result::WrongPassword;
    const int userId = q.value(0).toInt();
    const QString stored = textValue(q.value(1));
    const QString typed = password.trimmed();
    if (!PasswordHash::verify(typed, stored))
        return Result::WrongPassword;
    if (PasswordHash::needsRehash(stored, m_iterations)) {
        // Only while the stored value is still the one checked: a password changed meanwhile
        // stays. A database that cannot be written keeps the old value until a later login.
        try {
            m_db.exec(QStringLiteral("UPDATE UserInfo SET PassWord = ? WHERE UserID = ? AND PassWord = ?"),
                      {PasswordHash::hash(typed, m_iterations), userId, stored});
        } catch (const DbError &) {
        }
    }

    // The session records loginName as it was passed in, not the trimmed name.
    fillSession(userId, loginName, session);
    return Result::Ok;
}

bool LoginService::openSession(const QString &loginName, Session &session)
{
    // As in login, the lowest active UserID wins when login names repeat. An invalid QVariant
    // means no active row matched.
    const QVariant userId = m_db.scalar(
        QStringLiteral("SELECT UserID FROM UserInfo WHERE LoginName = ? AND IsValid = 1 ORDER BY UserID"), {loginName.trimmed()});
    if (!userId.isValid())
        return false;
    fillSession(userId.toInt(), loginName.trimmed(), session);
    return true;
}

void LoginService::fillSession(int userId, const QString &loginName, Session &session)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT UserName, DeptID, UserType FROM UserInfo WHERE UserID = ?"), {userId});
    // The user row is expected to exist, since both callers have just read it. DeptName and
    // CompanyShortName are written only when their rows are found; otherwise the session keeps its
    // earlier values.
    q.next();
    session.LoggedIn = true;
    session.UserID = userId;
    session.UserName = textValue(q.value(0));
    session.LoginName = loginName;
    session.DeptID = intValue(q.value(1));
    session.UserType = intValue(q.value(2));
    const QVariant dept = m_db.scalar(QStringLiteral("SELECT DeptName FROM DeptInfo WHERE DeptID = ?"), {session.DeptID});
    if (dept.isValid())
        session.DeptName = textValue(dept);
    // Only the first CompanyInfo row by ID supplies the short name.
    QSqlQuery company = m_db.exec(QStringLiteral("SELECT ShortName FROM CompanyInfo ORDER BY ID"));
    if (company.next())
        session.CompanyShortName = textValue(company.value(0));
    session.Rights = Rights(m_db).rightsOfUser(userId);
}

void LoginService::setPassword(int userId, const QString &password)
{
    m_db.exec(QStringLiteral("UPDATE UserInfo SET PassWord = ? WHERE UserID = ?"),
              {PasswordHash::hash(password.trimmed(), m_iterations), userId});
}

QString LoginService::messageFor(Result result)
{
    switch (result) {
    case Result::NoUserChosen: return QStringLiteral("请选择用户名！");
    case Result::WrongPassword: return QStringLiteral("密码错误！");
    case Result::Ok: break;
    }
    // Ok has no message and maps to an empty string.
    return {};
}
