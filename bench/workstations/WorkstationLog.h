#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// One save or delete a workstation believes it did: what the service returned, and when.
// Times are wall-clock milliseconds since the epoch (the processes share one clock).
struct LoggedOperation
{
    bool remove = false;
    QString kind;              // the change feed's document kind: "stockin", "stockout"
    int id = 0;
    QString code;              // daily number, yearly number (saves)
    QString yearCode;
    int lines = 0;
    qint64 startMs = 0;        // before the call
    qint64 endMs = 0;          // after it returned: committed by then
    double latencyMs = 0;
};

// A change from another workstation as the listener heard it.
struct HeardChange
{
    QString kind;
    int id = 0;
    qint64 atMs = 0;
};

// What one workstation process hands its parent.
struct WorkstationLog
{
    int index = 0;
    QList<LoggedOperation> operations;
    QList<HeardChange> heard;
    int refused = 0;           // a rule said no (stock limit): shown to the user, nothing saved
    QStringList errors;        // any other failure a user would have seen
    int reads = 0;             // registers and summaries opened

    QByteArray toJson() const;
    static WorkstationLog fromJson(const QByteArray &json);
    // Written under a temporary name and renamed, so a reader never sees half a file.
    bool write(const QString &path) const;
    static bool read(const QString &path, WorkstationLog &log);
};
