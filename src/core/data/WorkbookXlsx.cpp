// The .xlsx format of WorkbookReader: the package's relationships lead to the first worksheet,
// its shared strings and its styles; the worksheet is streamed through QXmlStreamReader in
// chunks, so a large sheet is never held in memory as a whole.
#include "WorkbookCells.h"
#include "WorkbookSource.h"
#include "WorkbookZip.h"
#include <QDir>
#include <QHash>
#include <QXmlStreamReader>

namespace {

constexpr int kMaxColumns = 16384;    // XFD, the last column of a sheet

// Compares the local name only, so elements under any namespace prefix match.
bool is(const QXmlStreamReader &xml, QLatin1StringView name)
{
    return xml.name() == name;
}

QString attribute(const QXmlStreamReader &xml, QLatin1StringView name)
{
    return xml.attributes().value(name).toString();
}

// Where a relationship points, from the part that holds it: "worksheets/sheet1.xml" seen from
// "xl/workbook.xml" is "xl/worksheets/sheet1.xml"; "/xl/x.xml" is absolute.
QString resolveTarget(const QString &fromPart, const QString &target)
{
    // A leading slash makes the target package-absolute. Otherwise the target is joined to the
    // source part's folder and normalised, e.g. "../media/image1.png" from
    // "xl/drawings/drawing1.xml" becomes "xl/media/image1.png". With an empty fromPart, as for the
    // package relationships, the folder is empty.
    if (target.startsWith(u'/'))
        return target.mid(1);
    const QString folder = fromPart.left(fromPart.lastIndexOf(u'/') + 1);
    return QDir::cleanPath(folder + target);
}

QString relationshipsOf(const QString &part)
{
    // The relationships part sits in a _rels folder beside its part: "xl/workbook.xml" gives
    // "xl/_rels/workbook.xml.rels", and an empty part gives "_rels/.rels".
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

struct Relationship
{
    QString id;
    QString type;      // the last segment of the type URI ("worksheet", "sharedStrings" …)
    QString target;    // resolved part name
};

// Column of a cell reference ("AB12" → 27), or -1 without letters.
int columnOf(QStringView ref)
{
    // Letters are read in base 26 with A = 1, then made 0-based: "AB12" gives 1 × 26 + 2 = 28, so
    // column 27. The first non-letter ends the scan.
    int column = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i) {
        const char16_t c = ref.at(i).toUpper().unicode();
        // A letter outside A–Z makes the whole reference unusable (-1), so readRow counts on from
        // the previous cell.
        if (c < u'A' || c > u'Z')
            return -1;
        column = column * 26 + (c - u'A' + 1);
        // Anything past XFD is clamped to 16384, one beyond the last 0-based column, so readRow
        // drops the cell instead of growing the row, and long letter runs cannot overflow.
        if (column > kMaxColumns)
            return kMaxColumns;
    }
    return i == 0 ? -1 : column - 1;
}

class XlsxSource : public WorkbookSource
{
public:
    XlsxSource(const QString &path, const WorkbookLimits &limits)
        : m_path(path), m_limits(limits), m_maxUnpackedBytes(limits.unpackedBytes), m_zip(path, limits.unpackedBytes)
    {
        // Used when the package relationships name no officeDocument part.
        QString workbookPart = QStringLiteral("xl/workbook.xml");
        for (const Relationship &rel : relationships(m_zip, QStringLiteral("_rels/.rels"), QString())) {
            if (rel.type == QLatin1String("officeDocument")) {
                workbookPart = rel.target;
                break;
            }
        }
        // A zip without the workbook part is refused as not a workbook rather than as a damaged
        // one.
        if (!m_zip.contains(workbookPart))
            throw WorkbookError(WorkbookMessages::notWorkbook(path));

        // Shared strings and styles are read whole before streaming starts, because cells refer to
        // them by index.
        const QList<Relationship> rels = relationships(m_zip, relationshipsOf(workbookPart), workbookPart);
        // firstWorksheet also sets m_date1904 and m_sheetName.
        const QString sheetPart = firstWorksheet(workbookPart, rels);
        m_sheetPart = sheetPart;
        for (const Relationship &rel : rels) {
            if (rel.type == QLatin1String("sharedStrings"))
                readSharedStrings(rel.target);
            else if (rel.type == QLatin1String("styles"))
                readStyles(rel.target);
        }
        // A workbook with no worksheet among its sheets, or whose sheet part is missing, counts as
        // an empty sheet.
        if (sheetPart.isEmpty() || !m_zip.openPart(sheetPart))
            throw WorkbookError(WorkbookMessages::emptySheet(path));
        // Primes the stream reader with the first chunk, so the first readRow has data.
        feed();
    }

    QString sheetName() const override { return m_sheetName; }

