#pragma once
#include "DbConfig.h"
#include "DbError.h"
#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <memory>
#include <optional>

class QThread;
class StatementCanceller;

// One SELECT run to its end on a connection of its own in a worker thread, the whole result kept,
// so the window that waits for it stays responsive and can stop it: cancel() interrupts the
// statement where it runs (SQLite or the server). A cancelled run keeps no rows.
class BackgroundQuery : public QObject
{
    Q_OBJECT
public:
    BackgroundQuery(DbConfig config, QString sql, QVariantList params = {}, QObject *parent = nullptr);
    // Cancels a run still going and waits for its thread.
    ~BackgroundQuery() override;

    // A database another connection can open (not an SQLite memory database).
    static bool canRunApart(const DbConfig &config);

    void start();
    // Any time, from any thread; finished() still follows.
    void cancel();

    bool wasCancelled() const;
    // After finished(): the failure (not for a cancelled run), the result's field names and rows.
    const std::optional<DbError> &error() const { return m_error; }
    const QStringList &fields() const { return m_fields; }
    const QList<QVariantList> &rows() const { return m_rows; }

signals:
    void finished();

private:
    void run();
    void interrupt();

    // A request that reaches the connection just before its statement starts is lost: it is
    // repeated until the run ends.
    QTimer m_repeat;
    DbConfig m_config;
    QString m_sql;
    QVariantList m_params;
    QThread *m_thread = nullptr;
    mutable QMutex m_mutex;                 // guards m_canceller and m_cancelled
    StatementCanceller *m_canceller = nullptr;
    bool m_cancelled = false;
    std::optional<DbError> m_error;
    QStringList m_fields;
    QList<QVariantList> m_rows;
};
