#include "PdfTextMap.h"
#include <QFile>
#include <QFont>
#include <QHash>
#include <QMutex>
#include <QRawFont>

namespace {

// Radicals, and the rare ideographs of extension A (㬵 U+3B35 looks like 胶): code points below the
// common ideographs that a CJK font may draw with a common ideograph's glyph.
bool isRadical(char16_t c)
{
    return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3400 && c <= 0x4DBF);
}

// Radical -> the lowest ideograph the font draws with the radical's glyph, for the radicals that
// share one (CJK radicals supplement, Kangxi radicals, extension A).
void mapByGlyph(const QRawFont &font, QHash<char16_t, char16_t> &map)
{
    QString radicals;
    for (char16_t c = 0x2E80; c <= 0x2FDF; ++c)
        radicals += QChar(c);
    for (char16_t c = 0x3400; c <= 0x4DBF; ++c)
        radicals += QChar(c);
    const QList<quint32> radicalGlyphs = font.glyphIndexesForString(radicals);
    QHash<quint32, QList<char16_t>> byGlyph;
    for (int i = 0; i < radicalGlyphs.size(); ++i) {
        if (radicalGlyphs.at(i) != 0)
            byGlyph[radicalGlyphs.at(i)].append(radicals.at(i).unicode());
    }
    QString ideographs;
    for (char16_t c = 0x4E00; c <= 0x9FFF; ++c)
        ideographs += QChar(c);
    const QList<quint32> ideographGlyphs = font.glyphIndexesForString(ideographs);
    for (int i = 0; i < ideographGlyphs.size(); ++i) {
        for (char16_t radical : byGlyph.value(ideographGlyphs.at(i))) {
            if (!map.contains(radical))
                map.insert(radical, char16_t(0x4E00 + i));
        }
    }
}

// Radical -> ideograph of one family: the ideograph the font draws with the same glyph, which is
// the form the text used (⼾ U+2F3E is drawn as 户 in a simplified Chinese font, though it
// decomposes to 戶); a Kangxi radical of a glyph of its own by its compatibility decomposition.
QHash<char16_t, char16_t> buildMap(const QString &family)
{
    QHash<char16_t, char16_t> map;
    const QRawFont font = QRawFont::fromFont(QFont(family));
    if (font.isValid())
        mapByGlyph(font, map);
    for (char16_t c = 0x2F00; c <= 0x2FDF; ++c) {
        const QString decomposed = QString(QChar(c)).normalized(QString::NormalizationForm_KC);
        if (!map.contains(c) && decomposed.size() == 1 && decomposed.at(0).unicode() != c)
            map.insert(c, decomposed.at(0).unicode());
    }
    return map;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Replaces the 4-digit code at pdf[at + 1 .. at + 4] (inside <>) when it is a radical.
bool fixCode(QByteArray &pdf, qsizetype at, const QString &family)
{
    int code = 0;
    for (int i = 1; i <= 4; ++i) {
        const int digit = hexDigit(pdf.at(at + i));
        if (digit < 0)
            return false;
        code = code * 16 + digit;
    }
    const char16_t ideograph = PdfTextMap::ideographFor(char16_t(code), family);
    if (ideograph == code)
        return false;
    const QByteArray hex = QByteArray::number(ideograph, 16).toUpper().rightJustified(4, '0');
    pdf.replace(at + 1, 4, hex);
    return true;
}

} // namespace

namespace PdfTextMap {

char16_t ideographFor(char16_t radical, const QString &family)
{
    if (!isRadical(radical))
        return radical;
    static QMutex mutex;
    static QHash<QString, QHash<char16_t, char16_t>> maps;
    const QMutexLocker lock(&mutex);
    auto found = maps.find(family);
    if (found == maps.end())
        found = maps.insert(family, buildMap(family));
    return found->value(radical, radical);
}

int fixRadicals(QByteArray &pdf, const QString &family)
{
    // Only the targets of a map are characters: "<src> <dst>" (bfchar), "<first> <last> <dst>"
    // and "<first> <last> [<dst> …]" (bfrange); the sources are glyph numbers and stay.
    int changed = 0;
    qsizetype from = 0;
    while (true) {
        const qsizetype begin = pdf.indexOf("begincmap", from);
        if (begin < 0)
            break;
        const qsizetype end = pdf.indexOf("endcmap", begin);
        if (end < 0)
            break;
        bool inRange = false, inChars = false;
        qsizetype line = begin;
        while (line < end) {
            qsizetype next = pdf.indexOf('\n', line);
            if (next < 0 || next > end)
                next = end;
            const QByteArray text = pdf.mid(line, next - line);
            if (text.contains("beginbfrange"))
                inRange = true;
            else if (text.contains("endbfrange"))
                inRange = false;
            else if (text.contains("beginbfchar"))
                inChars = true;
            else if (text.contains("endbfchar"))
                inChars = false;
            else if (inRange || inChars) {
                QList<qsizetype> codes;    // offsets of the 4-digit codes of the line
                const qsizetype bracket = text.indexOf('[');
                for (qsizetype i = 0; i + 5 < text.size(); ++i) {
                    if (text.at(i) == '<' && text.at(i + 5) == '>')
                        codes << i;
                }
                QList<qsizetype> targets;
                if (bracket >= 0) {
                    for (qsizetype at : codes)
                        if (at > bracket)
                            targets << at;
                } else if (inRange && codes.size() == 3 && text.mid(codes[0], 6) == text.mid(codes[1], 6)) {
                    targets << codes[2];    // a range of one glyph
                } else if (inChars && codes.size() == 2) {
                    targets << codes[1];
                }
                for (qsizetype at : targets)
                    changed += fixCode(pdf, line + at, family) ? 1 : 0;
            }
            line = next + 1;
        }
        from = end;
    }
    return changed;
}

QString fixRadicalsInFile(const QString &path, const QString &family)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return file.errorString();
    QByteArray pdf = file.readAll();
    if (fixRadicals(pdf, family) > 0 && (!file.seek(0) || file.write(pdf) != pdf.size() || !file.flush()))
        return file.errorString();
    return {};
}

}
