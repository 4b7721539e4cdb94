#pragma once
#include "WorkstationLog.h"
#include <QList>

// What the workstations' logs say about the run, before the database is asked.
struct LoadFigures
{
    int workstations = 0;
    int bills = 0;                 // saves that returned a bill
    int deletes = 0;
    int refused = 0;
    int errors = 0;
    double billsPerSecond = 0;
    double p50Ms = 0, p95Ms = 0, p99Ms = 0;    // save latency
    // From a save or delete returning on one workstation to another hearing of it.
    double refreshP50Ms = 0, refreshP95Ms = 0, refreshMaxMs = 0;
    int heard = 0;                 // changes of other workstations heard
    int expectedHeard = 0;         // every save and delete, by every other workstation
    int reportedDuplicates = 0;    // a number handed to two bills of one kind

    static LoadFigures of(const QList<WorkstationLog> &logs, double seconds);
};

// The value below which the share p (0..1) of the values lie (nearest rank); 0 for none.
double percentile(QList<double> values, double p);
