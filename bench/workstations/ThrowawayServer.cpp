/*
 * Starts and stops a private PostgreSQL server through the script named at build time by
 * TESSARY_PG_SCRIPT. start picks a free loopback port, passes the script a new folder in the
 * temporary directory along with that port, and returns a connection configuration for it. The
 * destructor runs the script's stop on that folder whenever start has set it.
 */
#include "ThrowawayServer.h"
#include "data/DbError.h"
#include <QDir>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QUuid>

namespace {

// A port the system hands out as unused now (outside the ranges people pick by hand).
int freePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose; the probe stops listening when it goes out of scope, so the
    // port is free now but not reserved for the server.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw DbError(QStringLiteral("找不到空闲的端口"), probe.errorString());
    return probe.serverPort();
}

QString runScript(const QStringList &args, bool &ok)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral(TESSARY_PG_SCRIPT), args);
    // Waits at most 120000 ms, two minutes; a timeout, crash or nonzero exit code all count as
    // failure, and the merged output is returned either way.
    ok = script.waitForFinished(120000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
    return QString::fromLocal8Bit(script.readAll());
}

}

DbConfig ThrowawayServer::start()
{
    m_dir = QDir::temp().filePath(QStringLiteral("tessary-ws-pg-") + QUuid::createUuid().toString(QUuid::Id128).left(12));
    const int port = freePort();
    bool ok = false;
    const QString output = runScript({QStringLiteral("start"), m_dir, QString::number(port)}, ok);
    if (!ok)
        throw DbError(QStringLiteral("临时 PostgreSQL 服务器无法启动"), output);
    return DbConfig::fromConnectionString(
        QStringLiteral("host=127.0.0.1 port=%1 dbname=tessary_test user=tessary").arg(port));
}

ThrowawayServer::~ThrowawayServer()
{
    // m_dir is set before the script runs, so a failed start still leads to a stop here, and its
    // result is ignored.
    if (m_dir.isEmpty())
        return;
    bool ok = false;
    runScript({QStringLiteral("stop"), m_dir}, ok);
}
