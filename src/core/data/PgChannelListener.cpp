#include "PgChannelListener.h"
#include "Database.h"
#include "PgHandle.h"
#include <QSocketNotifier>
#include <unistd.h>

PgChannelListener::PgChannelListener(Database &db, const QString &channel, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_channel(channel)
{
    // The channel is the program's own constant name, never a user's text.
    m_db.execRaw(QStringLiteral("LISTEN ") + channel);
    PGconn *conn = pgConnection(m_db.connection().driver());
    const int socket = conn ? PQsocket(conn) : -1;
    if (socket < 0)
        return;
    m_socket = ::dup(socket);
    if (m_socket < 0)
        return;
    m_notifier = new QSocketNotifier(m_socket, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PgChannelListener::readSocket);
}

PgChannelListener::~PgChannelListener()
{
    // On a live connection libpq would otherwise keep collecting what nobody reads.
    if (m_notifier && !m_db.isConnectionLost()) {
        try {
            m_db.execRaw(QStringLiteral("UNLISTEN ") + m_channel);
        } catch (const DbError &) {
        }
    }
    stopWatching();
}

void PgChannelListener::readSocket()
{
    PGconn *conn = pgConnection(m_db.connection().driver());
    // A failed read at the end of the stream marks the connection bad and closes libpq's side.
    if (conn)
        PQconsumeInput(conn);
    if (!conn || PQstatus(conn) == CONNECTION_BAD) {
        stopWatching();
        emit connectionLost();
        return;
    }
    drain();
}

void PgChannelListener::drain()
{
    if (!m_notifier)
        return;
    PGconn *conn = pgConnection(m_db.connection().driver());
    if (!conn || !PQconsumeInput(conn))
        return;
    while (PGnotify *notify = PQnotifies(conn)) {
        const bool ours = m_channel == QString::fromUtf8(notify->relname);
        const QString payload = QString::fromUtf8(notify->extra);
        PQfreemem(notify);
        if (ours)
            emit notified(payload);
    }
}

void PgChannelListener::stopWatching()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}
