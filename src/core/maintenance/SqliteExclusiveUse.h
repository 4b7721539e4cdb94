#pragma once
#include <QString>

// A connection that has the database file to itself: it is taken only when no other connection
// (another workstation, another program) has the file open, and while it holds the file nobody
// else can read or write it. The program's own connection must be closed first.
class SqliteExclusiveUse
{
public:
    // Throws RuleError(refusal) when another connection holds the file, DbError when it cannot be opened.
    SqliteExclusiveUse(const QString &path, const QString &refusal);
    ~SqliteExclusiveUse();
    SqliteExclusiveUse(const SqliteExclusiveUse &) = delete;
    SqliteExclusiveUse &operator=(const SqliteExclusiveUse &) = delete;

    // Throws DbError.
    void exec(const QString &sql);
    // Merges the write-ahead log into the file and leaves WAL, so the file alone is the whole
    // database and can be renamed; then lets the file go (no journal stays behind).
    void detachFile();

private:
    QString m_name;
};
