#pragma once
#include "data/DbConfig.h"
#include <QString>

// A PostgreSQL server of its own for one run, started with the test script on a free loopback
// port in a temporary folder, stopped (and the folder removed) when this object goes.
class ThrowawayServer
{
public:
    ThrowawayServer() = default;
    ~ThrowawayServer();
    ThrowawayServer(const ThrowawayServer &) = delete;
    ThrowawayServer &operator=(const ThrowawayServer &) = delete;

    // Throws DbError with the script's output when the server does not start.
    DbConfig start();

private:
    QString m_dir;
};
