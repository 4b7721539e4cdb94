#include "ChangeFeed.h"
#include "Database.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace {
// A notification payload must stay under 8000 bytes; beyond this many ids "any row" is cheaper.
constexpr int kMaxIds = 200;
// Log rows kept for SQLite readers that fell behind (a workstation is at most 2 s behind).
constexpr int kKeptLogRows = 500;
}

QByteArray DataChange::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("kind"), kind);
    QJsonArray idArray;
    for (qint64 id : ids)
        idArray.append(id);
    o.insert(QStringLiteral("ids"), idArray);
    QJsonArray storageArray;
    for (int s : storages)
        storageArray.append(s);
    o.insert(QStringLiteral("storages"), storageArray);
    o.insert(QStringLiteral("workstation"), workstation);
    if (!scope.isEmpty())
        o.insert(QStringLiteral("scope"), scope);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

DataChange DataChange::fromJson(const QByteArray &json)
{
    DataChange change;
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return change;
    const QJsonObject o = doc.object();
    change.kind = o.value(QStringLiteral("kind")).toString();
    for (const QJsonValue &v : o.value(QStringLiteral("ids")).toArray())
        change.ids << qint64(v.toDouble());
    for (const QJsonValue &v : o.value(QStringLiteral("storages")).toArray())
        change.storages << v.toInt();
    change.workstation = o.value(QStringLiteral("workstation")).toString();
    change.scope = o.value(QStringLiteral("scope")).toString();
    return change;
}

void DataChange::merge(const DataChange &other)
{
    // No ids means any row of the kind, and stays so.
    if (ids.isEmpty() || other.ids.isEmpty()) {
        ids.clear();
    } else {
        for (qint64 id : other.ids)
            if (!ids.contains(id))
                ids << id;
        if (ids.size() > kMaxIds)
            ids.clear();
    }
    for (int s : other.storages)
        if (!storages.contains(s))
            storages << s;
}

bool DataChange::concerns(const QStringList &kinds) const
{
    return kind == ChangeKinds::All || kinds.contains(kind);
}

void collectChange(QList<DataChange> &pending, const DataChange &change)
{
    for (DataChange &held : pending) {
        if (held.kind == change.kind) {
            held.merge(change);
            return;
        }
    }
    pending << change;
    if (pending.last().ids.size() > kMaxIds)
        pending.last().ids.clear();
}

QString thisWorkstationId()
{
    static const QString id = QUuid::createUuid().toString(QUuid::Id128).left(16);
    return id;
}

void publishChanges(Database &db, const QList<DataChange> &changes)
{
    if (db.dialect().isPostgres()) {
        for (const DataChange &change : changes)
            db.exec(QStringLiteral("SELECT pg_notify(?, ?)"), {kChangeChannel, QString::fromUtf8(change.toJson())});
        return;
    }
    for (const DataChange &change : changes)
        db.exec(QStringLiteral("INSERT INTO ChangeLog (Payload) VALUES (?)"), {QString::fromUtf8(change.toJson())});
    db.exec(QStringLiteral("DELETE FROM ChangeLog WHERE ChangeID <= (SELECT MAX(ChangeID) FROM ChangeLog) - ?"), {kKeptLogRows});
}

qint64 latestChangeId(Database &db)
{
    return int64Value(db.scalar(QStringLiteral("SELECT MAX(ChangeID) FROM ChangeLog")));
}

QList<DataChange> changesAfter(Database &db, qint64 &lastSeenId)
{
    QList<DataChange> changes;
    // The newest key comes along (its Payload NULL, after the row it names): a log that went
    // back behind this reader (the database was restored) is one it cannot follow.
    QSqlQuery q = db.exec(QStringLiteral("SELECT ChangeID, Payload FROM (SELECT ChangeID, Payload FROM ChangeLog WHERE ChangeID > ? "
                                         "UNION ALL SELECT COALESCE(MAX(ChangeID), 0), NULL FROM ChangeLog) T "
                                         "ORDER BY ChangeID, CASE WHEN Payload IS NULL THEN 1 ELSE 0 END"),
                          {lastSeenId});
    qint64 previous = lastSeenId;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        if (q.value(1).isNull()) {
            if (id < lastSeenId) {
                changes = {DataChange{ChangeKinds::All, {}, {}, {}, {}}};
                previous = id;
            }
            break;
        }
        // Rows dropped before this reader saw them: it cannot tell what they were.
        if (id != previous + 1 && changes.isEmpty())
            changes << DataChange{ChangeKinds::All, {}, {}, {}, {}};
        changes << DataChange::fromJson(textValue(q.value(1)).toUtf8());
        previous = id;
    }
    q.finish();
    lastSeenId = previous;
    return changes;
}
