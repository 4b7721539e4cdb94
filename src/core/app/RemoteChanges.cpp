#include "RemoteChanges.h"
#include "data/Database.h"
#include "data/PgChannelListener.h"

RemoteChanges::RemoteChanges(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &RemoteChanges::poll);
    m_drainTimer.setInterval(kDrainMs);
    connect(&m_drainTimer, &QTimer::timeout, this, &RemoteChanges::drainListeners);
}

RemoteChanges::~RemoteChanges()
{
    attach(nullptr);
}

void RemoteChanges::attach(Database *db)
{
    m_timer.stop();
    m_drainTimer.stop();
    qDeleteAll(findChildren<PgChannelListener *>(Qt::FindDirectChildrenOnly));
    m_db = db;
    m_lost = false;
    if (!m_db || !m_db->isOpen())
        return;
    if (m_db->dialect().isPostgres()) {
        try {
            listen();
        } catch (const DbError &) {
            // The next poll finds the connection lost and listens again once it is back.
        }
        m_drainTimer.start();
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
    // Not the driver's own subscription: its socket watcher stays on the descriptor libpq closes
    // when the server goes away.
    auto *listener = new PgChannelListener(*m_db, kChangeChannel, this);
    connect(listener, &PgChannelListener::notified, this, [this](const QString &payload) {
        onNotification(kChangeChannel, QSqlDriver::OtherSource, payload);
    });
    // The loss is told at once, not at the next tick; queued, as the listener is still reading.
    connect(listener, &PgChannelListener::connectionLost, this, [this] { QTimer::singleShot(0, this, &RemoteChanges::poll); });
}

void RemoteChanges::poll()
{
    // A unit of work in progress (a long one shows a progress dialog and keeps the window
    // alive): its own uncommitted rows must not be read, nor the connection reopened under it.
    if (!m_db || m_db->transactionDepth() > 0)
        return;
    if (m_db->dialect().isPostgres()) {
        checkConnection();
        drainListeners();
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

void RemoteChanges::drainListeners()
{
    // Not inside a unit of work: a screen refreshed now would read its uncommitted rows.
    if (!m_db || m_lost || m_db->transactionDepth() > 0)
        return;
    for (PgChannelListener *listener : findChildren<PgChannelListener *>(Qt::FindDirectChildrenOnly))
        listener->drain();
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
        qDeleteAll(findChildren<PgChannelListener *>(Qt::FindDirectChildrenOnly));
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
