#pragma once
#include <QList>
#include <QString>

class Database;

// One committed change other workstations may be showing: what kind of data, which rows (empty:
// any row of the kind) and the storages it touched. Only keys travel; a receiver reads the rows
// again through its own rights and allowed storages.
struct DataChange
{
    QString kind;             // ChangeKinds
    QList<qint64> ids;
    QList<int> storages;
    QString workstation;      // the process that committed it
    QString scope;            // the PostgreSQL schema of the database (several may share a server)

    QByteArray toJson() const;
    // An empty kind when the text is not a change.
    static DataChange fromJson(const QByteArray &json);
    // Adds the ids and storages of another change of the same kind; too many ids become "any row".
    void merge(const DataChange &other);
    bool concerns(const QStringList &kinds) const;
};

namespace ChangeKinds {
// Document kinds carry the engine's command-line names ("stockin", "stockout", "check",
// "transfer", "init").
inline const QString Rebuild = QStringLiteral("rebuild");
inline const QString Goods = QStringLiteral("goods");
inline const QString Partner = QStringLiteral("partner");
// Anything may have changed (the SQL console; notifications missed while disconnected).
inline const QString All = QStringLiteral("all");
}

// The PostgreSQL channel every workstation listens on.
inline const QString kChangeChannel = QStringLiteral("tessary_changes");

// The id this process signs its changes with.
QString thisWorkstationId();

// Adds a change to those a transaction collects, merged with one of the same kind.
void collectChange(QList<DataChange> &pending, const DataChange &change);

// Writes the changes of the committing transaction where other workstations see them: a
// notification on PostgreSQL (delivered at commit), a row of ChangeLog on SQLite. Older log rows
// are dropped so the table stays small.
void publishChanges(Database &db, const QList<DataChange> &changes);

// SQLite: the newest ChangeLog key (0 for none), and the changes after a key in commit order
// (one "all" change first when rows were dropped unseen or the log went back behind the key).
qint64 latestChangeId(Database &db);
QList<DataChange> changesAfter(Database &db, qint64 &lastSeenId);
