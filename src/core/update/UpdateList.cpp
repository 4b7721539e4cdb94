/*
 * Turns the update list document into UpdateFile values and marks which of them the installed
 * program lacks. parse walks the root's FileInfo children and collects each child element's text
 * by its name. It hands those fields to checked, which validates and converts them. Any bad entry
 * throws RuleError, so no part of a bad list is returned. markNeeded then sets IsUpdate on each
 * entry by comparing it with the file of the same name in the program folder, and UpdateName gives
 * the label for that flag.
 */
#include "UpdateList.h"
#include "UpdateManifest.h"
#include "data/DbError.h"
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

namespace UpdateList {

namespace {

QDateTime parseDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The fixed layout is tried first, and ISO 8601 (milliseconds optional) only when it fails. An
    // invalid result is left for the caller to reject.
    QDateTime date = QDateTime::fromString(trimmed, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!date.isValid())
        date = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    return date;
}

bool isSha256Hex(const QByteArray &hex)
{
    // fromHex skips characters that are not hex digits, so any such character makes the re-encoded
    // text shorter and unequal. toHex yields lower-case digits, so upper-case input also fails;
    // the caller lower-cases first.
    return hex.size() == 64 && QByteArray::fromHex(hex).toHex() == hex;
}

UpdateFile checked(const QHash<QString, QString> &fields)
{
    UpdateFile file;
    file.FileName = fields.value(QStringLiteral("FileName")).trimmed();
    // The manifest's own name is refused, so no downloaded file can take the place of the
    // hand-over list in the download folder.
    if (!UpdateManifest::isPlainFileName(file.FileName) || file.FileName == UpdateManifest::fileName())
        throw RuleError(QStringLiteral("文件列表中的文件名无效: \"%1\"").arg(file.FileName));
    file.Description = fields.value(QStringLiteral("Description")).trimmed();
    const QString date = fields.value(QStringLiteral("UpdateDate"));
    file.UpdateDate = parseDate(date);
    if (!file.UpdateDate.isValid())
        throw RuleError(QStringLiteral("文件列表中 %1 的更新时间无效: \"%2\"").arg(file.FileName, date.trimmed()));
    // Missing child elements come back from value() as empty strings, so an entry without
    // DownAddress is rejected here, while a missing Description is accepted as empty.
    file.DownAddress = fields.value(QStringLiteral("DownAddress")).trimmed();
    if (file.DownAddress.isEmpty())
        throw RuleError(QStringLiteral("文件列表中 %1 没有下载地址").arg(file.FileName));
    // Lower-cased before the check because the round trip in isSha256Hex compares against
    // lower-case output.
    file.Sha256 = fields.value(QStringLiteral("Sha256")).trimmed().toLatin1().toLower();
    if (!isSha256Hex(file.Sha256))
        throw RuleError(QStringLiteral("文件列表中 %1 没有有效的 Sha256 校验值").arg(file.FileName));
    return file;
}

} // namespace

QList<UpdateFile> parse(const QByteArray &document)
{
    QList<UpdateFile> files;
    QXmlStreamReader xml(document);
    // The first start element is the root, and its name is not checked. An empty or non-XML
    // document throws here.
    if (!xml.readNextStartElement())
        throw RuleError(QStringLiteral("文件列表格式错误: ") + xml.errorString());
    while (xml.readNextStartElement()) {
        // skipCurrentElement consumes the unknown element with its whole subtree, so its children
        // are never mistaken for entries.
        if (xml.name() != QLatin1String("FileInfo")) {
            xml.skipCurrentElement();
            continue;
        }
        QHash<QString, QString> fields;
        // readElementText leaves the reader on the child's end element, so the next call moves to
        // the next sibling. The loop ends at the FileInfo end element. A repeated child name keeps
        // its last text, because QHash::insert replaces the earlier value.
        while (xml.readNextStartElement()) {
            const QString name = xml.name().toString();
            fields.insert(name, xml.readElementText(QXmlStreamReader::IncludeChildElements));
        }
        files.append(checked(fields));
    }
    // readNextStartElement also returns false on a parse error, which ends both loops. The error
    // is caught here, so a document broken halfway throws instead of yielding the entries read so
    // far.
    if (xml.hasError())
        throw RuleError(QStringLiteral("文件列表格式错误: ") + xml.errorString());
    return files;
}

bool NeedsUpdate(const UpdateFile &file, const QString &programDir)
{
    const QFileInfo installed(QDir(programDir).filePath(file.FileName));
    // A missing copy always needs the update. Otherwise only a strictly older modification time
    // does, so a copy stamped exactly at UpdateDate is left alone.
    return !installed.exists() || installed.lastModified() < file.UpdateDate;
}

void markNeeded(QList<UpdateFile> &files, const QString &programDir)
{
    for (UpdateFile &file : files)
        file.IsUpdate = NeedsUpdate(file, programDir);
}

QString UpdateName(bool isUpdate)
{
    return isUpdate ? QStringLiteral("需要更新") : QStringLiteral("不需更新");
}

} // namespace UpdateList
