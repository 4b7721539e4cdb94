/*
 * Tests how GoodsPictures turns a stored picture into a 48 x 48 BMP thumbnail, and how
 * ConvertGoodsPictures fills GoodsInfo thumbnails from TBGoodsPicture. redArea returns the
 * bounding box of the red pixels, so each test can check where the scaled picture landed inside
 * the thumbnail.
 */
#include "PictureBytes.h"
#include "TestDatabase.h"
#include "reference/GoodsPictures.h"
#include <QBuffer>
#include <QImage>

namespace {
QByteArray picture(int w, int h, const char *format)
{
    return encodedPicture(w, h, format);
}

// The rectangle of red pixels in the thumbnail.
QRect redArea(const QByteArray &thumb)
{
    const QImage image = QImage::fromData(thumb, "BMP");
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 60)
                area |= QRect(x, y, 1, 1);
    return area;
}
}

TEST(GoodsPicturesThumbnail, KeepsProportionsAndCentres)
{
    const struct { int w, h; const char *format; int type; QRect expected; } cases[] = {
        {200, 100, "BMP", 1, QRect(0, 12, 48, 24)},    // wider: full width, 24 high, centred
        {100, 200, "JPEG", 2, QRect(12, 0, 24, 48)},   // taller: full height
        {30, 20, "BMP", 1, QRect(9, 14, 30, 20)},      // smaller: unscaled in the middle
    };
    for (const auto &c : cases) {
        const QByteArray thumb = GoodsPictures::makeThumbnail(picture(c.w, c.h, c.format), c.type);
        const QImage image = QImage::fromData(thumb, "BMP");
        ASSERT_EQ(image.size(), QSize(48, 48)) << c.w << "x" << c.h;
        EXPECT_EQ(redArea(thumb), c.expected) << c.w << "x" << c.h;
    }
    // Undecodable bytes give an empty thumbnail rather than an error.
    EXPECT_TRUE(GoodsPictures::makeThumbnail(QByteArray("not a picture"), 1).isEmpty());
}

class GoodsPicturesTest : public DbTest {};

TEST_F(GoodsPicturesTest, ConvertsTheNewestPictureOnce)
{
    db().exec("INSERT INTO GoodsInfo (GoodsName) VALUES ('甲'), ('乙')");
    // Goods 1 has two pictures. The red area below matches the 200 x 100 one, the row inserted
    // second.
    db().exec("INSERT INTO TBGoodsPicture (GoodsID, PicType, Picture) VALUES (1, 1, ?), (1, 1, ?)",
              {picture(10, 10, "BMP"), picture(200, 100, "BMP")});
    EXPECT_EQ(GoodsPictures::ConvertGoodsPictures(db()), 1);
    EXPECT_EQ(redArea(db().scalar("SELECT Picture FROM GoodsInfo WHERE GoodsID = 1").toByteArray()), QRect(0, 12, 48, 24));
    EXPECT_EQ(db().scalar("SELECT HasPic FROM GoodsInfo WHERE GoodsID = 1").toInt(), 1);
    EXPECT_TRUE(db().scalar("SELECT HasPic FROM GoodsInfo WHERE GoodsID = 2").isNull());   // no picture
    // A second run converts nothing, since goods 1 already has its thumbnail and goods 2 has no
    // picture.
    EXPECT_EQ(GoodsPictures::ConvertGoodsPictures(db()), 0);
}
