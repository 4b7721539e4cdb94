#include "RemoteChanges.h"
#include "data/Database.h"
#include <QSqlDriver>

RemoteChanges::RemoteChanges(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &RemoteChanges::poll);
}

RemoteChanges::~RemoteChanges()
{
    attach(nullptr);
}

void RemoteChanges::attach(Database *db)
{
    m_timer.stop();
    if (m_listener)
        disconnect(m_listener);
    if (m_db && m_db->isOpen() && m_db->dialect().isPostgres())
        m_db->connection().driver()->unsubscribeFromNotification(kChangeChannel);
    m_db = db;
    m_lost = false;
    if (!m_db || !m_db->isOpen())
        return;
    if (m_db->dialect().isPostgres()) {
        listen();
    } else {
        try {
            m_lastSeen = latestChangeId(*m_db);
        } catch (const DbError &) {
            m_db = nullptr;    // a database of an older program without the change log
            return;
        }
    }
    m_timer.start();
}

void RemoteChanges::listen()
{
    QSqlDriver *driver = m_db->connection().driver();
    m_listener = connect(driver, &QSqlDriver::notification, this, &RemoteChanges::onNotification);
    // The driver may still list the channel from the connection it lost.
    if (driver->subscribedToNotifications().contains(kChangeChannel))
        driver->unsubscribeFromNotification(kChangeChannel);
    driver->subscribeToNotification(kChangeChannel);
}

void RemoteChanges::poll()
{
    // A unit of work in progress (a long one shows a progress dialog and keeps the window
    // alive): its own uncommitted rows must not be read, nor the connection reopened under it.
    if (!m_db || m_db->transactionDepth() > 0)
        return;
    if (m_db->dialect().isPostgres()) {
        checkConnection();
        return;
    }
    QList<DataChange> changes;
    try {
        changes = changesAfter(*m_db, m_lastSeen);
    } catch (const DbError &) {
        return;    // the file is busy: next time
    }
    for (const DataChange &change : changes)
        deliver(change);
}

void RemoteChanges::checkConnection()
{
    if (!m_db->isConnectionLost()) {
        if (m_lost) {
            m_lost = false;
            emit connectionRestored();
        }
        return;
    }
    if (!m_lost) {
        m_lost = true;
        emit connectionLost(Database::lostConnectionMessage());
    }
    try {
        if (m_listener)
            disconnect(m_listener);
        m_db->reconnect();
        listen();
    } catch (const DbError &) {
        return;    // the server is still away: next time
    }
    m_lost = false;
    emit connectionRestored();
    // Whatever was committed meanwhile was not heard.
    emit changed(DataChange{ChangeKinds::All, {}, {}, {}, {}});
}

void RemoteChanges::onNotification(const QString &name, QSqlDriver::NotificationSource, const QVariant &payload)
{
    if (name != kChangeChannel)
        return;
    deliver(DataChange::fromJson(payload.toString().toUtf8()));
}

void RemoteChanges::deliver(const DataChange &change)
{
    if (change.kind.isEmpty() || !m_db || change.workstation == m_db->workstationId())
        return;
    const QString scope = m_db->dialect().isPostgres() ? m_db->config().schema : QString();
    if (change.scope != scope)
        return;
    emit changed(change);
}
