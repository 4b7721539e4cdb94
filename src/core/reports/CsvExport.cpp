/*
 * Exports rows as CSV through a staged file. CsvFile opens the staged temp path, writes the
 * byte-order mark, then escapes and writes each line, turning every write or flush failure into a
 * DbError. CsvExport::write resolves the field indexes and decimals for each column, writes the
 * optional title line, the captions and the rows, and commits the staged file only after every row
 * is written and the file is closed.
 */
#include "CsvExport.h"
#include "StagedFile.h"
#include "data/DbError.h"
#include "data/TextHelpers.h"
#include <QFile>
#include <QRegularExpression>

namespace {

// A text a spreadsheet would run as a formula (= + - @, or a leading tab or carriage return)
// gets a leading quote; plain numbers such as -5 stay numbers.
QString inertText(const QString &text)
{
    // Strings such as "-5" or "+3.25" match this pattern and are kept as they are, while "-5e3" or
    // "=SUM(A1)" get the leading quote.
    static const QRegularExpression number(QStringLiteral("^[-+]?\\d+(\\.\\d+)?$"));
    if (text.isEmpty() || !QStringView(u"=+-@\t\r").contains(text.front()) || number.match(text).hasMatch())
        return text;
    return QLatin1Char('\'') + text;
}

QString csvField(const QString &text)
{
    // Quoting is needed for commas, quotes, line breaks and edge spaces; inner quotes are doubled,
    // so a"b is written as "a""b".
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
                       || text.contains(QLatin1Char('\r')) || text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '));
    if (!quote)
        return text;
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

class CsvFile
{
public:
    explicit CsvFile(const StagedFile &staged) : m_staged(staged), m_file(staged.tempPath())
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw DbError(m_staged.writeError(m_file.errorString()));
        // The byte-order mark is written before any line, so it comes first even in a file that
        // holds only captions.
        writeBytes(QByteArrayLiteral("\xEF\xBB\xBF"));
    }
    void writeLine(const QStringList &fields)
    {
        QStringList cells;
        for (const QString &field : fields)
            cells << csvField(inertText(field));
        writeBytes((cells.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8());
    }
    void close()
    {
        // A failed flush is reported through the staged file's message, just like a short write.
        if (!m_file.flush())
            throw DbError(m_staged.writeError(m_file.errorString()));
        m_file.close();
    }
private:
    void writeBytes(const QByteArray &bytes)
    {
        if (m_file.write(bytes) != bytes.size())
            throw DbError(m_staged.writeError(m_file.errorString()));
    }
    const StagedFile &m_staged;
    QFile m_file;
};

} // namespace

ExportResult CsvExport::write(const QString &path, const QList<ExportColumn> &columns, RowSource &rows,
                              const ExportOptions &options, const ExportProgress &progress)
{
    // fields, decimals and captions are all indexed by column position, so cell i takes the value
    // at fields[i] with decimals[i].
    const QList<int> fields = exportFieldIndexes(columns, rows);
    QList<int> decimals;
    QStringList captions;
    for (const ExportColumn &column : columns) {
        decimals << decimalsFor(exportFormat(column), options.decimals);
        captions << column.caption;
    }

    StagedFile staged(path);
    CsvFile csv(staged);
    if (!options.title.isEmpty())
        csv.writeLine({options.title});
    csv.writeLine(captions);
    const qint64 total = rows.rowCountHint();
    qint64 done = 0;
    while (rows.next()) {
        QStringList cells;
        for (int i = 0; i < fields.size(); ++i)
            cells << plainText(rows.value(fields.at(i)), decimals.at(i));
        csv.writeLine(cells);
        ++done;
        // When the callback returns false, the function returns before close and commit, so the
        // staged file is never committed for a cancelled export.
        if (progress && !progress(done, total))
            return ExportResult::Cancelled;
    }
    csv.close();
    staged.commit();
    return ExportResult::Written;
}
