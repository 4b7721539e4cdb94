/*
 * Opens a workbook as one of three sources, chosen from its first bytes, and reads its caption
 * row. It then hands out data rows cut or padded to the caption count, and every refusal carries a
 * WorkbookMessages text. The source keeps its own position, so next() goes on after the caption
 * row, and readAll() just drains next().
 */
#include "WorkbookReader.h"
#include "WorkbookCells.h"
#include "WorkbookSource.h"
#include "TextHelpers.h"
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace WorkbookMessages {

// Messages show only the file name, not its folder.
static QString name(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString notWorkbook(const QString &path)
{
    return QStringLiteral("文件“%1”不是可以导入的工作簿（.xlsx、.xls 或 .csv）。").arg(name(path));
}

QString damaged(const QString &path)
{
    return QStringLiteral("工作簿“%1”已损坏或不完整，无法读取。").arg(name(path));
}

QString tooLarge(const QString &path, qint64 maxUnpackedBytes)
{
    // The limit is shown in 1024-based units with no decimals, e.g. 200 × 1024 × 1024 bytes as
    // "200 MB".
    return QStringLiteral("工作簿“%1”解开后超过 %2，不能导入。请把数据分成几个较小的文件。")
        .arg(name(path), QLocale::c().formattedDataSize(maxUnpackedBytes, 0, QLocale::DataSizeTraditionalFormat));
}

QString tooManyStrings(const QString &path, qint64 maxStrings)
{
    return QStringLiteral("工作簿“%1”的文本条目超过 %2 条，不能导入。请把数据分成几个较小的文件。")
        .arg(name(path), formatNumber(double(maxStrings), 0));
}

QString tooManyCells(const QString &path, qint64 maxCells)
{
    return QStringLiteral("工作簿“%1”的单元格超过 %2 个，不能导入。请把数据分成几个较小的文件。")
        .arg(name(path), formatNumber(double(maxCells), 0));
}

QString cannotOpen(const QString &path, const QString &reason)
{
    return QStringLiteral("无法打开文件“%1”：%2").arg(name(path), reason);
}

QString emptySheet(const QString &path)
{
    return QStringLiteral("工作簿“%1”的第一个工作表是空的，没有可以导入的数据。").arg(name(path));
}

QString noCaptions(const QString &path)
{
    return QStringLiteral("工作簿“%1”第一个工作表的第 1 行没有列标题。第 1 行应是各列的标题，数据从第 2 行开始。")
        .arg(name(path));
}

QString encrypted(const QString &path)
{
    return QStringLiteral("工作簿“%1”设有密码，无法读取。请去掉密码后再导入。").arg(name(path));
}

QString unknownEncoding(const QString &path)
{
    return QStringLiteral("文件“%1”的文字编码无法识别（应为 UTF-8 或 GB18030）。").arg(name(path));
}

} // namespace WorkbookMessages

namespace {

enum class Format { Xlsx, Xls, Csv };

Format detectFormat(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened is refused with the system's reason before any format is
    // guessed.
    if (!file.open(QIODevice::ReadOnly))
        throw WorkbookError(WorkbookMessages::cannotOpen(path, file.errorString()));
    const QByteArray head = file.read(8);
    // The signatures are checked before the name, so a workbook renamed to .csv is still read as
    // what it is.
    if (head.startsWith(QByteArray("PK\x03\x04", 4)))
        return Format::Xlsx;
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return Format::Xls;
    // Only files that match neither signature reach the name check; a file shorter than 8 bytes
    // can never match the longer one.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt"))
        return Format::Csv;
    // A zip package or compound file that was cut short before its signature, under a workbook's name.
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls") || suffix == QLatin1String("xlsm"))
        throw WorkbookError(WorkbookMessages::damaged(path));
    throw WorkbookError(WorkbookMessages::notWorkbook(path));
}

bool rowIsEmpty(const QVariantList &cells)
{
    for (const QVariant &cell : cells) {
        // A row counts as empty when every cell is, so a row of blank cells is skipped like a
        // missing one.
        if (!workbookCellIsEmpty(cell))
            return false;
    }
    return true;
}

} // namespace

WorkbookReader::WorkbookReader(const QString &path, const WorkbookLimits &limits) : m_path(path), m_limits(limits)
{
    // Each case sets m_source; the xls and csv sources take only the unpacked-size limit.
    switch (detectFormat(path)) {
    case Format::Xlsx:
        m_source = openXlsxSource(path, limits);
        break;
    case Format::Xls:
        m_source = openXlsSource(path, limits.unpackedBytes);
        break;
    case Format::Csv:
        m_source = openCsvSource(path, limits.unpackedBytes);
        break;
    }
    QVariantList first;
    int firstRow = 0;
    // Leading rows whose cells are all empty are skipped; the first row with content must be row
    // 1, so captions that start in row 2 are refused rather than read as data.
    do {
        // No column limit here: the caption row decides how many columns there are.
        if (!m_source->readRow(firstRow, first, std::numeric_limits<int>::max()))
            throw WorkbookError(WorkbookMessages::emptySheet(path));
    } while (rowIsEmpty(first));
    if (firstRow != 1)
        throw WorkbookError(WorkbookMessages::noCaptions(path));
    // Trailing empty captions are dropped, and at least one remains because the row is not empty;
    // e.g. captions in A–C with D–F blank give three columns, and cells in D–F are never read.
    while (!first.isEmpty() && workbookCellIsEmpty(first.constLast()))
        first.removeLast();
    for (const QVariant &cell : std::as_const(first))
        m_captions << workbookCellText(cell);
}

WorkbookReader::~WorkbookReader() = default;

QString WorkbookReader::sheetName() const
{
    return m_source->sheetName();
}

bool WorkbookReader::next()
{
    const int columns = columnCount();
    // The source sets m_rowNumber to the sheet's own row number; it is not counted here.
    while (m_source->readRow(m_rowNumber, m_row, columns)) {
        if (m_row.size() > columns)
            m_row.resize(columns);
        // Every row read costs columnCount cells against the limit, empty rows included, whatever
        // the source actually held.
        m_cells += columns;
        if (m_cells > m_limits.cells)
            throw WorkbookError(WorkbookMessages::tooManyCells(m_path, m_limits.cells));
        if (rowIsEmpty(m_row))
            continue;
        // Padding makes row() always hold columnCount cells; e.g. with 5 columns, a row with cells
        // only in A and C arrives with 3 entries and gets two invalid ones added.
        while (m_row.size() < columns)
            m_row.append(QVariant());
        return true;
    }
    // Cleared so that row() is empty once the rows are exhausted.
    m_row.clear();
    return false;
}

int WorkbookReader::progressPermille() const
{
    return m_source->progressPermille();
}

QList<QByteArray> WorkbookReader::pictures()
{
    return m_source->pictures();
}

QList<QVariantList> WorkbookReader::readAll()
{
    QList<QVariantList> rows;
    // Each row is copied out of m_row before next() reuses it.
    while (next())
        rows.append(m_row);
    return rows;
}
