/*
 * Collects the pictures on the first worksheet of an .xlsx package by following its relationship
 * parts. The walk goes from the root rels to the workbook part, to the first sheet's r:id, to that
 * sheet's drawing, to the drawing's embedded picture ids, and finally to the media parts. The
 * constructor does the whole walk once and keeps only the media part names in drawing order.
 * picture() later reads the bytes on demand from the zip that stays open. A missing link at any
 * step leaves the list empty, and a file without the zip signature is never opened as a package.
 */
#include "GoodsWorkbookPictures.h"
#include "data/WorkbookReader.h"
#include "data/WorkbookZip.h"
#include <QDir>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

namespace {
// One entry of a .rels part, stored in the hash under its Id.
struct Relation
{
    QString type;      // last segment of the type URI
    QString target;    // part name inside the package
};

// "xl/worksheets/sheet1.xml" → "xl/worksheets/_rels/sheet1.xml.rels".
QString relsOf(const QString &part)
{
    // For a part at the package top there is no slash: slash is -1, the left part is empty, and
    // the result is "_rels/<name>.rels".
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

QString resolve(const QString &fromPart, const QString &target)
{
    // A target starting with '/' is relative to the package root. Otherwise it is relative to the
    // source part's folder, and cleanPath folds "..". Example: from "xl/worksheets/sheet1.xml",
    // "../drawings/drawing1.xml" becomes "xl/drawings/drawing1.xml".
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    const qsizetype slash = fromPart.lastIndexOf(QLatin1Char('/'));
    return QDir::cleanPath(fromPart.left(slash + 1) + target);
}

QHash<QString, Relation> relations(WorkbookZip &zip, const QString &fromPart)
{
    QHash<QString, Relation> result;
    // An empty fromPart asks for the package-level relations.
    const QString rels = fromPart.isEmpty() ? QStringLiteral("_rels/.rels") : relsOf(fromPart);
    QXmlStreamReader xml(zip.readPart(rels));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        // External targets point outside the package, so they are not parts and are skipped.
        if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
            continue;
        const QString type = a.value(QLatin1String("Type")).toString();
        // Only the last segment of the type URI is kept, for example "drawing", which is what
        // firstOfType compares against.
        result.insert(a.value(QLatin1String("Id")).toString(),
                      {type.mid(type.lastIndexOf(QLatin1Char('/')) + 1), resolve(fromPart, a.value(QLatin1String("Target")).toString())});
    }
    return result;
}

QString firstOfType(const QHash<QString, Relation> &rels, QLatin1StringView type)
{
    // Returns the first match in the hash's iteration order.
    for (const Relation &r : rels) {
        if (r.type == type)
            return r.target;
    }
    return {};
}

// The r:id of the first <sheet> of the workbook part.
QString firstSheetId(const QByteArray &workbook)
{
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("sheet")) {
            for (const QXmlStreamAttribute &a : xml.attributes()) {
                // The attribute is matched by its local name "id" only, without checking the
                // namespace.
                if (a.name() == QLatin1String("id"))
                    return a.value().toString();
            }
        }
    }
    return {};
}

// The r:embed ids of the pictures of a drawing, in document order.
QStringList embeddedIds(const QByteArray &drawing)
{
    QStringList ids;
    QXmlStreamReader xml(drawing);
    // picDepth counts the open pic elements, so only a blip inside a picture contributes an id.
    int picDepth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("pic"))
                ++picDepth;
            else if (picDepth > 0 && xml.name() == QLatin1String("blip")) {
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    if (a.name() == QLatin1String("embed"))
                        ids << a.value().toString();
                }
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("pic")) {
            --picDepth;
        }
    }
    return ids;
}

bool isZip(const QString &path)
{
    QFile file(path);
    // Compares the first four bytes with the zip local-file-header signature. Files such as .xls
    // or .csv fail this test.
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("PK\x03\x04", 4);
}
}

GoodsWorkbookPictures::GoodsWorkbookPictures(const QString &path, qint64 maxUnpackedBytes)
{
    if (!isZip(path))
        return;
    // The zip is kept as a member so picture() can read parts after construction.
    m_zip = std::make_unique<WorkbookZip>(path, maxUnpackedBytes);
    const QString workbook = firstOfType(relations(*m_zip, {}), QLatin1StringView("officeDocument"));
    if (workbook.isEmpty())
        return;
    const QHash<QString, Relation> workbookRels = relations(*m_zip, workbook);
    // Without a sheet id, value() returns an empty Relation, and the empty target ends the walk
    // here.
    const QString sheet = workbookRels.value(firstSheetId(m_zip->readPart(workbook))).target;
    if (sheet.isEmpty())
        return;
    const QString drawing = firstOfType(relations(*m_zip, sheet), QLatin1StringView("drawing"));
    if (drawing.isEmpty())
        return;
    const QHash<QString, Relation> drawingRels = relations(*m_zip, drawing);
    for (const QString &id : embeddedIds(m_zip->readPart(drawing))) {
        // A picture whose part is missing keeps its place, so later pictures keep their rows.
        m_parts << drawingRels.value(id).target;
    }
}

GoodsWorkbookPictures::~GoodsWorkbookPictures() = default;

QByteArray GoodsWorkbookPictures::picture(int index)
{
    // An index out of range, or a picture whose part was missing, gives empty bytes.
    if (!m_zip || index < 0 || index >= m_parts.size() || m_parts.at(index).isEmpty())
        return {};
    return m_zip->readPart(m_parts.at(index));
}
