#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The hand-over between the program and tessary-update: the download folder holds the fetched
// files and this list of their names and SHA-256 values, one "hash  name" line each (the layout
// sha256sum reads). QtCore only, so the updater compiles it too.
namespace UpdateManifest {

struct Entry
{
    QString fileName;
    QByteArray sha256;   // lower-case hex
};

// "update.manifest"; no list entry may carry this name.
QString fileName();

// A name that stays inside the folder it is joined to: not empty, no '/', '\\' or "..", not
// absolute, no control characters.
bool isPlainFileName(const QString &name);

// Lower-case hex SHA-256 of a file's bytes; empty when the file cannot be read.
QByteArray fileSha256(const QString &path);

// Writes the list into folder (which ends with '/'); false when it cannot be written.
bool write(const QString &folder, const QList<Entry> &entries);

// The entries of folder's list; lines that are malformed or carry no plain name are left out
// and described in problems.
QList<Entry> read(const QString &folder, QStringList *problems);

} // namespace UpdateManifest
