#include "PgHandle.h"
#include <QSqlDriver>
#include <QVariant>

PGconn *pgConnection(const QSqlDriver *driver)
{
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    const QByteArray type = handle.typeName();
    // The driver registers the pointer under libpq's struct name or its typedef.
    if (type != "PGconn*" && type != "pg_conn*")
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}
