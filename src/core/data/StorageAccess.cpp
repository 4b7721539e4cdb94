/*
 * Reads from StorageInfo the storages a session may use, returned either as ids or as a
 * comma-separated list that starts with 0.
 */
#include "StorageAccess.h"
#include "Database.h"
#include "access/Session.h"
#include <QStringList>

QList<int> StorageAccess::allowedStorageIds(const Session &session) const
{
    // Wrapping LicenseToID in commas makes the pattern match whole entries only: "5,12" becomes
    // ",5,12,", which matches user 5 through "%,5,%" but not user 1.
    QSqlQuery q = session.UserID == 1
        ? m_db.exec(QStringLiteral("SELECT StorageID FROM StorageInfo ORDER BY StorageID"))
        : m_db.exec(QStringLiteral("SELECT StorageID FROM StorageInfo WHERE (',' || LicenseToID || ',' LIKE '%,0,%') "
                                   "OR (',' || LicenseToID || ',' LIKE ?) ORDER BY StorageID"),
                    {QStringLiteral("%,%1,%").arg(session.UserID)});
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

QString StorageAccess::GetAllowedStorageIDs(const Session &session) const
{
    QStringList parts{QStringLiteral("0")};
    for (int id : allowedStorageIds(session))
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

int StorageAccess::GetFirstStorageID() const
{
    return intValue(m_db.scalar(QStringLiteral("SELECT MIN(StorageID) FROM StorageInfo")));
}
