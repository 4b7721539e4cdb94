#pragma once
#include <QByteArray>

class Database;

namespace GoodsPictures {
// A 48 x 48, 24-bit BMP of the picture, proportions kept and centred; pictures smaller than
// 48 x 48 both ways are drawn unscaled. PicType 2 is read as JPEG, anything else as a bitmap
// (falling back to format detection). An unreadable picture gives an empty array.
QByteArray makeThumbnail(const QByteArray &bytes, int picType);

// Fills GoodsInfo.Picture from the newest TBGoodsPicture of every goods whose HasPic is empty.
// Returns the number of goods converted. One transaction.
int ConvertGoodsPictures(Database &db);
}
