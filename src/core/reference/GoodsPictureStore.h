#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class Database;

// A picture as it is stored in TBGoodsPicture.
struct GoodsPicture
{
    int picId = 0;
    QString title;
    QString fileName;
    QString fileExt;      // lower case, with the dot
    int picType = 1;      // 1 bitmap, 2 JPEG
    QByteArray bytes;
};

// The pictures of goods items. Files are checked and converted in memory: BMP, JPEG, PNG and GIF
// are accepted, anything else or an image over 20 megapixels is refused (RuleError); a picture
// longer than 1,600 pixels on a side is scaled down and kept as JPEG. Adding or deleting makes the
// goods's thumbnail again from its newest picture.
namespace GoodsPictureStore {
inline constexpr qint64 kMaxPixels = 20'000'000;
inline constexpr int kMaxSide = 1600;

// The picture as it would be stored, from a file's bytes and name. Throws RuleError.
GoodsPicture prepare(const QByteArray &bytes, const QString &fileName);
// Stores a prepared picture (title = the file name when empty) and remakes the thumbnail.
// Returns the new PicID.
int add(Database &db, int goodsId, GoodsPicture picture);
void remove(Database &db, int picId);
// The goods's pictures, oldest first.
QList<GoodsPicture> list(Database &db, int goodsId);
// The 48 x 48 thumbnails (GoodsInfo.Picture) of the goods that have one, by GoodsID.
QHash<int, QByteArray> thumbnails(Database &db, const QList<int> &goodsIds);
}
