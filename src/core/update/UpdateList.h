#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// One file of the update list.
struct UpdateFile
{
    QString FileName;      // a plain name: saved under it in the download folder, copied under it
    QString Description;
    QDateTime UpdateDate;
    QString DownAddress;
    QByteArray Sha256;     // lower-case hex
    bool IsUpdate = false; // see UpdateList::markNeeded
};

// The list document the update address answers: a root element with one "FileInfo" child per
// file, each with "FileName", "Description", "UpdateDate", "DownAddress" and "Sha256".
namespace UpdateList {

// Throws RuleError naming the entry when one has no plain name, a date that is neither
// "yyyy-MM-dd hh:mm:ss" nor ISO 8601, or no SHA-256 (64 hex digits) — nothing of such a list is
// used. Elements it does not know are skipped.
QList<UpdateFile> parse(const QByteArray &document);

// A file needs the update when the installed copy in programDir is missing or was last modified
// before UpdateDate.
bool NeedsUpdate(const UpdateFile &file, const QString &programDir);
void markNeeded(QList<UpdateFile> &files, const QString &programDir);

// "需要更新" / "不需更新"
QString UpdateName(bool isUpdate);

} // namespace UpdateList
