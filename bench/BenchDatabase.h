#pragma once
#include "data/Database.h"
#include "maintenance/DemoData.h"

// The large database every benchmark reads: 20,000 goods, 10 storages, 200,000 bills, about
// 1,000,000 ledger rows. Built by the demo generator on first use and kept in a file, so later
// runs open it at once.
class BenchDatabase
{
public:
    static DemoOptions largeDemo();
    static QString path();          // $TESSARY_BENCH_DB, else a file in the build folder
    static Database &instance();    // opened on first call, building the file when missing
    static int busiestGoods();
    // Closes the connection while the application object still lives.
    static void close();      // the goods with the most ledger rows
};

// Resident memory of this process in megabytes (VmRSS, or VmHWM for the peak).
double residentMegabytes(const char *field = "VmRSS:");

struct BoundSql;
struct Session;
namespace benchmark { class State; }

// The logged-in administrator the benchmarks save documents as.
const Session &benchAdministrator();
// Times a list statement the way a screen opens it: a grid model, sorted by sortField descending
// when given, first block fetched.
void timeListQuery(benchmark::State &state, Database &db, const BoundSql &sql, const QString &sortField = {});
