#pragma once
#include <QList>
#include <QString>

class Database;
struct Session;

// The one check every write operation of the core makes before it changes anything, so that a new
// caller (the command line, an import) cannot skip what the menus grey out.
namespace AccessGuard {
// The caption of a right of the catalogue ("入库登记"); empty for an unknown id.
QString rightName(int rightId);
// A RuleError "您没有“<function>”的权限！" unless the logged-in user holds the right; function
// defaults to the right's caption.
void requireRight(const Session &session, int rightId, const QString &function = {});
// A RuleError unless the built-in administrator (user 1) is logged in.
void requireAdministrator(const Session &session, const QString &function);
// A RuleError naming the first storage of storageIds the user may not use (StorageInfo.LicenseToID;
// user 1 may use every storage). Ids of 0 or less (no storage chosen, "several storages") pass.
void requireStorages(Database &db, const Session &session, const QList<int> &storageIds);
}