    // Through a second handle on the package, so the worksheet streams on undisturbed.
    QList<QByteArray> pictures() override
    {
        // The second handle gets the same unpacked-size limit as the main one.
        WorkbookZip zip(m_path, m_maxUnpackedBytes);
        QList<QByteArray> images;
        for (const Relationship &drawing : relationships(zip, relationshipsOf(m_sheetPart), m_sheetPart)) {
            if (drawing.type != QLatin1String("drawing"))
                continue;
            // Image relationships by Id, so that the drawing's embed references can be turned into
            // parts.
            QHash<QString, QString> imageParts;
            for (const Relationship &rel : relationships(zip, relationshipsOf(drawing.target), drawing.target)) {
                if (rel.type == QLatin1String("image"))
                    imageParts.insert(rel.id, rel.target);
            }
            QStringList order;    // the pictures' anchors in the order the drawing lists them
            // blip and its embed attribute are matched by local name, whatever the prefix. An
            // embed with no image relationship is ignored, and an image used twice is returned
            // twice.
            parsePart(zip, drawing.target, [&](QXmlStreamReader &xml) {
                if (!xml.isStartElement() || !is(xml, QLatin1StringView("blip")))
                    return;
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    if (a.name() == QLatin1String("embed") && imageParts.contains(a.value().toString()))
                        order << imageParts.value(a.value().toString());
                }
            });
            for (const QString &part : std::as_const(order))
                images << zip.readPart(part);
        }
        return images;
    }

    // Progress is the share of the worksheet part consumed so far; a part size of 0 reports 1000.
    int progressPermille() const override
    {
        return m_zip.partSize() > 0 ? int(m_zip.partRead() * 1000 / m_zip.partSize()) : 1000;
    }

    bool readRow(int &rowNumber, QVariantList &cells, int maxColumns) override
    {
        // All parsing state is local except the stream position, m_lastRow and m_cells, which
        // carry over between calls. Each call stops at the first row end that stored a cell.
        cells.clear();
        int column = -1;
        QString type;
        int style = 0;
        QString text;
        bool inValue = false;    // <v>, or <t> of an inline string outside phonetic runs
        bool inInline = false;
        int phonetic = 0;
        bool hasValue = false;
        while (nextToken()) {
            if (m_xml.isStartElement()) {
                if (is(m_xml, QLatin1StringView("row"))) {
                    const QString r = attribute(m_xml, QLatin1StringView("r"));
                    // Without an r attribute, a row follows the previous one; e.g. <row r="5">
                    // then a bare <row> gives rows 5 and 6. Row numbers below 1 mean damage.
                    m_lastRow = r.isEmpty() ? m_lastRow + 1 : r.toInt();
                    if (m_lastRow < 1)
                        damaged();
                    // Reset per row, so a first cell without r lands in column 0.
                    column = -1;
                    cells.clear();
                } else if (is(m_xml, QLatin1StringView("c"))) {
                    // Empty cells cost time too: a small file may hold millions of them.
                    if (++m_cells > m_limits.cells)
                        throw WorkbookError(WorkbookMessages::tooManyCells(m_path, m_limits.cells));
                    const int c = columnOf(attribute(m_xml, QLatin1StringView("r")));
                    // A cell without a usable reference takes the column after the previous cell.
                    column = c >= 0 ? c : column + 1;
                    type = attribute(m_xml, QLatin1StringView("t"));
                    // A missing s gives style 0.
                    style = attribute(m_xml, QLatin1StringView("s")).toInt();
                    text.clear();
                    hasValue = false;
                } else if (is(m_xml, QLatin1StringView("v"))) {
                    inValue = true;
                } else if (is(m_xml, QLatin1StringView("is"))) {
                    inInline = true;
                } else if (is(m_xml, QLatin1StringView("rPh"))) {
                    ++phonetic;
                } else if (is(m_xml, QLatin1StringView("t"))) {
                    // Shared-string cells carry their index in <v>, so a <t> outside an inline
                    // string is not read.
                    inValue = inInline && phonetic == 0;
                }
            } else if (m_xml.isCharacters()) {
                if (inValue)
                    text += m_xml.text();
            } else if (m_xml.isEndElement()) {
                if (is(m_xml, QLatin1StringView("v")) || is(m_xml, QLatin1StringView("t"))) {
                    // hasValue records that a <v> or a usable <t> was seen, even an empty one; an
                    // empty <v/> then reaches cellValue with empty text.
                    hasValue = hasValue || inValue;
                    inValue = false;
                } else if (is(m_xml, QLatin1StringView("is"))) {
                    inInline = false;
                } else if (is(m_xml, QLatin1StringView("rPh"))) {
                    --phonetic;
                } else if (is(m_xml, QLatin1StringView("c"))) {
                    // Cells without a value, beyond maxColumns or clamped by columnOf are dropped;
                    // the list grows to the highest stored column, with invalid gaps.
                    if (hasValue && column < maxColumns && column < kMaxColumns) {
                        if (cells.size() <= column)
                            cells.resize(column + 1);
                        cells[column] = cellValue(type, style, text);
                    }
                } else if (is(m_xml, QLatin1StringView("row"))) {
                    // A row whose cells were all dropped is skipped, and parsing runs on into the
                    // next row.
                    if (!cells.isEmpty()) {
                        rowNumber = m_lastRow;
                        return true;
                    }
                } else if (is(m_xml, QLatin1StringView("sheetData"))) {
                    // The end of sheetData ends the rows even if the document goes on.
                    return false;
                }
            }
        }
        return false;
    }

private:
    [[noreturn]] void damaged() const { throw WorkbookError(WorkbookMessages::damaged(m_path)); }

