#pragma once
#include <libpq-fe.h>

class QSqlDriver;

// libpq's connection under a PostgreSQL driver; nullptr for another driver or a closed one.
PGconn *pgConnection(const QSqlDriver *driver);
