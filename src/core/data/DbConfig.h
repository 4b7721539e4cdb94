#pragma once
#include <QString>

// Where the database lives. SQLite is the embedded default; PostgreSQL serves several workstations.
// A PostgreSQL password never comes from here: libpq reads ~/.pgpass or PGPASSWORD itself.
struct DbConfig
{
    enum class Engine { Sqlite, Postgres };
    Engine engine = Engine::Sqlite;
    QString sqlitePath;          // file path, or ":memory:"
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString name;
    QString user;
    QString schema;              // PostgreSQL search_path; empty = default

    static DbConfig sqlite(const QString &path)
    {
        DbConfig c;
        c.engine = Engine::Sqlite;
        c.sqlitePath = path;
        return c;
    }
    // Parses a libpq-style "key=value key=value" string (host, port, dbname, user, schema).
    static DbConfig fromConnectionString(const QString &text);
    // Reads the [Database] section of Tessary.ini in the given folder; SQLite file there by default.
    // Throws DbError naming the accepted values for an unknown Driver.
    static DbConfig fromIni(const QString &programDir);
    bool isPostgres() const { return engine == Engine::Postgres; }
};
