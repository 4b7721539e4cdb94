/*
 * Writes and reads the hand-over list in the download folder, and hashes files for it. Each line
 * holds a lower-case SHA-256 hex value, two spaces and the UTF-8 file name. write produces exactly
 * that layout, and read checks every non-blank line against it: lines that do not match are
 * dropped and described in problems. isPlainFileName is the shared test that a name stays inside
 * the folder it is joined to.
 */
#include "UpdateManifest.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace UpdateManifest {

QString fileName()
{
    return QStringLiteral("update.manifest");
}

bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QByteArray fileSha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the whole device. A read failure gives the same empty result as a file that
    // cannot be opened.
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

bool write(const QString &folder, const QList<Entry> &entries)
{
    // The folder is joined without a separator, so it must end with '/'. QSaveFile writes to a
    // temporary file and replaces the list only on commit, so a failed write leaves any earlier
    // list in place.
    QSaveFile file(folder + fileName());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const Entry &entry : entries)
        file.write(entry.sha256.toLower() + "  " + entry.fileName.toUtf8() + '\n');
    return file.commit();
}

QList<Entry> read(const QString &folder, QStringList *problems)
{
    QList<Entry> entries;
    QFile file(folder + fileName());
    if (!file.open(QIODevice::ReadOnly)) {
        // problems must not be null. A missing list is reported and yields no entries rather than
        // throwing.
        problems->append(QStringLiteral("无法读取更新清单 ") + file.fileName());
        return entries;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        // The hash is the first 64 bytes, the separator is bytes 64–65 and the name starts at byte
        // 66. A line whose hash is short shifts everything and fails the checks below.
        const QByteArray hash = line.left(64).toLower();
        const QString name = QString::fromUtf8(line.mid(66));
        const bool hexHash = hash.size() == 64 && QByteArray::fromHex(hash).toHex() == hash;
        if (!hexHash || line.mid(64, 2) != "  " || !isPlainFileName(name) || name == fileName()) {
            problems->append(QStringLiteral("更新清单中的无效行: ") + QString::fromUtf8(line));
            continue;
        }
        entries.append({name, hash});
    }
    return entries;
}

} // namespace UpdateManifest
