// The legacy .xls format of WorkbookReader, through FreeXL. FreeXL parses the whole file when it
// opens it; an .xls is not compressed, so the file's size is what it unpacks to.
#include "WorkbookSource.h"
#include "TextHelpers.h"
#include <QFile>
#include <QFileInfo>
#include <freexl.h>

namespace {

// Closes the FreeXL handle however the reader ends, a constructor that throws included.
struct FreeXlHandle
{
    // The FreeXL handle, null until freexl_open succeeds.
    const void *get = nullptr;
    FreeXlHandle() = default;
    FreeXlHandle(const FreeXlHandle &) = delete;
    FreeXlHandle &operator=(const FreeXlHandle &) = delete;
    ~FreeXlHandle()
    {
        if (get)
            freexl_close(get);
    }
};

class XlsSource : public WorkbookSource
{
public:
    XlsSource(const QString &path, qint64 maxUnpackedBytes) : m_path(path)
    {
        // Checked before freexl_open, which would otherwise parse the whole oversized file.
        if (QFileInfo(path).size() > maxUnpackedBytes)
            throw WorkbookError(WorkbookMessages::tooLarge(path, maxUnpackedBytes));
        const int rc = freexl_open(QFile::encodeName(path).constData(), &m_handle.get);
        if (rc != FREEXL_OK) {
            m_handle.get = nullptr;    // FreeXL has released what it opened
            // Running out of memory while parsing is reported as too large; any other failure is
            // reported as damaged.
            if (rc == FREEXL_INSUFFICIENT_MEMORY)
                throw WorkbookError(WorkbookMessages::tooLarge(path, maxUnpackedBytes));
            damaged();
        }
        unsigned int info = 0;
        if (freexl_get_info(m_handle.get, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
            throw WorkbookError(WorkbookMessages::encrypted(path));
        unsigned int sheets = 0;
        if (freexl_get_info(m_handle.get, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
            damaged();
        if (sheets == 0)
            throw WorkbookError(WorkbookMessages::emptySheet(path));
        // Sheet 0 is the first sheet; its dimensions bound every later readRow.
        if (freexl_select_active_worksheet(m_handle.get, 0) != FREEXL_OK
            || freexl_worksheet_dimensions(m_handle.get, &m_rows, &m_columns) != FREEXL_OK)
            damaged();
        const char *name = nullptr;
        // Without a name, the sheet name stays empty.
        if (freexl_get_worksheet_name(m_handle.get, 0, &name) == FREEXL_OK && name)
            m_sheetName = QString::fromUtf8(name);
    }

    QString sheetName() const override { return m_sheetName; }

    // qint64 keeps m_next * 1000 from overflowing; e.g. 250 of 1000 rows read gives 250, and a
    // sheet with no rows reports 1000 at once.
    int progressPermille() const override { return m_rows ? int(qint64(m_next) * 1000 / m_rows) : 1000; }

    bool readRow(int &rowNumber, QVariantList &cells, int maxColumns) override
    {
        // The reader's column count caps the cells fetched, so cells to the right of the last
        // caption are never asked for.
        const int columns = qMin(int(m_columns), maxColumns);
        while (m_next < m_rows) {
            const unsigned int row = m_next++;
            cells.clear();
            for (int column = 0; column < columns; ++column) {
                const QVariant value = cell(row, column);
                if (value.isValid()) {
                    // The list grows only up to the last valid cell; gaps before it stay invalid.
                    cells.resize(column + 1);
                    cells[column] = value;
                }
            }
            // Rows with no valid cell are skipped here, so one call can pass over many rows.
            if (!cells.isEmpty()) {
                // FreeXL numbers rows from 0; the sheet numbers them from 1.
                rowNumber = int(row) + 1;
                return true;
            }
        }
        return false;
    }

private:
    [[noreturn]] void damaged() const { throw WorkbookError(WorkbookMessages::damaged(m_path)); }

    QVariant cell(unsigned int row, int column) const
    {
        FreeXL_CellValue value{};
        // A cell FreeXL cannot read makes the whole file damaged rather than just that cell empty.
        if (freexl_get_cell_value(m_handle.get, row, static_cast<unsigned short>(column), &value) != FREEXL_OK)
            damaged();
        switch (value.type) {
        case FREEXL_CELL_INT:
            // Integers become double so every number reaches imports as the same type.
            return double(value.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return value.value.double_value;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            return QString::fromUtf8(value.value.text_value);
        case FREEXL_CELL_DATE:
            // FreeXL hands dates over as text, which parseDate turns into the cell's value.
            return parseDate(QString::fromLatin1(value.value.text_value));
        case FREEXL_CELL_DATETIME: {
            const QDateTime dateTime = parseDateTime(QString::fromLatin1(value.value.text_value));
            // A date-time at exactly midnight becomes a plain QDate, like whole-day dates from the
            // other formats.
            return dateTime.time() == QTime(0, 0) ? QVariant(dateTime.date()) : QVariant(dateTime);
        }
        case FREEXL_CELL_TIME:
            return parseTime(QString::fromLatin1(value.value.text_value));
        // Any other cell type, the empty type among them, gives an invalid QVariant, which is the
        // reader's empty cell.
        default:
            return {};
        }
    }

    QString m_path;
    FreeXlHandle m_handle;
    QString m_sheetName;
    unsigned int m_rows = 0;
    unsigned short m_columns = 0;
    // The 0-based FreeXL row that readRow looks at next.
    unsigned int m_next = 0;
};

} // namespace

std::unique_ptr<WorkbookSource> openXlsSource(const QString &path, qint64 maxUnpackedBytes)
{
    return std::make_unique<XlsSource>(path, maxUnpackedBytes);
}
