/*
 * Opens an .xlsx with minizip and reads three of its entries: sheet1, the shared strings and the
 * styles. It maps each cell's style index to a number-format code and each shared-string index to
 * its text, then collects every cell by its reference along with the sheet's merged ranges. `ok`
 * is set only when sheet1 was read and is not empty.
 */
#pragma once
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <minizip/unzip.h>

// Reads back what a test wrote into an .xlsx: the first sheet's cells with their number formats,
// and its merged ranges.
struct XlsxReadBack
{
    struct Cell
    {
        QString value;     // the text, or the number as written in the sheet
        bool isText = false;
        QString format;    // number format code ("" for general)
    };
    // One entry for each `c` element, even one with no value.
    QHash<QString, Cell> cells;    // by reference ("A1", "AB3")
    QStringList merges;
    bool ok = false;

    explicit XlsxReadBack(const QString &path)
    {
        unzFile zip = unzOpen64(QFile::encodeName(path).constData());
        // If the archive cannot be opened, `ok` stays false and `cells` stays empty.
        if (!zip)
            return;
        const QByteArray sheet = entry(zip, "xl/worksheets/sheet1.xml");
        const QStringList shared = sharedStrings(entry(zip, "xl/sharedStrings.xml"));
        const QHash<int, QString> formats = styleFormats(entry(zip, "xl/styles.xml"));
        // Each entry is copied into a `QByteArray` first, so the archive can be closed before
        // parsing.
        unzClose(zip);
        readSheet(sheet, shared, formats);
        ok = !sheet.isEmpty();
    }

    QString text(const QString &ref) const { return cells.value(ref).value; }

private:
    // Returns an empty array when the entry is missing or cannot be opened. A read error ends the
    // loop and returns what was read so far.
    static QByteArray entry(unzFile zip, const char *name)
    {
        QByteArray data;
        if (unzLocateFile(zip, name, 0) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
            return data;
        char buffer[8192];
        int got;
        while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            data.append(buffer, got);
        unzCloseCurrentFile(zip);
        return data;
    }

    // Strings are numbered by their order of `si` elements. All `t` runs inside one `si` are
    // joined, so rich text comes back as plain text.
    static QStringList sharedStrings(const QByteArray &xml)
    {
        QStringList strings;
        QXmlStreamReader reader(xml);
        QString current;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("si"))
                current.clear();
            else if (reader.isStartElement() && reader.name() == QLatin1String("t"))
                current += reader.readElementText();
            else if (reader.isEndElement() && reader.name() == QLatin1String("si"))
                strings << current;
        }
        return strings;
    }

    // Cell style index -> number format code.
    static QHash<int, QString> styleFormats(const QByteArray &xml)
    {
        // Ids 0 (general) and 49 (text) are seeded. Any other built-in id that has no `numFmt`
        // element maps to an empty code.
        QHash<int, QString> codes{{0, QString()}, {49, QStringLiteral("@")}};
        QHash<int, QString> byStyle;
        QXmlStreamReader reader(xml);
        // Only `xf` elements inside `cellXfs` are counted, because `cellStyleXfs` also holds `xf`
        // elements and would shift the indices. Counting from 0 in document order matches a cell's
        // `s` attribute.
        bool inCellXfs = false;
        int xf = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("numFmt")) {
                codes.insert(reader.attributes().value(QLatin1String("numFmtId")).toInt(),
                             reader.attributes().value(QLatin1String("formatCode")).toString());
            } else if (reader.isStartElement() && reader.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (reader.isEndElement() && reader.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            } else if (inCellXfs && reader.isStartElement() && reader.name() == QLatin1String("xf")) {
                byStyle.insert(xf++, codes.value(reader.attributes().value(QLatin1String("numFmtId")).toInt()));
            }
        }
        return byStyle;
    }

    void readSheet(const QByteArray &xml, const QStringList &shared, const QHash<int, QString> &formats)
    {
        QXmlStreamReader reader(xml);
        QString ref;
        Cell cell;
        QString type;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("c")) {
                ref = reader.attributes().value(QLatin1String("r")).toString();
                type = reader.attributes().value(QLatin1String("t")).toString();
                cell = Cell();
                // A cell without `s` reads as 0 and gets the general format.
                cell.format = formats.value(reader.attributes().value(QLatin1String("s")).toInt());
                cell.isText = type == QLatin1String("s") || type == QLatin1String("inlineStr") || type == QLatin1String("str");
            } else if (reader.isStartElement() && reader.name() == QLatin1String("v")) {
                const QString v = reader.readElementText();
                // A shared-string index out of range gives an empty text.
                cell.value = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
            } else if (reader.isStartElement() && reader.name() == QLatin1String("t")) {
                // Inline strings keep their text in `t` rather than `v`.
                cell.value += reader.readElementText();
            } else if (reader.isEndElement() && reader.name() == QLatin1String("c")) {
                cells.insert(ref, cell);
            } else if (reader.isStartElement() && reader.name() == QLatin1String("mergeCell")) {
                // Merged ranges are kept as written, for example "A1:H1".
                merges << reader.attributes().value(QLatin1String("ref")).toString();
            }
        }
    }
};
