/*
 * Builds a string of uppercase initials for Chinese text by converting it to GB2312 with iconv and
 * mapping each two-byte code to a letter through a table of code ranges. toGb2312 produces the
 * bytes and EnginePinyinInitials walks them, copying single-byte characters as they are and
 * replacing each high-byte pair with its letter.
 */
#include "PinyinFallback.h"
#include <QByteArray>
#include <array>
#include <iconv.h>

namespace {

// If iconv cannot be opened, the UTF-8 bytes come back unchanged and the caller treats each byte
// as a single character.
QByteArray toGb2312(const QString &text)
{
    QByteArray in = text.toUtf8();
    iconv_t cd = iconv_open("GB2312//TRANSLIT", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return in;
    // Twice the UTF-8 length plus a few bytes is the output room; the unused tail is cut off after
    // conversion.
    QByteArray out(in.size() * 2 + 4, '\0');
    char *src = in.data();
    size_t srcLeft = size_t(in.size());
    char *dst = out.data();
    size_t dstLeft = size_t(out.size());
    while (srcLeft > 0) {
        // When a character cannot be converted, one input byte is skipped and conversion resumes,
        // so characters that cannot be converted are dropped from the output.
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) {
            // A character GB2312 lacks: skip one byte of it and go on.
            ++src;
            --srcLeft;
        }
    }
    iconv_close(cd);
    out.truncate(out.size() - qsizetype(dstLeft));
    return out;
}

struct Range { int last; char letter; };
// Sorted by last code; the lookup takes the first range whose last code is not below the code.
constexpr std::array<Range, 23> kRanges = {{
    {1636, 'A'}, {1832, 'B'}, {2077, 'C'}, {2273, 'D'}, {2301, 'E'}, {2432, 'F'}, {2593, 'G'}, {2786, 'H'},
    {3105, 'J'}, {3211, 'K'}, {3471, 'L'}, {3634, 'M'}, {3722, 'N'}, {3729, 'O'}, {3857, 'P'}, {4026, 'Q'},
    {4085, 'R'}, {4389, 'S'}, {4557, 'T'}, {4683, 'W'}, {4924, 'X'}, {5248, 'Y'}, {5589, 'Z'},
}};

}

QString EnginePinyinInitials(const QString &text)
{
    QString source = text;
    // The character is turned into the letter Y before conversion, so it passes through as a plain
    // byte and yields Y.
    source.replace(QStringLiteral("闫"), QStringLiteral("Y"));
    const QByteArray bytes = toGb2312(source);
    QString result;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int a = static_cast<unsigned char>(bytes[i]);
        const int b = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        // A byte below 160, or a byte whose follower is below 160 or missing, is copied as one
        // Latin-1 character.
        if (a < 160 || b < 160) {
            result += QLatin1Char(char(a));
            continue;
        }
        // Example: bytes 180 and 200 give 20 × 100 + 40 = 2040; the first range ending at or above
        // it ends at 2077, so C is appended.
        const int code = (a - 160) * 100 + (b - 160);
        ++i;
        // Pairs below 1601, and pairs above the last range, consume both bytes but add no letter.
        if (code < 1601)
            continue;
        for (const Range &r : kRanges) {
            if (code <= r.last) {
                result += QLatin1Char(r.letter);
                break;
            }
        }
    }
    return result;
}
