#pragma once
#include "data/DatabaseStartup.h"

class AppContext;

// Opens the database named by Tessary.ini (the SQLite file in ProgramDir by default), replacing any
// connection the context held, and runs the start-up work with its progress tips.
// Throws DbError ("数据库无法连接!") when it cannot; the context is then left without a connection.
// A missing SQLite file is not created here: that is the template copy's job at start-up.
void ConnectDatabase(AppContext &ctx, const DatabaseStartup::Progress &progress = {});
