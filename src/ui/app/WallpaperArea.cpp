/*
 * Maps a numeric placement setting to a Placement value. Paints the wallpaper onto the viewport
 * after the area's normal background, so the child windows are drawn over it.
 */
#include "WallpaperArea.h"
#include <QPainter>

WallpaperArea::Placement WallpaperArea::placementFor(const QString &modeText, Placement current)
{
    if (modeText.isEmpty())
        return current;
    // The digit check turns away signs and spaces that toInt could accept, so "+1" keeps the
    // current placement while "2" gives Stretch.
    for (const QChar c : modeText) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return current;
    }
    bool ok = false;
    const int mode = modeText.toInt(&ok);
    if (!ok || mode < 0 || mode > 3)
        return current;
    return static_cast<Placement>(mode);
}

void WallpaperArea::paintEvent(QPaintEvent *event)
{
    QMdiArea::paintEvent(event);
    if (m_image.isNull())
        return;
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    switch (m_placement) {
    case Placement::Center:
        // Moves the image's centre onto the viewport's centre. An image larger than the viewport
        // gets a negative origin and is cropped on every side.
        painter.drawImage(area.center() - m_image.rect().center(), m_image);
        break;
    case Placement::Tile:
        painter.drawTiledPixmap(area, QPixmap::fromImage(m_image));
        break;
    case Placement::Stretch:
        painter.drawImage(area, m_image);
        break;
    case Placement::TopLeft:
        painter.drawImage(QPoint(0, 0), m_image);
        break;
    }
}
