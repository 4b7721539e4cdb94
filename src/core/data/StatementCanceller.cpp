/*
 * Keeps the connection's native handle from the moment of construction, so another thread can stop
 * the running statement. SQLite uses sqlite3_interrupt on that handle; PostgreSQL uses a PGcancel
 * object, which the destructor frees.
 */
#include "StatementCanceller.h"
#include "Database.h"
#include <QSqlDriver>
#include <libpq-fe.h>
#include <sqlite3.h>

struct StatementCanceller::Handles
{
    sqlite3 *sqlite = nullptr;
    PGcancel *postgres = nullptr;
};

StatementCanceller::StatementCanceller(const Database &db) : m_handles(std::make_unique<Handles>())
{
    const QVariant handle = db.connection().driver()->handle();
    // The handle's registered type name tells the engine apart; any other type leaves both
    // pointers null, so cancel does nothing.
    const QByteArray type = handle.typeName();
    if (type == "sqlite3*")
        m_handles->sqlite = *static_cast<sqlite3 *const *>(handle.constData());
    else if (type == "PGconn*" || type == "pg_conn*")    // the driver registers libpq's struct name
        m_handles->postgres = PQgetCancel(*static_cast<PGconn *const *>(handle.constData()));
}

StatementCanceller::~StatementCanceller()
{
    if (m_handles->postgres)
        PQfreeCancel(m_handles->postgres);
}

void StatementCanceller::cancel() const
{
    if (m_handles->sqlite) {
        sqlite3_interrupt(m_handles->sqlite);
    } else if (m_handles->postgres) {
        char message[256];
        // The error text that PQcancel writes into message is not read.
        PQcancel(m_handles->postgres, message, int(sizeof message));
    }
}
