#pragma once
#include <QObject>
#include <QString>

class Database;
class QSocketNotifier;

// Hears the notifications of one PostgreSQL channel on a connection of db. It watches its own
// duplicate of the connection's socket: when the server drops the connection libpq closes its
// descriptor, and a watcher left on that one would make the event loop poll a closed descriptor.
// The duplicate stays valid until this object says the connection is lost and lets it go.
class PgChannelListener : public QObject
{
    Q_OBJECT
public:
    // Sends LISTEN on db's connection (UNLISTEN when destroyed on a live one). Throws DbError.
    PgChannelListener(Database &db, const QString &channel, QObject *parent = nullptr);
    ~PgChannelListener() override;

    // Hands out what has arrived, including what libpq read while the connection ran other
    // statements (a notification read then leaves the socket quiet).
    void drain();

signals:
    void notified(const QString &payload);
    // The server dropped the connection; nothing more comes from this listener.
    void connectionLost();

private:
    void readSocket();
    void stopWatching();

    Database &m_db;
    QString m_channel;
    int m_socket = -1;
    QSocketNotifier *m_notifier = nullptr;
};
