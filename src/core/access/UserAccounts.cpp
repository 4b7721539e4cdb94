/*
 * Keeps the built-in administrator and any unrestricted user from being made inactive.
 */
#include "UserAccounts.h"
#include "data/Database.h"

namespace {
const QString kAdministratorNotDeleted = QStringLiteral("系统管理员记录不能被删除!");
}

void UserAccounts::checkActive(int userId, bool active)
{
    if (userId == kAdministratorId && !active)
        throw RuleError(kAdministratorNotDeleted);
}

void UserAccounts::deactivate(int userId)
{
    // User 1 is refused before any database work.
    checkActive(userId, false);
    Transaction tx(m_db);
    // The row is read for update so that its type cannot change between this check and the IsValid
    // write.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT UserType FROM UserInfo WHERE UserID = ?") + m_db.dialect().forUpdate(),
                            {userId});
    if (!q.next())
        throw RuleError(QStringLiteral("用户不存在!"));
    // A missing type counts as an ordinary user, as new users get.
    if (!q.value(0).isNull() && q.value(0).toInt() == 0)
        throw RuleError(kAdministratorNotDeleted);
    m_db.exec(QStringLiteral("UPDATE UserInfo SET IsValid = 0 WHERE UserID = ?"), {userId});
    tx.commit();
}
