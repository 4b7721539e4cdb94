/*
 * Writes a table into an xlsx workbook with libxlsxwriter, staged in a temporary file beside the
 * target. write checks the columns, reserves the StagedFile, opens a Workbook on its temporary
 * path and builds the Formats once. It then writes the optional merged title, the caption row and
 * every row through writeCell, reporting progress after each row. Only a workbook closed without
 * error is renamed over the target; on a throw or a cancel, the Workbook destructor closes the
 * workbook and the StagedFile destructor then removes the temporary file.
 */
#include "XlsxExport.h"
#include "StagedFile.h"
#include "data/DbError.h"
#include "data/TextHelpers.h"
#include <QFileInfo>
#include <QHash>
#include <xlsxwriter.h>

namespace {

constexpr double kColumnWidth = 12;
constexpr double kTitleHeight = 40;
// Applied with QString::left, so the limit counts UTF-16 units and longer texts are cut rather
// than refused.
constexpr int kMaxCellText = 32767;    // longer texts do not fit in a cell

// Owns the workbook until it is closed; an exception on the way still closes (and so frees) it.
class Workbook
{
public:
    explicit Workbook(const StagedFile &file) : m_file(file)
    {
        const QByteArray path = QFile::encodeName(file.tempPath());
        // Kept in a member so that the bytes behind options.tmpdir outlive this constructor; the
        // library's scratch files then go in the target's folder.
        m_tmpDir = QFile::encodeName(QFileInfo(file.tempPath()).absolutePath());
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;    // rows go to disk as they are written
        options.tmpdir = m_tmpDir.data();
        // Zip64 lets the archive pass the size limits of plain zip for very large exports.
        options.use_zip64 = LXW_TRUE;
        m_book = workbook_new_opt(path.constData(), &options);
        if (!m_book)
            throw DbError(file.writeError(QStringLiteral("无法创建工作簿")));
    }
    // m_book is still set here only when close() was not reached, as after a throw or a cancel;
    // the workbook is then closed into the temporary file, which the StagedFile destructor removes
    // afterwards.
    ~Workbook()
    {
        if (m_book)
            workbook_close(m_book);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    lxw_workbook *get() const { return m_book; }
    void check(lxw_error error) const
    {
        if (error != LXW_NO_ERROR)
            throw DbError(m_file.writeError(QString::fromUtf8(lxw_strerror(error))));
    }
    // m_book is cleared before check() may throw, so a failed close is not attempted a second time
    // by the destructor.
    void close()
    {
        const lxw_error error = workbook_close(m_book);
        m_book = nullptr;
        check(error);
    }

private:
    const StagedFile &m_file;
    QByteArray m_tmpDir;
    lxw_workbook *m_book = nullptr;
};

// The formats of one workbook, all in 宋体 10.
struct Formats
{
    lxw_format *title;
    lxw_format *header;
    lxw_format *text;
    lxw_format *general;
    lxw_format *date;
    lxw_format *dateTime;
    // One number format is made for each distinct decimal count and shared by every column that
    // needs it; for example, columns needing 2, 4 and 2 places make two formats and numberByColumn
    // holds [f2, f4, f2]. A negative count gives the general format.
    QList<lxw_format *> numberByColumn;    // the general format where the name asks for none

