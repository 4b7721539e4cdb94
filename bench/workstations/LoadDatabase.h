#pragma once
#include "data/DbConfig.h"
#include <QString>
#include <QStringList>

class Database;
struct Session;

// The database a load run works on.
namespace LoadDatabase {
// The configuration as one command-line value for the workstation processes, and back.
QString describe(const DbConfig &config);
DbConfig fromDescription(const QString &text);
// The [Database] section of an INI file of any name.
DbConfig fromIniFile(const QString &path);

// Creates the schema in an empty database and fills it with a modest demo data set (that many
// goods, documents dated over the last year); a Tessary database that holds stock already is
// used as it is. Then makes sure the load role and one user per workstation exist, and returns
// their login names.
QStringList prepare(Database &db, const Session &admin, int workstations, int goods);

// The user workstation number index (from 0) logs in as.
QString loginName(int index);

// The built-in administrator, logged in.
Session administrator();
}