    // A whole XML part, token by token; damaged XML throws.
    template <typename Visit>
    void parsePart(WorkbookZip &zip, const QString &part, Visit visit)
    {
        // The whole part is read into memory; only the worksheet is streamed.
        QXmlStreamReader xml(zip.readPart(part));
        while (!xml.atEnd()) {
            // visit sees every token (start, text and end alike) and picks out what it needs.
            xml.readNext();
            visit(xml);
        }
        if (xml.hasError())
            damaged();
    }

    QList<Relationship> relationships(WorkbookZip &zip, const QString &relsPart, const QString &fromPart)
    {
        QList<Relationship> rels;
        // A missing .rels part means no relationships, not damage.
        if (!zip.contains(relsPart))
            return rels;
        parsePart(zip, relsPart, [&](QXmlStreamReader &xml) {
            if (xml.isStartElement() && is(xml, QLatin1StringView("Relationship"))) {
                const QString type = attribute(xml, QLatin1StringView("Type"));
                // The type keeps only the text after its last slash, e.g. a Type ending in
                // "/worksheet" gives "worksheet".
                rels.append({attribute(xml, QLatin1StringView("Id")), type.mid(type.lastIndexOf(u'/') + 1),
                             resolveTarget(fromPart, attribute(xml, QLatin1StringView("Target")))});
            }
        });
        return rels;
    }

    // The part of the first sheet (in tab order) that is a worksheet; notes the 1904 date system.
    QString firstWorksheet(const QString &workbookPart, const QList<Relationship> &rels)
    {
        QString found;
        parsePart(m_zip, workbookPart, [&](QXmlStreamReader &xml) {
            if (!xml.isStartElement())
                return;
            // date1904 counts as set only for "1" or "true"; cellValue uses m_date1904 later for
            // date serials.
            if (is(xml, QLatin1StringView("workbookPr"))) {
                const QString v = attribute(xml, QLatin1StringView("date1904"));
                m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (is(xml, QLatin1StringView("sheet")) && found.isEmpty()) {
                QString id;
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    // The relationship id is the namespaced id attribute; an id attribute without
                    // a namespace is not taken.
                    if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                        id = a.value().toString();
                }
                for (const Relationship &rel : rels) {
                    if (rel.id == id && rel.type == QLatin1String("worksheet")) {
                        found = rel.target;
                        m_sheetName = attribute(xml, QLatin1StringView("name"));
                    }
                }
            }
        });
        return found;
    }

    // Each si becomes one entry with its t runs joined, so rich text of several runs comes out as
    // one string; an entry's position is the index that cells give.
    void readSharedStrings(const QString &part)
    {
        QString current;
        bool inText = false;
        int phonetic = 0;
        parsePart(m_zip, part, [&](QXmlStreamReader &xml) {
            if (xml.isStartElement()) {
                if (is(xml, QLatin1StringView("si")))
                    current.clear();
                else if (is(xml, QLatin1StringView("rPh")))
                    ++phonetic;
                else if (is(xml, QLatin1StringView("t")))
                    inText = phonetic == 0;
            } else if (xml.isCharacters()) {
                if (inText)
                    current += xml.text();
            } else if (xml.isEndElement()) {
                if (is(xml, QLatin1StringView("t")))
                    inText = false;
                else if (is(xml, QLatin1StringView("rPh")))
                    --phonetic;
                else if (is(xml, QLatin1StringView("si"))) {
                    // Each entry costs memory even when empty; the unpacked size alone does not bound them.
                    if (m_shared.size() >= m_limits.sharedStrings)
                        throw WorkbookError(WorkbookMessages::tooManyStrings(m_path, m_limits.sharedStrings));
                    m_shared.append(current);
                }
            }
        });
    }

