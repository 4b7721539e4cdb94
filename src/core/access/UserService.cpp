/*
 * Manages staff rows in UserInfo with their roles in UserRole. save and remove check the Users
 * right, refuse the built-in administrator or any user stored as unrestricted, and write inside
 * one transaction. remove only clears IsValid, and only after making sure no storage grant or
 * formula claim still names the user. Passwords go through PasswordHash both when saved here and
 * when the logged-in user changes his own, and both paths trim them the same way.
 */
#include "UserService.h"
#include "PasswordHash.h"
#include "Rights.h"
#include "Session.h"
#include "data/Database.h"
#include "reference/ClassifierGuard.h"
#include <QStringList>

namespace {
const QString kAdminChange = QStringLiteral("系统管理员记录不能被修改!");
const QString kAdminDelete = QStringLiteral("系统管理员记录不能被删除!");
}

QString UserService::listSql()
{
    return QStringLiteral("SELECT A.UserID, A.UserName, A.LoginName, B.DeptName, A.DeptID, A.UserType "
                          "FROM UserInfo A LEFT JOIN DeptInfo B ON A.DeptID = B.DeptID "
                          "WHERE A.IsValid = 1 ORDER BY A.UserID");
}

void UserService::requireUserRight() const
{
    ClassifierGuard::requireRight(m_session, RightId::Users, QStringLiteral("员工管理"));
}

UserRecord UserService::load(int id) const
{
    UserRecord user;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT UserID, UserName, LoginName, DeptID, UserType, NotAllowViewGoodName "
                                           "FROM UserInfo WHERE UserID = ?"),
                            {id});
    // A missing id gives a default record: id 0, user type 1, no roles.
    if (!q.next())
        return user;
    user.id = q.value(0).toInt();
    user.userName = textValue(q.value(1));
    user.loginName = textValue(q.value(2));
    user.deptId = intValue(q.value(3));
    user.userType = intValue(q.value(4));
    user.notAllowViewGoodName = intValue(q.value(5)) == 1;
    QSqlQuery roles = m_db.exec(QStringLiteral("SELECT RoleID FROM UserRole WHERE UserID = ? ORDER BY RoleID"), {id});
    while (roles.next())
        user.roleIds << roles.value(0).toInt();
    return user;
}

QList<NamedEntry> UserService::roles() const
{
    QList<NamedEntry> result;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT RoleID, RoleName FROM RoleInfo ORDER BY RoleID"));
    while (q.next())
        result.append({q.value(0).toInt(), textValue(q.value(1)), {}});
    return result;
}

int UserService::save(const UserRecord &user, const QString &password)
{
    requireUserRight();
    const QString name = ClassifierGuard::requireName(user.userName, QStringLiteral("UserName"), QStringLiteral("请输入姓名!"), 30);
    const QString login = ClassifierGuard::checkLength(user.loginName, QStringLiteral("LoginName"), QStringLiteral("登录名"), 30);
    Transaction tx(m_db);
    int id = user.id;
    if (id > 0) {
        // Only an active row can be edited. The stored type, not the one in the record, decides
        // the administrator check.
        const QVariant storedType = m_db.scalar(QStringLiteral("SELECT UserType FROM UserInfo WHERE UserID = ? AND IsValid = 1"), {id});
        if (!storedType.isValid())
            throw RuleError(QStringLiteral("该员工已被删除！"));
        if (isAdministratorRecord(id, intValue(storedType)))
            throw RuleError(kAdminChange);
    }
    // The login picks the first active user of a name: a second one could never log in.
    if (!login.isEmpty()
        && m_db.scalar(QStringLiteral("SELECT UserID FROM UserInfo WHERE LoginName = ? AND IsValid = 1 AND UserID <> ?"),
                       {login, id})
               .isValid())
        throw FieldError(QStringLiteral("LoginName"), QStringLiteral("登录名“%1”已被其他员工使用，请换一个！").arg(login));
    // By here the login name is free among the other active users; for a new user id is 0, so that
    // check compared against every active row. The record's userType is never written: an update
    // keeps the stored type, and an insert always makes an ordinary user (UserType 1) with an
    // empty password.
    const QVariantList values{name, login, user.deptId, user.notAllowViewGoodName ? 1 : 0};
    if (id > 0) {
        m_db.exec(QStringLiteral("UPDATE UserInfo SET UserName = ?, LoginName = ?, DeptID = ?, NotAllowViewGoodName = ? "
                                 "WHERE UserID = ?"),
                  values + QVariantList{id});
    } else {
        id = int(m_db.insertReturningId(QStringLiteral("INSERT INTO UserInfo (UserName, LoginName, DeptID, NotAllowViewGoodName, "
                                                       "IsValid, UserType, PassWord) VALUES (?, ?, ?, ?, 1, 1, '')"),
                                        QStringLiteral("UserID"), values));
    }
    // Passwords are trimmed as the login trims them; blanks alone keep the stored one.
    const QString typed = password.trimmed();
    if (!typed.isEmpty())
        m_db.exec(QStringLiteral("UPDATE UserInfo SET PassWord = ? WHERE UserID = ?"), {PasswordHash::hash(typed), id});
    // Roles are replaced whole, and a role id no longer in RoleInfo is skipped.
    m_db.exec(QStringLiteral("DELETE FROM UserRole WHERE UserID = ?"), {id});
    for (int roleId : user.roleIds) {
        if (m_db.scalar(QStringLiteral("SELECT RoleID FROM RoleInfo WHERE RoleID = ?"), {roleId}).isValid())
            m_db.exec(QStringLiteral("INSERT INTO UserRole (UserID, RoleID) VALUES (?, ?)"), {id, roleId});
    }
    tx.commit();
    return id;
}

