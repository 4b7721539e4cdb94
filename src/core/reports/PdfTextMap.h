#pragma once
#include <QByteArray>
#include <QString>

// Qt's PDF writer tells viewers which character a glyph stands for by the lowest code point the
// font maps to it. The CJK fonts draw a radical and the ideograph it looks like (⽅ U+2F45 and
// 方, ⻚ U+2EDA and 页, ⼾ U+2F3E and 户; likewise some ideographs of extension A, 㬵 U+3B35 and
// 胶) with one glyph, so copied or searched text came out in radicals. This puts the ideographs
// into the character maps (ToUnicode) of a written PDF. Every code is replaced by one of the same
// length, so the file's offsets stay valid.
namespace PdfTextMap {

// The ideograph that shares its glyph with the radical in the font family, or the radical itself
// when none does (or it is no radical).
char16_t ideographFor(char16_t radical, const QString &family);

// Rewrites the character maps of a PDF held in memory; returns how many codes changed.
int fixRadicals(QByteArray &pdf, const QString &family);
// The same on a PDF file, rewritten in place; returns why it failed, or an empty text.
QString fixRadicalsInFile(const QString &path, const QString &family);

}
