#include "LoadFigures.h"
#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>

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

// Numbers two bills of a kind held at the same time. A deleted bill's number may be given again
// once the deletion committed (numbers follow what is stored), so each holds its number from its
// save to the start of its deletion.
int duplicatesAmong(const QList<WorkstationLog> &logs, QString LoggedOperation::*number)
{
    struct Holder
    {
        int id;
        qint64 from;
        qint64 to;
    };
    QHash<QString, qint64> deletedAt;
    for (const WorkstationLog &log : logs) {
        for (const LoggedOperation &op : log.operations) {
            if (op.remove)
                deletedAt.insert(op.kind + QLatin1Char('/') + QString::number(op.id), op.startMs);
        }
    }
    QHash<QString, QList<Holder>> holders;
    int duplicates = 0;
    for (const WorkstationLog &log : logs) {
        for (const LoggedOperation &op : log.operations) {
            if (op.remove || (op.*number).isEmpty())
                continue;
            const Holder mine{op.id, op.endMs,
                              deletedAt.value(op.kind + QLatin1Char('/') + QString::number(op.id), std::numeric_limits<qint64>::max())};
            QList<Holder> &others = holders[op.kind + QLatin1Char('/') + op.*number];
            for (const Holder &other : others) {
                if (other.id != mine.id && other.from < mine.to && mine.from < other.to)
                    ++duplicates;
            }
            others << mine;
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

    // Changes of one bill reach a workstation in commit order: its n-th hearing of a bill is the
    // n-th operation on it by the others. The delay runs from that operation's return (committed by then).
    for (QList<Commit> &list : commits)
        std::sort(list.begin(), list.end(), [](const Commit &a, const Commit &b) { return a.endMs < b.endMs; });
    QList<double> delays;
    for (const WorkstationLog &log : logs) {
        QHash<QString, int> hearings;
        for (const HeardChange &h : log.heard) {
            const QString key = h.kind + QLatin1Char('/') + QString::number(h.id);
            int n = hearings.value(key);
            for (const Commit &c : commits.value(key)) {
                if (c.workstation == log.index)
                    continue;
                if (n-- == 0) {
                    delays << double(std::max<qint64>(0, h.atMs - c.endMs));
                    break;
                }
            }
            hearings[key] += 1;
        }
    }
    f.heard = int(delays.size());
    f.refreshP50Ms = percentile(delays, 0.50);
    f.refreshP95Ms = percentile(delays, 0.95);
    f.refreshMaxMs = percentile(delays, 1.0);
    f.reportedDuplicates = duplicatesAmong(logs, &LoggedOperation::code) + duplicatesAmong(logs, &LoggedOperation::yearCode);
    return f;
}
