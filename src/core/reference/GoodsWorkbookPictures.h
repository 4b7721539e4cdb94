#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class WorkbookZip;

// The pictures placed on the first worksheet of an .xlsx workbook, in the order the worksheet's
// drawing holds them (not by where they sit). Other files (.xls, .csv) give none: only the
// package format keeps its pictures in a form that can be read. A damaged package throws
// WorkbookError.
class GoodsWorkbookPictures
{
public:
    GoodsWorkbookPictures(const QString &path, qint64 maxUnpackedBytes);
    ~GoodsWorkbookPictures();

    int count() const { return int(m_parts.size()); }
    // The stored bytes of picture number index (0-based); empty when there is none.
    QByteArray picture(int index);

private:
    std::unique_ptr<WorkbookZip> m_zip;
    QStringList m_parts;    // media parts in drawing order
};
