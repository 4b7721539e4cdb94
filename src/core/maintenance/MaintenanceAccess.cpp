/*
 * Backup and restore checks pass at once for a logged-in administrator and otherwise defer to
 * AccessGuard::requireRight with the matching right; compaction needs only a login.
 */
#include "MaintenanceAccess.h"
#include "access/AccessGuard.h"
#include "access/Rights.h"
#include "access/Session.h"
#include "data/Database.h"

namespace MaintenanceAccess {

namespace {
void requireRightOrAdministrator(const Session &session, int right)
{
    if (session.LoggedIn && session.isAdministrator())
        return;
    AccessGuard::requireRight(session, right);
}
}

void requireBackupRight(const Session &session)
{
    requireRightOrAdministrator(session, RightId::Backup);
}

void requireRestoreRight(const Session &session)
{
    requireRightOrAdministrator(session, RightId::Restore);
}

void requireLogin(const Session &session)
{
    if (!session.LoggedIn)
        throw RuleError(QStringLiteral("请先登录系统!"));
}

QString currentSchema(Database &db)
{
    // Lower-cased so it compares directly with the lower-case "schema.table" names that
    // PgTools::dumpedTables returns.
    return textValue(db.scalar(QStringLiteral("SELECT current_schema()"))).toLower();
}

}
