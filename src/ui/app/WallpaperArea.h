#pragma once
#include <QImage>
#include <QMdiArea>

// The child-window area with a background picture placed centred, tiled, stretched or top-left.
class WallpaperArea : public QMdiArea
{
    Q_OBJECT
public:
    enum class Placement { Center = 0, Tile = 1, Stretch = 2, TopLeft = 3 };
    using QMdiArea::QMdiArea;

    void setWallpaper(const QImage &image) { m_image = image; viewport()->update(); }
    void clearWallpaper() { setWallpaper(QImage()); }
    const QImage &wallpaper() const { return m_image; }
    void setPlacement(Placement placement) { m_placement = placement; viewport()->update(); }
    Placement placement() const { return m_placement; }

    // The placement a BackGroundMode text selects: all digits naming 0..3 choose one; anything
    // else ("x", "7", empty) keeps the current one.
    static Placement placementFor(const QString &modeText, Placement current);
protected:
    void paintEvent(QPaintEvent *event) override;
private:
    QImage m_image;
    Placement m_placement = Placement::Stretch;
};
