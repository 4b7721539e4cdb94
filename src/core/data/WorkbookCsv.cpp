// The .csv format of WorkbookReader: the file is decoded once (UTF-8, UTF-16 with a byte-order
// mark, else GB18030) and split into fields as spreadsheets write them.
#include "WorkbookSource.h"
#include <QFile>
#include <QStringDecoder>
#include <iconv.h>

namespace {

// GB18030 through iconv; false when the bytes are not GB18030 either.
bool decodeGb18030(const QByteArray &bytes, QString &text)
{
    // The converter is opened on each call, and once opened it is closed on both the success and
    // the failure path.
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    QByteArray out(bytes.size() * 2 + 16, Qt::Uninitialized);    // a GB18030 character never grows beyond twice
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    // Success also needs every input byte consumed, so a truncated multi-byte sequence at the end
    // fails.
    const bool ok = iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1) && inLeft == 0;
    iconv_close(cd);
    if (!ok)
        return false;
    out.truncate(outPtr - out.data());
    text = QString::fromUtf8(out);
    return true;
}

// Holds the whole decoded file in m_text and walks it with m_pos. readRow pulls fields one at a
// time through readField, so a quoted field can carry a record across line breaks.
class CsvSource : public WorkbookSource
{
public:
    CsvSource(const QString &path, qint64 maxUnpackedBytes)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw WorkbookError(WorkbookMessages::cannotOpen(path, file.errorString()));
        // The size is checked before reading, so an oversized file is refused without being
        // loaded.
        if (file.size() > maxUnpackedBytes)
            throw WorkbookError(WorkbookMessages::tooLarge(path, maxUnpackedBytes));
        const QByteArray bytes = file.readAll();
        // A short read is reported as an open failure.
        if (bytes.size() != file.size())
            throw WorkbookError(WorkbookMessages::cannotOpen(path, file.errorString()));
        m_text = decode(path, bytes);
        const qsizetype firstLineEnd = m_text.indexOf(u'\n');
        const QStringView firstLine = QStringView(m_text).left(firstLineEnd < 0 ? m_text.size() : firstLineEnd);
        // The separator is guessed from the first line: "a\tb" gives tab, while "a,b\tc" and lines
        // without a tab keep the comma.
        if (firstLine.contains(u'\t') && !firstLine.contains(u','))
            m_separator = u'\t';
    }

    QString sheetName() const override { return {}; }

    // Progress is the share of characters consumed, in thousandths. Empty text reports complete.
    int progressPermille() const override { return m_text.isEmpty() ? 1000 : int(m_pos * 1000 / m_text.size()); }

    bool readRow(int &rowNumber, QVariantList &cells, int maxColumns) override
    {
        // Records with no non-empty field in the first maxColumns are skipped but still counted,
        // so rowNumber stays the row a spreadsheet shows.
        while (m_pos < m_text.size()) {
            ++m_record;
            cells.clear();
            bool any = false;
            int column = 0;
            bool endOfLine = false;
            while (!endOfLine) {
                const QString field = readField(endOfLine);
                // Fields past maxColumns are still read, to move past them, but are dropped. Empty
                // fields stay as invalid gaps, and cells end at the last non-empty field kept.
                if (column < maxColumns && !field.isEmpty()) {
                    cells.resize(column + 1);
                    cells[column] = field;
                    any = true;
                }
                ++column;
            }
            if (any) {
                rowNumber = m_record;
                return true;
            }
        }
        return false;
    }

private:
    static QString decode(const QString &path, const QByteArray &bytes)
    {
        // UTF-16 is only recognised by its byte-order mark: FF FE is little-endian, FE FF
        // big-endian.
        if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
            QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
            const QString text = utf16(bytes.mid(2));
            if (utf16.hasError())
                throw WorkbookError(WorkbookMessages::unknownEncoding(path));
            return text;
        }
        // The NUL test comes after the UTF-16 branch because UTF-16 text is full of zero bytes.
        // Any other file with a NUL in its first 8 KB is refused as binary.
        if (bytes.left(8192).contains('\0'))
            throw WorkbookError(WorkbookMessages::notWorkbook(path));
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        // A UTF-8 byte-order mark is dropped. Any invalid UTF-8 sequence then sends the whole body
        // to GB18030.
        const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
        QString text = utf8(body);
        if (!utf8.hasError())
            return text;
        if (!decodeGb18030(body, text))
            throw WorkbookError(WorkbookMessages::unknownEncoding(path));
        return text;
    }

    // One field from the current position; endOfLine tells whether it ended its record. A quoted
    // field may hold separators, doubled quotes and line breaks.
    QString readField(bool &endOfLine)
    {
        QString field;
        const qsizetype size = m_text.size();
        // Inside quotes a doubled quote becomes one: "a""b" reads as a"b. A quote that is never
        // closed takes the rest of the text.
        if (m_pos < size && m_text.at(m_pos) == u'"') {
            ++m_pos;
            while (m_pos < size) {
                const QChar c = m_text.at(m_pos++);
                if (c == u'"') {
                    if (m_pos < size && m_text.at(m_pos) == u'"') {
                        field += u'"';
                        ++m_pos;
                        continue;
                    }
                    break;
                }
                field += c;
            }
        }
        // Unquoted text, or what follows the closing quote, up to the separator or the line's end.
        while (m_pos < size) {
            const QChar c = m_text.at(m_pos++);
            if (c == m_separator) {
                endOfLine = false;
                return field;
            }
            if (c == u'\n') {
                endOfLine = true;
                return field;
            }
            // Carriage returns outside quotes are dropped, so CRLF lines end the same way as LF
            // lines.
            if (c != u'\r')
                field += c;
        }
        // Reaching the end of the text also ends the record.
        endOfLine = true;
        return field;
    }

    QString m_text;
    qsizetype m_pos = 0;
    QChar m_separator = u',';
    int m_record = 0;    // records read; a spreadsheet shows record n as row n
};

} // namespace

std::unique_ptr<WorkbookSource> openCsvSource(const QString &path, qint64 maxUnpackedBytes)
{
    // Open, size and encoding failures throw WorkbookError from the constructor and pass through
    // this call.
    return std::make_unique<CsvSource>(path, maxUnpackedBytes);
}
