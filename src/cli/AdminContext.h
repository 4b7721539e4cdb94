#pragma once
#include "data/AppPaths.h"
#include "data/Database.h"
#include "access/Session.h"
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

// What every tessary-admin command gets: the parsed arguments, the data folder and, on demand,
// an open database initialised like the desktop program does it.
struct AdminContext
{
    QStringList args;            // arguments after the command name
    AppPaths paths;
    Session session;             // the administrator: commands run as user 1
    QTextStream &out;
    QTextStream &err;
    std::unique_ptr<Database> db;

    enum class Access { Read, Write };
    // Opens Tessary.db (or the PostgreSQL database named in Tessary.ini) and runs the start-up work.
    // Throws DbError when there is no database, when it is not a Tessary database, and, for
    // Access::Write, when it can only be read (a read-only data folder).
    Database &openDatabase(Access access = Access::Write);
    // Value of "--name VALUE" in args, or the default.
    QString option(const QString &name, const QString &defaultValue = {}) const;
    bool hasFlag(const QString &name) const;
};

struct AdminCommand
{
    QString name;
    QString usage;
    std::function<int(AdminContext &)> run;   // exit code
    // The commands named by the first argument ("import goods …"); none for a plain command.
    std::function<QList<AdminCommand>()> subCommands = {};
};

// Commands register themselves from their own files.
QList<AdminCommand> &adminCommands();
struct AdminCommandRegistration
{
    explicit AdminCommandRegistration(AdminCommand command) { adminCommands().append(std::move(command)); }
};
