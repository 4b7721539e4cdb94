#pragma once
#include "data/DatabaseStartup.h"

class AppContext;

// Opens the database named by Tessary.ini (the SQLite file in ProgramDir by default), replacing any
// connection the context held, and runs the start-up work with its progress tips.
// Throws DbError ("数据库无法连接!", followed by the reason when the database is not a Tessary
// database; the configuration's own message for an unknown Driver) when it cannot; the context is
// then left without a connection. Nothing is created here: a missing SQLite file is the template
// copy's job at start-up, a new server database is tessary-admin init's.
void ConnectDatabase(AppContext &ctx, const DatabaseStartup::Progress &progress = {});
