#pragma once
#include <QString>

class Database;
struct Session;

// The checks backup, restore and compaction share.
namespace MaintenanceAccess {
// RightId::Backup / RightId::Restore, which user 1 holds whatever the roles say.
void requireBackupRight(const Session &session);
void requireRestoreRight(const Session &session);
// Compaction: anyone logged in.
void requireLogin(const Session &session);
// The schema the PostgreSQL connection works in (current_schema()).
QString currentSchema(Database &db);
}
