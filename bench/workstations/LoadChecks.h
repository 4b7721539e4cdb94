#pragma once
#include "WorkstationLog.h"
#include <QList>
#include <QStringList>

class Database;
struct Session;

// What the database says after the run.
struct LoadChecks
{
    int duplicates = 0;      // bill numbers (daily or yearly) stored twice in a table
    int drift = 0;           // balances unequal to their ledger, orphan ledger rows
    int falseSuccess = 0;    // a save or delete reported done that is not so in the database
    QStringList findings;    // one line per fault found, for the report

    static LoadChecks run(Database &db, const Session &admin, const QList<WorkstationLog> &logs);
    bool passed() const { return duplicates == 0 && drift == 0 && falseSuccess == 0; }
};