void UserService::remove(int id)
{
    requireUserRight();
    Transaction tx(m_db);
    const QVariant storedType = m_db.scalar(QStringLiteral("SELECT UserType FROM UserInfo WHERE UserID = ? AND IsValid = 1"), {id});
    // An unknown or already deleted user is left alone without an error.
    if (!storedType.isValid())
        return;
    if (isAdministratorRecord(id, intValue(storedType)))
        throw RuleError(kAdminDelete);
    // Documents keep the id of a deleted user; settings that grant him something must let go first.
    QStringList storages;
    // LicenseToID holds a comma list, and wrapping it in commas lets one pattern find an id
    // anywhere. For id 5, '3,5,12' becomes ',3,5,12,' and matches '%,5,%', while '15' does not.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT StorageName FROM StorageInfo WHERE ',' || LicenseToID || ',' LIKE ? "
                                           "ORDER BY StorageID"),
                            {QStringLiteral("%,%1,%").arg(id)});
    while (q.next())
        storages << QStringLiteral("“%1”").arg(textValue(q.value(0)));
    if (!storages.isEmpty())
        throw RuleError(QStringLiteral("该员工在库房%1的授权用户中，请先在库房管理中取消授权，再删除！")
                            .arg(storages.join(QStringLiteral("、"))));
    // The parameter holds one user id; a blank or non-numeric value reads as 0 and matches no user
    // with a positive id.
    const QString claim = textValue(m_db.scalar(QStringLiteral("SELECT ParamValue FROM SysParam WHERE ParamName = 'ProduceFormulaRight'")));
    if (claim.trimmed().toInt() == id)
        throw RuleError(QStringLiteral("该员工设置了“只能本人维护配方”，请先取消该设置，再删除！"));
    m_db.exec(QStringLiteral("UPDATE UserInfo SET IsValid = 0 WHERE UserID = ?"), {id});
    tx.commit();
}

void UserService::changePassword(const QString &oldPassword, const QString &newPassword, const QString &confirmation)
{
    // Needs only a login, not the Users right, because it changes the session's own row.
    if (!m_session.LoggedIn)
        throw RuleError(QStringLiteral("请先登录！"));
    Transaction tx(m_db);
    const QVariant stored = m_db.scalar(QStringLiteral("SELECT PassWord FROM UserInfo WHERE UserID = ? AND IsValid = 1"),
                                        {m_session.UserID});
    // A missing or inactive row counts as a wrong old password.
    if (!stored.isValid() || !PasswordHash::verify(oldPassword.trimmed(), textValue(stored)))
        throw FieldError(QStringLiteral("OldPassword"), QStringLiteral("旧密码输入有误，请重新输入！"));
    if (newPassword.trimmed() != confirmation.trimmed())
        throw FieldError(QStringLiteral("NewPassword"), QStringLiteral("新密码与确认新密码不一致，请重新输入！"));
    // A blank new password with a blank confirmation gets through. hash returns an empty string
    // for it, and verify then accepts only an empty password for this account.
    m_db.exec(QStringLiteral("UPDATE UserInfo SET PassWord = ? WHERE UserID = ?"),
              {PasswordHash::hash(newPassword.trimmed()), m_session.UserID});
    tx.commit();
}

QList<NamedEntry> UserService::selectableUsers() const
{
    QList<NamedEntry> result;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT A.UserID, A.UserName, B.DeptName FROM UserInfo A "
                                           "LEFT JOIN DeptInfo B ON A.DeptID = B.DeptID "
                                           "WHERE A.IsValid = 1 AND A.UserType > 0 ORDER BY A.UserID"));
    while (q.next())
        result.append({q.value(0).toInt(), textValue(q.value(1)), textValue(q.value(2))});
    return result;
}
