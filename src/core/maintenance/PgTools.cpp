/*
 * Runs the PostgreSQL client tools as separate processes and reads what they print. run starts a
 * program with a ten-second connect timeout, polls it every 100 ms so the progress callback can
 * repaint, and collects stdout, trimmed stderr and the exit code. connectionArguments builds the
 * shared connection flags. dumpedTables and dumpedSchemaVersion both call run with pg_restore to
 * look inside a dump file without restoring it, and systemTables names the tables such a dump must
 * contain.
 */
#include "PgTools.h"
#include "data/DbConfig.h"
#include "data/DbError.h"
#include <QProcess>
#include <QRegularExpression>

namespace PgTools {

Outcome run(const QString &program, const QStringList &args, const MaintenanceProgress &progress, const QString &tip)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // libpq reads PGCONNECT_TIMEOUT and bounds the wait for the server with it, so an unreachable
    // host ends the tool instead of keeping the loop below waiting.
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    process.setProcessEnvironment(env);
    process.start(program, args, QIODevice::ReadOnly);
    if (!process.waitForStarted()) {
        throw DbError(QStringLiteral("无法运行 %1，请安装 PostgreSQL 客户端程序 (postgresql-client)。").arg(program),
                      process.errorString());
    }
    // Short waits, so the progress window keeps painting while the tool works.
    while (!process.waitForFinished(100)) {
        // A process that has already exited leaves the loop even when waitForFinished reported
        // false.
        if (process.state() == QProcess::NotRunning)
            break;
        if (progress)
            progress(tip);
    }
    Outcome outcome;
    outcome.output = process.readAllStandardOutput();
    outcome.errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // A crash gives -1, so Outcome::ok() is false even if exitCode() would read 0.
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return outcome;
}

QStringList connectionArguments(const DbConfig &config)
{
    QStringList args{QStringLiteral("--host"), config.host, QStringLiteral("--port"), QString::number(config.port)};
    if (!config.user.isEmpty())
        args << QStringLiteral("--username") << config.user;
    // --no-password makes the tool fail rather than prompt for a password nobody can type.
    args << QStringLiteral("--dbname") << config.name << QStringLiteral("--no-password");
    return args;
}

std::optional<QStringList> dumpedTables(const QString &dumpPath)
{
    const Outcome listing = run(QStringLiteral("pg_restore"), {QStringLiteral("--list"), dumpPath});
    if (!listing.ok())
        return std::nullopt;
    // "214; 1259 16386 TABLE public schemaversion tessary"
    static const QRegularExpression entry(QStringLiteral("^\\d+; \\d+ \\d+ TABLE (\\S+) (\\S+) "));
    QStringList tables;
    for (const QByteArray &line : listing.output.split('\n')) {
        const QRegularExpressionMatch m = entry.match(QString::fromUtf8(line));
        if (m.hasMatch())
            tables << (m.captured(1) + QLatin1Char('.') + m.captured(2)).toLower();
    }
    return tables;
}

int dumpedSchemaVersion(const QString &dumpPath, const QString &schema)
{
    const Outcome data = run(QStringLiteral("pg_restore"),
                             {QStringLiteral("--data-only"), QStringLiteral("--schema"), schema, QStringLiteral("--table"),
                              QStringLiteral("schemaversion"), QStringLiteral("--file"), QStringLiteral("-"), dumpPath});
    if (!data.ok())
        return 0;
    // The rows of "COPY ... FROM stdin;" up to "\.".
    int version = 0;
    bool inCopy = false;
    for (const QByteArray &line : data.output.split('\n')) {
        if (line.startsWith("COPY "))
            inCopy = true;
        else if (line == "\\.")
            inCopy = false;
        else if (inCopy)
            version = std::max(version, line.trimmed().toInt());
    }
    return version;
}

const QStringList &systemTables()
{
    static const QStringList tables{QStringLiteral("schemaversion"), QStringLiteral("userinfo"), QStringLiteral("sysparam"),
                                    QStringLiteral("sysright")};
    return tables;
}

}
