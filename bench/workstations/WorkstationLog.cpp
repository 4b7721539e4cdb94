/*
 * Turns a WorkstationLog into compact JSON and back, and stores it in a file or loads it from one,
 * so the log a workstation process writes reaches the parent. toJson and fromJson use the same key
 * for each field, so a log read back holds what was written. write saves toJson's bytes through
 * QSaveFile, and the file appears under its name only when commit succeeds; read loads the whole
 * file and hands it to fromJson.
 */
#include "WorkstationLog.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

QByteArray WorkstationLog::toJson() const
{
    QJsonArray ops;
    for (const LoggedOperation &o : operations) {
        // Times go out as doubles because JSON numbers are doubles; milliseconds since the epoch
        // stay well below 2^53, so they survive the round trip exactly.
        ops.append(QJsonObject{{QStringLiteral("remove"), o.remove}, {QStringLiteral("kind"), o.kind},
                               {QStringLiteral("id"), o.id}, {QStringLiteral("code"), o.code},
                               {QStringLiteral("yearCode"), o.yearCode}, {QStringLiteral("lines"), o.lines},
                               {QStringLiteral("start"), double(o.startMs)}, {QStringLiteral("end"), double(o.endMs)},
                               {QStringLiteral("ms"), o.latencyMs}});
    }
    QJsonArray changes;
    for (const HeardChange &h : heard)
        changes.append(QJsonObject{{QStringLiteral("kind"), h.kind}, {QStringLiteral("id"), h.id}, {QStringLiteral("at"), double(h.atMs)}});
    const QJsonObject root{{QStringLiteral("index"), index},
                           {QStringLiteral("operations"), ops},
                           {QStringLiteral("heard"), changes},
                           {QStringLiteral("refused"), refused},
                           {QStringLiteral("errors"), QJsonArray::fromStringList(errors)},
                           {QStringLiteral("reads"), reads}};
    // Compact output keeps one log to a single line with no indentation.
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

WorkstationLog WorkstationLog::fromJson(const QByteArray &json)
{
    // A missing key reads as a default: toInt gives 0, toString gives an empty string, toArray
    // gives an empty array, so fields absent from the file keep the struct's zero values.
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    WorkstationLog log;
    log.index = root.value(QStringLiteral("index")).toInt();
    for (const QJsonValue &v : root.value(QStringLiteral("operations")).toArray()) {
        const QJsonObject o = v.toObject();
        // The braces fill LoggedOperation in member order (remove, kind, id, code, yearCode,
        // lines, startMs, endMs, latencyMs), so this list must change with that struct.
        log.operations << LoggedOperation{o.value(QStringLiteral("remove")).toBool(),
                                          o.value(QStringLiteral("kind")).toString(),
                                          o.value(QStringLiteral("id")).toInt(),
                                          o.value(QStringLiteral("code")).toString(),
                                          o.value(QStringLiteral("yearCode")).toString(),
                                          o.value(QStringLiteral("lines")).toInt(),
                                          qint64(o.value(QStringLiteral("start")).toDouble()),
                                          qint64(o.value(QStringLiteral("end")).toDouble()),
                                          o.value(QStringLiteral("ms")).toDouble()};
    }
    for (const QJsonValue &v : root.value(QStringLiteral("heard")).toArray()) {
        const QJsonObject h = v.toObject();
        // Same member order as HeardChange: kind, id, atMs.
        log.heard << HeardChange{h.value(QStringLiteral("kind")).toString(), h.value(QStringLiteral("id")).toInt(),
                                 qint64(h.value(QStringLiteral("at")).toDouble())};
    }
    log.refused = root.value(QStringLiteral("refused")).toInt();
    for (const QJsonValue &v : root.value(QStringLiteral("errors")).toArray())
        log.errors << v.toString();
    log.reads = root.value(QStringLiteral("reads")).toInt();
    return log;
}

bool WorkstationLog::write(const QString &path) const
{
    // QSaveFile writes to a temporary file and puts it in place only on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(toJson());
    // If the write failed, commit returns false and leaves any earlier file at path untouched.
    return file.commit();
}

bool WorkstationLog::read(const QString &path, WorkstationLog &log)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The whole file is read in one go and replaces every field of log.
    log = fromJson(file.readAll());
    return true;
}
