/*
 * Runs one SELECT in a worker thread on a connection it opens itself, then hands the rows over
 * once the thread finishes. cancel() sets a flag under the mutex and calls interrupt(), which
 * reaches the StatementCanceller that run() has registered. m_repeat repeats that interrupt every
 * 100 ms until the thread ends. finished() is queued, so it arrives in the object's own thread.
 */
#include "BackgroundQuery.h"
#include "Database.h"
#include "StatementCanceller.h"
#include "TextHelpers.h"
#include <QSqlRecord>
#include <QThread>

BackgroundQuery::BackgroundQuery(DbConfig config, QString sql, QVariantList params, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_sql(std::move(sql)), m_params(std::move(params))
{
    m_repeat.setInterval(100);
    connect(&m_repeat, &QTimer::timeout, this, &BackgroundQuery::interrupt);
}

BackgroundQuery::~BackgroundQuery()
{
    // Only a started query has a thread, so an object that never ran is destroyed without waiting.
    if (m_thread) {
        cancel();
        m_thread->wait();
        delete m_thread;
    }
}

bool BackgroundQuery::canRunApart(const DbConfig &config)
{
    // A path starting with ':' is treated as an SQLite memory database, which a second connection
    // cannot share.
    return config.isPostgres() || (!config.sqlitePath.isEmpty() && !config.sqlitePath.startsWith(QLatin1Char(':')));
}

void BackgroundQuery::start()
{
    m_thread = QThread::create([this] { run(); });
    connect(m_thread, &QThread::finished, &m_repeat, &QTimer::stop);
    // Queued delivery lets finished() reach listeners in the owner's thread, after run() has
    // stored its results.
    connect(m_thread, &QThread::finished, this, &BackgroundQuery::finished, Qt::QueuedConnection);
    m_thread->start();
}

void BackgroundQuery::cancel()
{
    {
        QMutexLocker lock(&m_mutex);
        m_cancelled = true;
    }
    interrupt();
    // The repeat timer lives in the object's thread, so it is started from there, and only while
    // the worker is still running.
    QMetaObject::invokeMethod(this, [this] {
        if (m_thread && !m_thread->isFinished())
            m_repeat.start();
    }, Qt::QueuedConnection);
}

void BackgroundQuery::interrupt()
{
    QMutexLocker lock(&m_mutex);
    if (m_canceller)
        m_canceller->cancel();
}

bool BackgroundQuery::wasCancelled() const
{
    QMutexLocker lock(&m_mutex);
    return m_cancelled;
}

void BackgroundQuery::run()
{
    QStringList fields;
    QList<QVariantList> rows;
    try {
        Database db(m_config);
        db.open();
        StatementCanceller canceller(db);
        {
            QMutexLocker lock(&m_mutex);
            // A cancel that comes before the canceller is registered ends the run here, with no
            // statement executed; finished() still follows.
            if (m_cancelled)
                return;
            m_canceller = &canceller;
        }
        // The canceller leaves before the connection closes.
        struct Release
        {
            BackgroundQuery *self;
            ~Release()
            {
                QMutexLocker lock(&self->m_mutex);
                self->m_canceller = nullptr;
            }
        } release{this};
        QSqlQuery query = db.exec(m_sql, m_params);
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            fields << record.fieldName(i);
        // Rows stop being fetched as soon as a cancel is seen.
        while (query.next() && !wasCancelled()) {
            QVariantList row;
            row.reserve(fields.size());
            for (int i = 0; i < fields.size(); ++i)
                row << normaliseDateText(query.value(i));
            rows << row;
        }
        if (query.lastError().isValid() && !wasCancelled())
            throw DbError(QStringLiteral("数据库操作失败：") + query.lastError().text(), m_sql);
    } catch (const DbError &e) {
        // An interrupted statement fails on purpose, so errors from a cancelled run are dropped.
        if (!wasCancelled())
            m_error = e;
        return;
    }
    // A partial result of a cancelled run is thrown away, leaving fields and rows empty.
    if (!wasCancelled()) {
        m_fields = fields;
        m_rows = rows;
    }
}
