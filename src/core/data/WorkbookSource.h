#pragma once
#include "WorkbookReader.h"
#include <QString>
#include <QVariantList>
#include <memory>

// One file format behind WorkbookReader. Internal to the reader; imports use WorkbookReader.
class WorkbookSource
{
public:
    virtual ~WorkbookSource() = default;
    virtual QString sheetName() const = 0;
    // The next row that holds any cell, its 1-based number and its cells by 0-based column (only
    // columns below maxColumns; the list may be shorter). False after the last row. Throws
    // WorkbookError.
    virtual bool readRow(int &rowNumber, QVariantList &cells, int maxColumns) = 0;
    virtual int progressPermille() const = 0;
    // The pictures on the worksheet in the order it lists them; none where the format has none.
    virtual QList<QByteArray> pictures() { return {}; }
};

std::unique_ptr<WorkbookSource> openXlsxSource(const QString &path, const WorkbookLimits &limits);
std::unique_ptr<WorkbookSource> openXlsSource(const QString &path, qint64 maxUnpackedBytes);
std::unique_ptr<WorkbookSource> openCsvSource(const QString &path, qint64 maxUnpackedBytes);

// The messages of a refused file; each names the file.
namespace WorkbookMessages {
QString notWorkbook(const QString &path);
QString damaged(const QString &path);
QString tooLarge(const QString &path, qint64 maxUnpackedBytes);
QString tooManyStrings(const QString &path, qint64 maxStrings);
QString tooManyCells(const QString &path, qint64 maxCells);
QString cannotOpen(const QString &path, const QString &reason);
QString emptySheet(const QString &path);
QString noCaptions(const QString &path);
QString encrypted(const QString &path);
QString unknownEncoding(const QString &path);
} // namespace WorkbookMessages
