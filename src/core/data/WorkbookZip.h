#pragma once
#include <QByteArray>
#include <QString>

// The zip package of an .xlsx, read through minizip's unzip API with a cap on the bytes it may
// unpack: the sizes the package declares are checked when it opens, the bytes actually inflated
// while reading (a package may lie about its sizes). Failures throw WorkbookError.
class WorkbookZip
{
public:
    WorkbookZip(const QString &path, qint64 maxUnpackedBytes);
    ~WorkbookZip();
    WorkbookZip(const WorkbookZip &) = delete;
    WorkbookZip &operator=(const WorkbookZip &) = delete;

    bool contains(const QString &name) const;
    // A whole part; an empty array when the package has no such part.
    QByteArray readPart(const QString &name);

    // Streams one part: open it, read chunks until 0, and the check of its checksum at the end.
    bool openPart(const QString &name);
    int readChunk(char *buffer, int size);    // 0 at the end of the part
    qint64 partSize() const { return m_partSize; }
    qint64 partRead() const { return m_partRead; }

private:
    void closePart();
    void count(qint64 bytes);
    [[noreturn]] void damaged() const;

    QString m_path;
    void *m_zip = nullptr;    // unzFile
    qint64 m_limit;
    qint64 m_unpacked = 0;
    bool m_partOpen = false;
    qint64 m_partSize = 0;
    qint64 m_partRead = 0;
};
