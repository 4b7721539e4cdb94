#pragma once
#include <QString>

struct LoadOptions;

// Files through which the parent and its workstation processes meet in LoadOptions::dir.
namespace Rendezvous {
QString readyFile(const QString &dir, int index);     // the workstation is logged in and listening
QString doneFile(const QString &dir, int index);      // its bills are saved
QString logFile(const QString &dir, int index);       // its WorkstationLog
QString goFile(const QString &dir);                   // the parent: start saving
QString stopFile(const QString &dir);                 // the parent: everybody is done, stop listening
}

// One workstation: logs in as its user, listens for other workstations' changes, waits for the
// start, then saves (and now and then deletes) stock-in and stock-out bills through the services
// the bill editors use, opening a register or the stock summary between saves as the screens do.
// Writes its log when told to stop. Returns the exit code.
int runWorkstation(const LoadOptions &options);
