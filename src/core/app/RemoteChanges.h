#pragma once
#include "data/ChangeFeed.h"
#include <QObject>
#include <QSqlDriver>
#include <QTimer>

class Database;

// Hears what other workstations commit and says so to the open screens: PostgreSQL delivers the
// notifications the writers send; on SQLite a timer reads the change log. Changes signed by this
// workstation are dropped (the program's own windows hear StockNotifier). On PostgreSQL the same
// timer watches the connection: a lost one is opened again with the login's settings.
class RemoteChanges : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 2000;
    // PostgreSQL: how often notifications libpq read during this workstation's own statements
    // are handed out. Those leave the socket quiet, and a busy workstation reads most of them so.
    static constexpr int kDrainMs = 200;

    explicit RemoteChanges(QObject *parent = nullptr);
    ~RemoteChanges() override;

    // Starts listening on the connection (nullptr stops). The connection must stay alive until
    // detached.
    void attach(Database *db);
    Database *database() const { return m_db; }
    // What the timer does, callable at once: SQLite reads the log; PostgreSQL checks the
    // connection and reconnects a lost one.
    void poll();
    bool isConnectionLost() const { return m_lost; }

signals:
    // A change another workstation committed (kind All when changes may have been missed).
    void changed(const DataChange &change);
    void connectionLost(const QString &message);
    void connectionRestored();

private:
    void listen();
    void onNotification(const QString &name, QSqlDriver::NotificationSource source, const QVariant &payload);
    void deliver(const DataChange &change);
    void checkConnection();
    void drainListeners();

    Database *m_db = nullptr;
    QTimer m_timer;
    QTimer m_drainTimer;
    qint64 m_lastSeen = 0;
    bool m_lost = false;
};
