#pragma once
#include <QString>

class Database;

// File work shared by the automatic copy, backup and restore of an SQLite database.
namespace SqliteFiles {

// What a file holds, told without changing it.
enum class Content {
    Ours,        // an intact database of this program, of a schema version it knows
    Missing,
    NotSqlite,
    Foreign,     // an SQLite database without our schema version table
    Newer,       // ours, written by a newer program
    Damaged,     // PRAGMA integrity_check failed, or the file cannot be read
};
struct Inspection
{
    Content content = Content::Missing;
    int version = 0;
};
// Opens the file read-only on a connection of its own.
Inspection inspect(const QString &path);

// A hidden temporary name in the folder (which ends with '/'), for a copy still being written.
QString partialName(const QString &folder);

// Writes a consistent copy of the open database to path (VACUUM INTO, so writers may go on) and
// flushes it to disk. Throws DbError and removes the partial file on failure.
void copyDatabase(Database &source, const QString &path);
// The same from a database file that is only read (a backup being restored).
void copyFile(const QString &sourcePath, const QString &path);

// fsync of a file, or of a folder after a rename in it.
bool flushToDisk(const QString &path);

// The folder with a trailing '/', created with its parents when missing; empty when it cannot be
// created or written.
QString usableFolder(const QString &folder);

}