    // For every cell style (cellXfs, by position): whether its number format shows a date.
    void readStyles(const QString &part)
    {
        // Custom number format codes by id; built-in ids have no entry and reach
        // workbookIsDateFormat with an empty code.
        QHash<int, QString> codes;
        QList<int> styleFormats;
        // Only xf elements inside cellXfs are cell styles; those in other style lists are not
        // counted, so positions match the s attribute of cells.
        bool inCellXfs = false;
        parsePart(m_zip, part, [&](QXmlStreamReader &xml) {
            if (xml.isStartElement()) {
                if (is(xml, QLatin1StringView("numFmt")))
                    codes.insert(attribute(xml, QLatin1StringView("numFmtId")).toInt(),
                                 attribute(xml, QLatin1StringView("formatCode")));
                else if (is(xml, QLatin1StringView("cellXfs")))
                    inCellXfs = true;
                else if (inCellXfs && is(xml, QLatin1StringView("xf")) && styleFormats.size() < m_limits.sharedStrings)
                    styleFormats.append(attribute(xml, QLatin1StringView("numFmtId")).toInt());
            } else if (xml.isEndElement() && is(xml, QLatin1StringView("cellXfs"))) {
                inCellXfs = false;
            }
        });
        for (const int id : std::as_const(styleFormats))
            m_dateStyles.append(workbookIsDateFormat(id, codes.value(id)));
    }

    QVariant cellValue(const QString &type, int style, const QString &text) const
    {
        // For shared strings the text is an index; a non-number or an index outside m_shared means
        // damage, e.g. index 5 with 5 entries.
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = text.trimmed().toInt(&ok);
            if (!ok || index < 0 || index >= m_shared.size())
                damaged();
            return m_shared.at(index);
        }
        // Inline, formula and error texts are returned as written, empty or not.
        if (type == QLatin1String("inlineStr") || type == QLatin1String("str") || type == QLatin1String("e"))
            return text;
        // Any other type with no text is an empty cell.
        if (text.isEmpty())
            return {};
        if (type == QLatin1String("b"))
            return text.trimmed() == QLatin1String("1") || text.trimmed() == QLatin1String("true");
        if (type == QLatin1String("d")) {
            // An ISO date that does not parse stays text; a value at midnight gives a plain QDate.
            const QDateTime value = QDateTime::fromString(text.trimmed(), Qt::ISODate);
            if (!value.isValid())
                return text;
            return value.time() == QTime(0, 0) ? QVariant(value.date()) : QVariant(value);
        }
        bool ok = false;
        // Numbers and untyped cells must parse as numbers, else the file is damaged.
        const double number = text.trimmed().toDouble(&ok);
        if (!ok)
            damaged();
        // value() gives false for a style beyond m_dateStyles, so unknown styles keep plain
        // numbers; a date style whose serial does not convert also keeps the number.
        if (m_dateStyles.value(style)) {
            const QVariant date = workbookSerialToDate(number, m_date1904);
            if (date.isValid())
                return date;
        }
        return number;
    }

    // The next token of the worksheet, fed chunk by chunk; false at the end of the document.
    bool nextToken()
    {
        for (;;) {
            // The reader is fed incrementally: running out of data shows as
            // PrematureEndOfDocumentError, after which another chunk is added and reading resumes.
            m_xml.readNext();
            if (!m_xml.hasError())
                return m_xml.tokenType() != QXmlStreamReader::EndDocument;
            // Any other XML error, or running out after the whole part has been fed, means damage.
            if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || m_allFed)
                damaged();
            feed();
        }
    }

    void feed()
    {
        // Chunks of 64 KiB bound how much of the sheet is held at a time.
        QByteArray chunk(65536, Qt::Uninitialized);
        const int got = m_zip.readChunk(chunk.data(), int(chunk.size()));
        // 0 means the part is exhausted; after that, a premature end is real damage.
        if (got == 0) {
            m_allFed = true;
            return;
        }
        chunk.truncate(got);
        m_xml.addData(chunk);
    }

    QString m_path;
    WorkbookLimits m_limits;
    qint64 m_maxUnpackedBytes;
    WorkbookZip m_zip;
    QString m_sheetPart;
    QString m_sheetName;
    // Shared strings by index, filled before the first row is read.
    QStringList m_shared;
    // Per cell style index: whether its number format shows a date.
    QList<bool> m_dateStyles;
    bool m_date1904 = false;
    QXmlStreamReader m_xml;
    bool m_allFed = false;
    // The number of the last row element seen, used for rows without r.
    int m_lastRow = 0;
    // Every <c> element read so far, across all readRow calls, counted against the cell limit.
    qint64 m_cells = 0;
};

} // namespace

std::unique_ptr<WorkbookSource> openXlsxSource(const QString &path, const WorkbookLimits &limits)
{
    return std::make_unique<XlsxSource>(path, limits);
}