    Formats(lxw_workbook *book, const QList<ExportColumn> &columns, const DecimalSettings &decimals)
    {
        const auto make = [book](const char *numberFormat) {
            lxw_format *format = workbook_add_format(book);
            format_set_font_name(format, "宋体");
            format_set_font_size(format, 10);
            if (numberFormat)
                format_set_num_format(format, numberFormat);
            return format;
        };
        title = make(nullptr);
        format_set_align(title, LXW_ALIGN_VERTICAL_CENTER);
        header = make(nullptr);
        format_set_align(header, LXW_ALIGN_CENTER);
        format_set_align(header, LXW_ALIGN_VERTICAL_CENTER);
        // "@" is the spreadsheet's text format, so strings keep their text form when the cell is
        // edited.
        text = make("@");
        general = make(nullptr);
        date = make("yyyy-mm-dd");
        dateTime = make("yyyy-mm-dd hh:mm:ss");
        QHash<int, lxw_format *> byDecimals;
        for (const ExportColumn &column : columns) {
            const int places = decimalsFor(exportFormat(column), decimals);
            if (places < 0) {
                numberByColumn << general;
                continue;
            }
            if (!byDecimals.contains(places))
                byDecimals.insert(places, make(ExcelNumberFormat(places).toUtf8().constData()));
            numberByColumn << byDecimals.value(places);
        }
    }
};

lxw_datetime toExcel(const QDateTime &value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    // Milliseconds are kept as a fraction of the second; for example, a time of 10:05:07.250 gives
    // 7.25 seconds.
    return lxw_datetime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

bool isNumber(const QVariant &value)
{
    // Bool counts as a number, so true and false go out as 1 and 0 in the column's number format.
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

lxw_error writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const QVariant &value, const Formats &formats)
{
    // A null value leaves the cell empty rather than writing 0 or an empty text.
    if (value.isNull())
        return LXW_NO_ERROR;
    // numberByColumn is indexed by the sheet column, which equals the export column index because
    // writing starts at column 0.
    if (isNumber(value))
        return worksheet_write_number(sheet, row, col, value.toDouble(), formats.numberByColumn.at(col));
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        lxw_datetime cell = toExcel(dt);
        // A date, or a date-time at exactly midnight, gets the date-only format; every other
        // date-time also shows its time.
        const bool dateOnly = dt.time() == QTime(0, 0);
        return worksheet_write_datetime(sheet, row, col, &cell, dateOnly ? formats.date : formats.dateTime);
    }
    const QByteArray text = value.toString().left(kMaxCellText).toUtf8();
    return worksheet_write_string(sheet, row, col, text.constData(), formats.text);
}

} // namespace

ExportResult XlsxExport::write(const QString &path, const QList<ExportColumn> &columns, RowSource &rows,
                               const ExportOptions &options, const ExportProgress &progress)
{
    const QList<int> fields = exportFieldIndexes(columns, rows);
    // Checked before the StagedFile is reserved, so a table that is too wide leaves no temporary
    // file.
    if (columns.size() > LXW_COL_MAX)
        throw DbError(QStringLiteral("导出的列数超过了Excel工作表的上限"));

    StagedFile file(path);
    Workbook book(file);
    lxw_worksheet *sheet = workbook_add_worksheet(book.get(), nullptr);
    const Formats formats(book.get(), columns, options.decimals);
    // exportFieldIndexes has already refused an empty column list, so lastCol is at least 0.
    const lxw_col_t lastCol = lxw_col_t(columns.size() - 1);
    book.check(worksheet_set_column(sheet, 0, lastCol, kColumnWidth, nullptr));

    lxw_row_t row = 0;
    if (!options.title.isEmpty()) {
        const QByteArray title = options.title.left(kMaxCellText).toUtf8();
        book.check(worksheet_set_row(sheet, 0, kTitleHeight, nullptr));
        // A merge needs at least two cells; with a single column, the title is written into the
        // first cell alone.
        if (lastCol > 0)
            book.check(worksheet_merge_range(sheet, 0, 0, 0, lastCol, title.constData(), formats.title));
        else
            book.check(worksheet_write_string(sheet, 0, 0, title.constData(), formats.title));
        ++row;
    }
    for (lxw_col_t col = 0; col <= lastCol; ++col) {
        const QByteArray caption = columns.at(col).caption.toUtf8();
        book.check(worksheet_write_string(sheet, row, col, caption.constData(), formats.header));
    }
    ++row;

    const qint64 total = rows.rowCountHint();
    qint64 done = 0;
    while (rows.next()) {
        // Checked before the row is written, so the index stays inside the sheet; the title and
        // header rows count toward the limit.
        if (row >= LXW_ROW_MAX)
            throw DbError(QStringLiteral("导出的行数超过了Excel工作表的上限(%1行)").arg(LXW_ROW_MAX));
        for (lxw_col_t col = 0; col <= lastCol; ++col)
            book.check(writeCell(sheet, row, col, rows.value(fields.at(col)), formats));
        ++row;
        ++done;
        // total may be -1 when the source cannot tell its size; a false answer abandons the
        // workbook without committing.
        if (progress && !progress(done, total))
            return ExportResult::Cancelled;    // the workbook closes into the temporary file, which goes
    }
    // The workbook's contents reach the temporary file only when it is closed, so close() must
    // succeed before commit() renames the file.
    book.close();
    file.commit();
    return ExportResult::Written;
}
