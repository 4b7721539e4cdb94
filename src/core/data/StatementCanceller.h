#pragma once
#include <memory>

class Database;

// Stops the statement a connection is running, from any thread: SQLite through sqlite3_interrupt
// on the connection handle, PostgreSQL through a cancel request (PQcancel). Create it in the
// connection's own thread while the connection is open; it must not outlive the connection.
class StatementCanceller
{
public:
    explicit StatementCanceller(const Database &db);
    ~StatementCanceller();
    StatementCanceller(const StatementCanceller &) = delete;
    StatementCanceller &operator=(const StatementCanceller &) = delete;
    // Thread-safe; nothing happens when no statement runs.
    void cancel() const;

private:
    struct Handles;
    std::unique_ptr<Handles> m_handles;
};
