#pragma once
#include <QColor>
#include <QIcon>

// An icon drawn from one character on a coloured rounded tile, sharp at any size; the program
// ships no picture files.
QIcon GlyphIcon(const QString &glyph, const QColor &colour);
