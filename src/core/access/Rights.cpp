/*
 * Answers right checks and lists a user's rights straight from the RoleRight and UserRole tables;
 * UserType 0 passes every check without any query.
 */
#include "Rights.h"
#include "Session.h"
#include "data/Database.h"

bool Rights::HasRight(int userId, int userType, int rightId) const
{
    if (userType == 0)
        return true;
    // Joining UserInfo means an id without a user row holds nothing. The right counts as held when
    // the lookup yields a valid value.
    const QVariant found = m_db.scalar(
        QStringLiteral("SELECT RightID FROM RoleRight WHERE RoleID IN "
                       "(SELECT T2.RoleID FROM UserInfo T1, UserRole T2 WHERE T1.UserID = T2.UserID AND T1.UserID = ?) "
                       "AND RightID = ?"),
        {userId, rightId});
    return found.isValid();
}

bool Rights::HasRight(const Session &session, int rightId) const
{
    return HasRight(session.UserID, session.UserType, rightId);
}

QSet<int> Rights::rightsOfUser(int userId) const
{
    QSet<int> result;
    // Reads roles only and ignores UserType; DISTINCT folds a right granted by several roles into
    // one id.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT DISTINCT R.RightID FROM RoleRight R, UserRole U "
                                           "WHERE R.RoleID = U.RoleID AND U.UserID = ?"),
                            {userId});
    while (q.next())
        result.insert(q.value(0).toInt());
    return result;
}
