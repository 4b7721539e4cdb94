#pragma once
#include "DbError.h"
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

// Reads the first worksheet of a workbook file, row by row, for every import of the program.
//
// An import goes: WorkbookReader(path) → FieldMapping::byCaption(reader.captions(), its field
// table) (WorkbookMapping.h) → the mapping dialog MapFieldDialog (src/ui/widgets) or the mapping
// as it is (tessary-admin) → one transaction over reader.next(), reading the mapped cells through
// WorkbookImportRow (checked, with the row and column in its messages), progress from
// progressPermille(). PartnerImport (src/core/reference) is the example.
//
// Formats, told apart by the file's first bytes (not its name):
//   .xlsx/.xlsm (a zip package)  — shared strings, inline strings, numbers, booleans, formula
//                                   results; numbers whose cell style is a date format come out
//                                   as dates;
//   .xls (BIFF 5/8)              — through FreeXL; dates as FreeXL reports them;
//   .csv/.txt (any other bytes, only with such a name) — UTF-8 with or without a byte-order mark,
//                                   GB18030 when the bytes are not valid UTF-8; comma separated
//                                   (tab separated when the first line has tabs and no comma);
//                                   quoted fields may hold commas, quotes ("") and line breaks.
//
// Row 1 holds the captions. The columns are those up to the last caption that is not empty;
// cells to the right of it are not read. Rows that are empty within those columns are skipped,
// so a data row keeps the row number the sheet shows (for messages).
//
// Cell values (QVariant): invalid for an empty cell; QString for text; double for numbers; bool;
// QDate for a whole-day date, QDateTime for a date with a time, QTime for a time of day.
// WorkbookCells.h turns them into text or numbers the way imports need them.
//
// Files that are not workbooks, damaged or truncated files, an empty first sheet, a sheet without
// captions and workbooks beyond the WorkbookLimits are refused with a
// WorkbookError whose message names the file and says what is wrong; no file makes it crash or
// hang. A WorkbookError may also come from next() when damage shows up further in.
class WorkbookError : public DbError
{
public:
    using DbError::DbError;
};

class WorkbookSource;

// What a workbook may hold before it is refused: its unpacked size, its shared texts (each costs
// memory even when empty, so a small file of millions of empty ones is refused early) and its
// cells (empty ones cost time).
inline constexpr qint64 kWorkbookMaxUnpackedBytes = 200LL * 1024 * 1024;

struct WorkbookLimits
{
    qint64 unpackedBytes = kWorkbookMaxUnpackedBytes;
    qint64 sharedStrings = 2'000'000;
    qint64 cells = 20'000'000;

    WorkbookLimits() = default;
    // Limits with another unpacked size.
    WorkbookLimits(qint64 maxUnpackedBytes) : unpackedBytes(maxUnpackedBytes) {}
};

class WorkbookReader
{
public:
    static constexpr qint64 kDefaultMaxUnpackedBytes = kWorkbookMaxUnpackedBytes;

    // Opens the file and reads its captions. Throws WorkbookError.
    explicit WorkbookReader(const QString &path, const WorkbookLimits &limits = {});
    ~WorkbookReader();
    WorkbookReader(const WorkbookReader &) = delete;
    WorkbookReader &operator=(const WorkbookReader &) = delete;

    const QString &path() const { return m_path; }
    QString sheetName() const;                         // "" for .csv
    const QStringList &captions() const { return m_captions; }    // the text of row 1, as written
    int columnCount() const { return int(m_captions.size()); }

    // Moves to the next row that is not empty; false after the last. Throws WorkbookError.
    bool next();
    int rowNumber() const { return m_rowNumber; }     // 1-based, as the sheet numbers it
    const QVariantList &row() const { return m_row; }  // columnCount() cells
    QVariant value(int column) const { return m_row.value(column); }

    // How far the reading has come, 0 … 1000 (for progress bars; rows are not counted ahead).
    int progressPermille() const;

    // Every remaining row at once (tests, small files).
    QList<QVariantList> readAll();

    // The pictures placed on the worksheet (.xlsx only; none for .xls and .csv), as the bytes of
    // their image files (PNG, JPEG …), in the order the sheet lists them, which is the order they
    // were placed in, not where they sit. May be called at any time. Throws WorkbookError.
    QList<QByteArray> pictures();

private:
    QString m_path;
    WorkbookLimits m_limits;
    qint64 m_cells = 0;
    std::unique_ptr<WorkbookSource> m_source;
    QStringList m_captions;
    QVariantList m_row;
    int m_rowNumber = 1;
};
