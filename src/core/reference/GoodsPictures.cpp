/*
 * Builds small bitmap thumbnails from stored goods pictures and copies them into GoodsInfo for
 * goods not yet converted. makeThumbnail decodes the bytes using a format hint taken from the
 * picture type, fits the image onto a white 48 x 48 canvas and encodes the result as BMP.
 * ConvertGoodsPictures reads the newest picture of each unconverted goods, builds every thumbnail,
 * then writes them all back inside one transaction.
 */
#include "GoodsPictures.h"
#include "data/Database.h"
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cmath>

namespace GoodsPictures {

QByteArray makeThumbnail(const QByteArray &bytes, int picType)
{
    QImage source;
    // The hint fails for a picture stored under the wrong type, so the second load lets Qt detect
    // the format from the bytes themselves.
    if (!source.loadFromData(bytes, picType == 2 ? "JPEG" : "BMP"))
        source.loadFromData(bytes);
    if (source.isNull())
        return {};
    constexpr int side = 48;
    QImage thumb(side, side, QImage::Format_RGB888);
    thumb.fill(Qt::white);
    const int w = source.width();
    const int h = source.height();
    QRect target;
    // Worked cases: a 30 x 20 picture fits and is drawn unscaled at (9, 14). A 200 x 100 picture
    // gives th = round(100 / 200 * 48) = 24 and the target (0, 12, 48, 24).
    if (w <= side && h <= side) {
        target = QRect((side - w) / 2, (side - h) / 2, w, h);
    } else if (w > h) {
        const int th = int(std::lround(double(h) / w * side));
        target = QRect(0, (side - th) / 2, side, th);
    } else {
        const int tw = int(std::lround(double(w) / h * side));
        target = QRect((side - tw) / 2, 0, tw, side);
    }
    {
        // The painter lives in its own block so it ends, and the drawing is complete, before the
        // image is saved below.
        QPainter painter(&thumb);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, source);
    }
    QByteArray out;
    // The thumbnail is encoded into the byte array through an in-memory buffer.
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    thumb.save(&buffer, "BMP");
    return out;
}

int ConvertGoodsPictures(Database &db)
{
    Transaction tx(db);
    // Driven by the pictures (few) rather than the goods (many), so opening a large catalogue
    // with nothing to convert costs next to nothing.
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT P.GoodsID, P.Picture, P.PicType FROM TBGoodsPicture P INNER JOIN GoodsInfo G ON G.GoodsID = P.GoodsID "
        "WHERE G.HasPic IS NULL AND P.PicID = (SELECT MAX(X.PicID) FROM TBGoodsPicture X WHERE X.GoodsID = P.GoodsID)"));
    // The query is read to its end before any UPDATE runs, so no SELECT cursor stays open while
    // GoodsInfo changes.
    struct Item { int goodsId; QByteArray thumb; };
    QList<Item> items;
    while (q.next())
        items.append({q.value(0).toInt(), makeThumbnail(q.value(1).toByteArray(), intValue(q.value(2)))});
    for (const Item &item : items)
        db.exec(QStringLiteral("UPDATE GoodsInfo SET Picture = ?, HasPic = 1 WHERE GoodsID = ?"), {item.thumb, item.goodsId});
    tx.commit();
    return int(items.size());
}
}
