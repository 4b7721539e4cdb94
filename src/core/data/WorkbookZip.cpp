/*
 * Opens an .xlsx package with minizip and reads its parts under one byte cap that is checked
 * twice. The constructor adds up the sizes every entry declares and refuses the package before
 * anything is inflated, and count() adds the bytes actually inflated while parts are read. A part
 * is read whole through readPart, or streamed with openPart and then readChunk until it returns 0.
 * That final 0 runs closePart, where the checksum and the declared size are checked. Only one part
 * is open at a time, tracked by m_partOpen, m_partSize and m_partRead.
 */
#include "WorkbookZip.h"
#include "WorkbookSource.h"
#include <QFile>
#include <minizip/unzip.h>

namespace {
constexpr int kCaseInsensitive = 2;    // part names of a package ignore case
}

WorkbookZip::WorkbookZip(const QString &path, qint64 maxUnpackedBytes) : m_path(path), m_limit(maxUnpackedBytes)
{
    m_zip = unzOpen64(QFile::encodeName(path).constData());
    if (!m_zip)
        damaged();
    // The declared sizes first: a package that says it is too big is refused before any inflating.
    qint64 declared = 0;
    // The sum is of declared sizes across every entry: with a 100-byte limit, entries of 60 and 50
    // bytes refuse the package at the second one.
    for (int rc = unzGoToFirstFile(m_zip); rc == UNZ_OK; rc = unzGoToNextFile(m_zip)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            damaged();
        declared += qint64(info.uncompressed_size);
        if (declared > m_limit || qint64(info.uncompressed_size) < 0)
            throw WorkbookError(WorkbookMessages::tooLarge(m_path, m_limit));
    }
}

WorkbookZip::~WorkbookZip()
{
    if (m_partOpen)
        unzCloseCurrentFile(m_zip);
    if (m_zip)
        unzClose(m_zip);
}

void WorkbookZip::damaged() const
{
    throw WorkbookError(WorkbookMessages::damaged(m_path));
}

void WorkbookZip::count(qint64 bytes)
{
    // m_unpacked grows over all parts read from the package, so the cap bounds the whole read,
    // while m_partRead restarts with each part.
    m_unpacked += bytes;
    m_partRead += bytes;
    if (m_unpacked > m_limit)
        throw WorkbookError(WorkbookMessages::tooLarge(m_path, m_limit));
    if (m_partRead > m_partSize)    // more than the part declared: not a package to trust
        damaged();
}

bool WorkbookZip::contains(const QString &name) const
{
    return unzLocateFile(m_zip, name.toUtf8().constData(), kCaseInsensitive) == UNZ_OK;
}

QByteArray WorkbookZip::readPart(const QString &name)
{
    QByteArray data;
    if (!openPart(name))
        return data;
    data.reserve(qsizetype(m_partSize));
    char buffer[65536];
    // Every chunk goes through readChunk, so the cap and the size checks apply here too; an
    // existing part of size 0 also comes back as an empty array.
    while (const int got = readChunk(buffer, sizeof buffer))
        data.append(buffer, got);
    return data;
}

bool WorkbookZip::openPart(const QString &name)
{
    if (m_partOpen) {    // left before its end: nothing to check
        unzCloseCurrentFile(m_zip);
        m_partOpen = false;
    }
    // Locating makes the part current in m_zip; an unknown name leaves nothing open and returns
    // false.
    if (unzLocateFile(m_zip, name.toUtf8().constData(), kCaseInsensitive) != UNZ_OK)
        return false;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        damaged();
    if (info.flag & 1)    // encrypted entry
        throw WorkbookError(WorkbookMessages::encrypted(m_path));
    if (unzOpenCurrentFile(m_zip) != UNZ_OK)
        damaged();
    m_partOpen = true;
    m_partSize = qint64(info.uncompressed_size);
    m_partRead = 0;
    return true;
}

int WorkbookZip::readChunk(char *buffer, int size)
{
    if (!m_partOpen)
        return 0;
    const int got = unzReadCurrentFile(m_zip, buffer, unsigned(size));
    if (got < 0)
        damaged();
    if (got == 0) {
        // The end of a part is where its checks run: closePart throws when fewer bytes came than
        // were declared, e.g. 8 of 10.
        closePart();
        return 0;
    }
    count(got);
    return got;
}

void WorkbookZip::closePart()
{
    m_partOpen = false;
    const bool complete = m_partRead == m_partSize;
    if (unzCloseCurrentFile(m_zip) != UNZ_OK || !complete)    // UNZ_CRCERROR: the bytes were damaged
        damaged();
}
