#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// What one run of the load benchmark does. The parent and every workstation process parse the
// same command line; a workstation gets the hidden --child, --db, --dir and --seed from its parent.
struct LoadOptions
{
    int workstations = 10;
    int bills = 50;            // saved per workstation
    int linesMin = 5;
    int linesMax = 50;
    int goods = 400;           // goods of the demo data a database without stock is filled with
    QString ini;               // a Tessary.ini naming the server; empty: a throwaway server
    int child = -1;            // >= 0: this process is workstation number child
    QString db;                // the database, as LoadDatabase::describe writes it
    QString dir;               // where parent and workstations meet
    quint32 seed = 1;

    bool isChild() const { return child >= 0; }
    // The arguments that make the same executable one of the workstations.
    QStringList childArguments(int index) const;
    static QString usage();
};

// Parses the arguments after the program name; error names the first bad one.
std::optional<LoadOptions> parseLoadOptions(const QStringList &args, QString &error);
