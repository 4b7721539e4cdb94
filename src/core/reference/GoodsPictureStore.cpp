/*
 * Turns picture files into TBGoodsPicture rows and keeps each goods's thumbnail in GoodsInfo in
 * step with them. prepare checks and converts the bytes in memory without touching the database.
 * add and remove write inside a transaction, then call remakeThumbnail, which clears Picture and
 * HasPic and runs GoodsPictures::ConvertGoodsPictures. list and thumbnails only read.
 */
#include "GoodsPictureStore.h"
#include "GoodsPictures.h"
#include "data/Database.h"
#include "reports/BoundSql.h"
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace GoodsPictureStore {

namespace {
QByteArray encode(const QImage &image, const char *format)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // Quality 90 applies to JPEG. If the save fails, the result is empty.
    image.save(&buffer, format, 90);
    return out;
}

// Makes the goods's thumbnail again from whatever pictures it has now.
void remakeThumbnail(Database &db, int goodsId)
{
    db.exec(QStringLiteral("UPDATE GoodsInfo SET Picture = NULL, HasPic = NULL WHERE GoodsID = ?"), {goodsId});
    GoodsPictures::ConvertGoodsPictures(db);
}
}

GoodsPicture prepare(const QByteArray &bytes, const QString &fileName)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format is taken from the content, not the file name, so a PNG named .jpg is treated as a
    // PNG.
    const QByteArray format = reader.format().toLower();
    static const QList<QByteArray> accepted{"bmp", "jpeg", "jpg", "png", "gif"};
    if (!accepted.contains(format))
        throw RuleError(QStringLiteral("该文件不是可识别的图片（只接受BMP、JPEG、PNG和GIF图片）！"));
    // The header size is checked before decoding, and the pixel count is checked again after
    // reading in case the header gave no size. qint64 keeps the product from overflowing: 5000 x
    // 4001 = 20,005,000, which is over the limit and refused.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels)
        throw RuleError(QStringLiteral("图片超过2000万像素，不能使用！"));
    const QImage image = reader.read();
    if (image.isNull())
        throw RuleError(QStringLiteral("图片文件已损坏，无法读取！"));
    if (qint64(image.width()) * image.height() > kMaxPixels)
        throw RuleError(QStringLiteral("图片超过2000万像素，不能使用！"));

    const QFileInfo info(fileName);
    GoodsPicture picture;
    picture.fileName = info.fileName();
    picture.title = info.fileName();
    const bool bitmap = format == "bmp";
    const bool jpeg = format == "jpeg" || format == "jpg";
    // BMP and JPEG within 1600 pixels are kept byte for byte. The extension follows the file:
    // "photo.JPEG" gives ".jpeg", while a ".jpe" suffix or no suffix ends up as ".jpg".
    if ((bitmap || jpeg) && qMax(image.width(), image.height()) <= kMaxSide) {
        picture.bytes = bytes;
        picture.picType = bitmap ? 1 : 2;
        picture.fileExt = bitmap ? QStringLiteral(".bmp") : QLatin1Char('.') + info.suffix().toLower();
        if (jpeg && picture.fileExt != QLatin1String(".jpg") && picture.fileExt != QLatin1String(".jpeg"))
            picture.fileExt = QStringLiteral(".jpg");
        return picture;
    }
    // Scaled, PNG and GIF pictures are kept as JPEG on a white ground (the stored types are
    // bitmap and JPEG only).
    QImage flat(image.size(), QImage::Format_RGB888);
    // Painting onto white flattens any transparency of PNG and GIF pictures, since JPEG has no
    // alpha channel.
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    if (qMax(flat.width(), flat.height()) > kMaxSide)
        flat = flat.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture.bytes = encode(flat, "JPEG");
    picture.picType = 2;
    picture.fileExt = QStringLiteral(".jpg");
    // The name gets the new ending ("logo.png" becomes "logo.jpg"), while the title keeps
    // "logo.png".
    picture.fileName = info.completeBaseName() + picture.fileExt;
    return picture;
}

int add(Database &db, int goodsId, GoodsPicture picture)
{
    Transaction tx(db);
    if (picture.title.trimmed().isEmpty())
        picture.title = picture.fileName;
    // The texts are cut to 120, 255 and 20 characters before they are bound.
    const int picId = int(db.insertReturningId(
        QStringLiteral("INSERT INTO TBGoodsPicture (GoodsID, Title, FileName, FileExt, PicType, Picture) VALUES (?, ?, ?, ?, ?, ?)"),
        QStringLiteral("PicID"),
        {goodsId, picture.title.left(120), picture.fileName.left(255), picture.fileExt.left(20), picture.picType, picture.bytes}));
    remakeThumbnail(db, goodsId);
    tx.commit();
    return picId;
}

void remove(Database &db, int picId)
{
    Transaction tx(db);
    // Read before the delete. An unknown PicID deletes nothing and leaves every thumbnail alone.
    const QVariant goods = db.scalar(QStringLiteral("SELECT GoodsID FROM TBGoodsPicture WHERE PicID = ?"), {picId});
    db.exec(QStringLiteral("DELETE FROM TBGoodsPicture WHERE PicID = ?"), {picId});
    if (goods.isValid())
        remakeThumbnail(db, intValue(goods));
    tx.commit();
}

QList<GoodsPicture> list(Database &db, int goodsId)
{
    QList<GoodsPicture> pictures;
    QSqlQuery q = db.exec(QStringLiteral("SELECT PicID, Title, FileName, FileExt, PicType, Picture FROM TBGoodsPicture "
                                         "WHERE GoodsID = ? ORDER BY PicID"),
                          {goodsId});
    while (q.next())
        pictures.append({q.value(0).toInt(), textValue(q.value(1)), textValue(q.value(2)), textValue(q.value(3)),
                         intValue(q.value(4)), q.value(5).toByteArray()});
    return pictures;
}

QHash<int, QByteArray> thumbnails(Database &db, const QList<int> &goodsIds)
{
    QHash<int, QByteArray> result;
    QVariantList params;
    const QString ids = placeholderList(goodsIds, params);
    // Only goods with HasPic = 1 are returned; goods without a thumbnail are simply absent from
    // the hash.
    QSqlQuery q = db.exec(QStringLiteral("SELECT GoodsID, Picture FROM GoodsInfo WHERE HasPic = 1 AND GoodsID IN (%1)").arg(ids),
                          params);
    while (q.next())
        result.insert(q.value(0).toInt(), q.value(1).toByteArray());
    return result;
}
}
