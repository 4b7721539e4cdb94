#include "LoadFigures.h"
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype rank = qsizetype(std::ceil(p * double(values.size())));
    return values.at(std::clamp<qsizetype>(rank - 1, 0, values.size() - 1));
}

namespace {

struct Commit
{
    int workstation;
    qint64 startMs;
    qint64 endMs;
};

// Numbers given to more than one bill of a kind.
int duplicatesAmong(const QList<WorkstationLog> &logs, QString LoggedOperation::*number)
{
    QHash<QString, int> owner;
    int duplicates = 0;
    for (const WorkstationLog &log : logs) {
        for (const LoggedOperation &op : log.operations) {
            if (op.remove || (op.*number).isEmpty())
                continue;
            const QString key = op.kind + QLatin1Char('/') + op.*number;
            const auto it = owner.constFind(key);
            if (it == owner.constEnd())
                owner.insert(key, op.id);
            else if (*it != op.id)
                ++duplicates;
        }
    }
    return duplicates;
}

}

LoadFigures LoadFigures::of(const QList<WorkstationLog> &logs, double seconds)
{
    LoadFigures f;
    f.workstations = int(logs.size());
    QList<double> latencies;
    QHash<QString, QList<Commit>> commits;
    for (const WorkstationLog &log : logs) {
        f.refused += log.refused;
        f.errors += int(log.errors.size());
        for (const LoggedOperation &op : log.operations) {
            if (op.remove) {
                ++f.deletes;
            } else {
                ++f.bills;
                latencies << op.latencyMs;
            }
            commits[op.kind + QLatin1Char('/') + QString::number(op.id)] << Commit{log.index, op.startMs, op.endMs};
        }
        f.expectedHeard += int(log.operations.size()) * (f.workstations - 1);
    }
    f.billsPerSecond = seconds > 0 ? f.bills / seconds : 0;
    f.p50Ms = percentile(latencies, 0.50);
    f.p95Ms = percentile(latencies, 0.95);
    f.p99Ms = percentile(latencies, 0.99);

    // A change heard is the latest operation on that bill by another workstation begun before it;
    // its delay runs from that operation's return (when it had committed).
    QList<double> delays;
    for (const WorkstationLog &log : logs) {
        QSet<QString> counted;
        for (const HeardChange &h : log.heard) {
            const QList<Commit> candidates = commits.value(h.kind + QLatin1Char('/') + QString::number(h.id));
            const Commit *match = nullptr;
            for (const Commit &c : candidates) {
                if (c.workstation != log.index && c.startMs <= h.atMs && (!match || c.startMs > match->startMs))
                    match = &c;
            }
            if (!match)
                continue;
            const QString key = h.kind + QString::number(h.id) + QLatin1Char('@') + QString::number(match->startMs);
            if (counted.contains(key))
                continue;
            counted.insert(key);
            delays << double(std::max<qint64>(0, h.atMs - match->endMs));
        }
    }
    f.heard = int(delays.size());
    f.refreshP50Ms = percentile(delays, 0.50);
    f.refreshP95Ms = percentile(delays, 0.95);
    f.refreshMaxMs = percentile(delays, 1.0);
    f.reportedDuplicates = duplicatesAmong(logs, &LoggedOperation::code) + duplicatesAmong(logs, &LoggedOperation::yearCode);
    return f;
}
