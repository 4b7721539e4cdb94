#include "DbConfig.h"
#include "DbError.h"
#include <QDir>
#include <QSettings>
#include <QStringList>

DbConfig DbConfig::fromConnectionString(const QString &text)
{
    // A connection string always means PostgreSQL; host and port keep their defaults unless given.
    DbConfig c;
    c.engine = Engine::Postgres;
    // Parts are split at blanks, so a value cannot hold a space: "host=db1 port=5433 dbname=t"
    // gives host db1, port 5433, name t.
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const int eq = part.indexOf(QLatin1Char('='));
        // A part with no '=', or one that starts with '=', is skipped, as is any unknown key; keys
        // match in any case.
        if (eq <= 0)
            continue;
        const QString key = part.left(eq).trimmed().toLower();
        const QString value = part.mid(eq + 1).trimmed();
        // A port that is not a number becomes 0 through QString::toInt.
        if (key == QLatin1String("host"))
            c.host = value;
        else if (key == QLatin1String("port"))
            c.port = value.toInt();
        else if (key == QLatin1String("dbname"))
            c.name = value;
        else if (key == QLatin1String("user"))
            c.user = value;
        else if (key == QLatin1String("schema"))
            c.schema = value;
    }
    return c;
}

DbConfig DbConfig::fromIni(const QString &programDir)
{
    QSettings ini(QDir(programDir).filePath(QStringLiteral("Tessary.ini")), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Database"));
    // A missing Driver reads as SQLITE, and the value is trimmed and upper-cased, so " psql " is
    // accepted.
    const QString driver = ini.value(QStringLiteral("Driver"), QStringLiteral("SQLITE")).toString().trimmed().toUpper();
    DbConfig c;
    // Three spellings select PostgreSQL; a blank Driver= is treated like SQLITE.
    const bool postgres = driver == QLatin1String("PSQL") || driver == QLatin1String("POSTGRES")
                          || driver == QLatin1String("POSTGRESQL");
    // A typo must not quietly switch a workstation to an empty local database.
    if (!postgres && driver != QLatin1String("SQLITE") && !driver.isEmpty()) {
        // The message quotes the Driver as written in the file; the detail holds the ini path.
        throw DbError(QStringLiteral("Tessary.ini 中 [Database] 的 Driver=%1 无效，可用的值: SQLITE, PSQL")
                          .arg(ini.value(QStringLiteral("Driver")).toString()),
                      QDir::toNativeSeparators(ini.fileName()));
    }
    if (postgres) {
        c.engine = Engine::Postgres;
        c.host = ini.value(QStringLiteral("Host"), QStringLiteral("127.0.0.1")).toString();
        c.port = ini.value(QStringLiteral("Port"), 5432).toInt();
        c.name = ini.value(QStringLiteral("Name"), QStringLiteral("tessary")).toString();
        c.user = ini.value(QStringLiteral("User")).toString();
        c.schema = ini.value(QStringLiteral("Schema")).toString();
    } else {
        c.engine = Engine::Sqlite;
        // SQLite always uses Tessary.db beside the ini; no path is read from the file.
        c.sqlitePath = QDir(programDir).filePath(QStringLiteral("Tessary.db"));
    }
    ini.endGroup();
    return c;
}
