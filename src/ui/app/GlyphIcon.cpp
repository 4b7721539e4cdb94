/*
 * Draws one character on a gradient rounded tile at five sizes and bundles the pixmaps into one
 * QIcon, which picks the closest size.
 */
#include "GlyphIcon.h"
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

QIcon GlyphIcon(const QString &glyph, const QColor &colour)
{
    QIcon icon;
    for (const int size : {16, 20, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(0, 0, 0, size);
        fill.setColorAt(0, colour.lighter(135));
        fill.setColorAt(1, colour);
        p.setBrush(fill);
        p.setPen(colour.darker(130));
        const qreal radius = size / 5.0;
        p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), radius, radius);
        QFont font;
        // Five eighths of the tile, in integer pixels: 10 at 16, 20 at 32, 30 at 48.
        font.setPixelSize(size * 5 / 8);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
