#pragma once
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <optional>

// The statements one PostgreSQL session keeps prepared on the server, by their text. The driver
// prepares, executes and deallocates every statement it runs: three round trips and a fresh
// parse each time. A statement kept here is prepared once and then only executed, its values
// passed as the driver passes them to its own prepared statements (its formatValue, the server's
// parameter types), so what runs is the same.
class ServerStatements
{
public:
    // The name sql is prepared under in this session, marked as used now; nullopt when it is not.
    std::optional<QString> find(const QString &sql);
    // Records sql as prepared under a new name and returns that name; the caller prepares it.
    // When the session holds too many, the one used longest ago is dropped: evicted() names it
    // until the next add, for the caller to deallocate.
    QString add(const QString &sql);
    const QString &evicted() const { return m_evicted; }
    // sql turned out not to be prepared (its PREPARE failed).
    void drop(const QString &sql) { m_statements.remove(sql); }
    // The session ended or its statements were deallocated: nothing is prepared any more.
    void forget();
    bool isEmpty() const { return m_statements.isEmpty(); }

    // Statements that can leave prepared ones stale or gone: DDL, DEALLOCATE, DISCARD.
    static bool makesStale(const QString &sql);
    // "?" outside quotes becomes $1, $2, ... as the driver numbers them.
    static QString numberedPlaceholders(const QString &sql);
    // "EXECUTE name (values)" with the values formatted by the connection's driver.
    static QString executeText(const QSqlDatabase &connection, const QString &name, const QVariantList &params);

    static constexpr int kCapacity = 256;

private:
    struct Entry
    {
        QString name;
        quint64 lastUse;
    };
    QHash<QString, Entry> m_statements;
    quint64 m_uses = 0;
    int m_serial = 0;
    QString m_evicted;
};
