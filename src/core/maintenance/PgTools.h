#pragma once
#include "MaintenanceProgress.h"
#include <QStringList>
#include <optional>

struct DbConfig;

// pg_dump and pg_restore run as programs of their own, with an argument list (never a shell) and
// the connection given as arguments; the password comes from ~/.pgpass or PGPASSWORD, as libpq
// reads it.
namespace PgTools {

struct Outcome
{
    int exitCode = -1;
    QByteArray output;
    QString errors;    // the tool's stderr, shown to the user on failure
    bool ok() const { return exitCode == 0; }
};
// Throws DbError when the program cannot be started (postgresql-client missing).
Outcome run(const QString &program, const QStringList &args, const MaintenanceProgress &progress = {},
            const QString &tip = {});

// --host --port --username --dbname of the configuration.
QStringList connectionArguments(const DbConfig &config);

// "schema.table" (lower case) of every table a dump holds; nullopt when pg_restore cannot read it.
std::optional<QStringList> dumpedTables(const QString &dumpPath);
// The highest SchemaVersion row of the schema in the dump; 0 when there is none.
int dumpedSchemaVersion(const QString &dumpPath, const QString &schema);

// The tables of ours a dump must hold to be a dump of this program's database.
const QStringList &systemTables();

}
