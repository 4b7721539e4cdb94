/*
 * Helpers that build spreadsheet test inputs on disk. They give a path into the fixtures folder,
 * write zip packages through minizip, read and write plain files, and build a minimal .xlsx around
 * one worksheet on top of the zip writer.
 */
#pragma once
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <minizip/zip.h>

// The workbooks under tests/fixtures/workbooks (saved by a common spreadsheet program).
inline QString workbookFixture(const QString &name)
{
    // The macro is a string literal, and adjacent literals join at compile time.
    return QStringLiteral(TESSARY_TEST_FIXTURES "/workbooks/") + name;
}

// Writes a zip package with the given parts (name, content), deflated.
inline bool writeZipPackage(const QString &path, const QList<QPair<QString, QByteArray>> &parts)
{
    // APPEND_STATUS_CREATE starts a new archive at path instead of appending to an existing one.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto &[name, content] : parts) {
        zip_fileinfo info{};
        // Because ok && short-circuits, every step after the first failure is skipped, yet the
        // loop still reaches zipClose.
        ok = ok && zipOpenNewFileInZip(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       Z_DEFLATED, Z_DEFAULT_COMPRESSION) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, content.constData(), unsigned(content.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose is evaluated before ok, so the archive handle is closed even after a failed part.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only if the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file yields an empty array, which callers detect with isEmpty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the smallest .xlsx package around one worksheet's <sheetData> rows and, when given, the
// <si> entries of its shared strings.
inline bool writeSheetXlsx(const QString &path, const QByteArray &rows, const QByteArray &sharedStrings = {})
{
    // rS links the one sheet named in workbook.xml to worksheets/sheet1.xml. The relationship
    // types are short strings, not full schema URIs.
    QByteArray rels = R"(<Relationships><Relationship Id="rS" Type="x/worksheet" Target="worksheets/sheet1.xml"/>)";
    QList<QPair<QString, QByteArray>> parts{
        {QStringLiteral("xl/workbook.xml"), R"(<workbook xmlns:r="urn:r"><sheets><sheet name="s" r:id="rS"/></sheets></workbook>)"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"}};
    // The shared-strings part and its relationship are added only when entries are given.
    if (!sharedStrings.isEmpty()) {
        rels += R"(<Relationship Id="rT" Type="x/sharedStrings" Target="sharedStrings.xml"/>)";
        parts.append({QStringLiteral("xl/sharedStrings.xml"), "<sst>" + sharedStrings + "</sst>"});
    }
    // The relationships part is appended last, after the optional shared-strings relationship has
    // been added to it.
    parts.append({QStringLiteral("xl/_rels/workbook.xml.rels"), rels + "</Relationships>"});
    return writeZipPackage(path, parts);
}
