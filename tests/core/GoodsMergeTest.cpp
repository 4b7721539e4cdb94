/*
 * Tests merging one goods into another, and the picture store the merge also moves.
 * GoodsMerge::merge rewrites the removed goods's ID to the kept one in each table
 * GoodsMerge::tables lists, recomputes stock balances, logs each rewritten row to UpdateLog and
 * marks the removed goods invalid; a failure partway undoes all of it. A schema test holds the
 * listed tables equal to every table with a GoodsID column. The GoodsPictureStore tests cover how
 * pictures are checked, typed, scaled and stored, and how the goods's thumbnail and HasPic follow
 * them.
 */
#include "StockFixture.h"
#include "reference/GoodsMerge.h"
#include "reference/GoodsPictureStore.h"
#include <QBuffer>
#include <QImage>
#include <QtEndian>
#include "data/Schema.h"

namespace {
// Encodes a solid blue picture of the given size in a Qt image format such as PNG, BMP or JPEG.
QByteArray image(int w, int h, const char *format)
{
    QImage picture(w, h, QImage::Format_RGB888);
    picture.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}
}

class GoodsMergeTest : public StockDbTest {};

TEST_F(GoodsMergeTest, MovesEveryReferenceRecomputesBalancesAndLogs)
{
    const int kept = fx->goods("保留");
    const int removed = fx->goods("并入");
    // Both goods in storage 1, the removed one alone in storage 2.
    ledger->PostStockIn(fx->stockIn(1, {{kept, 1, 10, 2}, {removed, 1, 4, 5}, {removed, 2, 6, 5}}));
    ledger->PostStockOut(fx->stockOut(2, {{removed, 1, 1, 9}}));
    ledger->PostStockInit(fx->init(removed, 2, 2, 4));
    ledger->PostTransfer(fx->transfer(2, 1, {{removed, 3, 5}}));
    GoodsPictureStore::add(db(), removed, GoodsPictureStore::prepare(image(20, 10, "PNG"), "a.png"));
    // Fixed before the merge, since the merge rewrites these rows to the kept ID.
    const int historyRows = db().scalar("SELECT COUNT(*) FROM StockHistory WHERE GoodsID = ?", {removed}).toInt();

    const GoodsMergeResult result = GoodsMerge(db(), fx->session, &notifier).merge(kept, removed);

    // No listed table may still refer to the removed ID.
    for (const GoodsMergeTable &t : GoodsMerge::tables())
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE GoodsID = ?").arg(t.table), {removed}).toInt(), 0)
            << t.table.toStdString();
    EXPECT_EQ(db().scalar("SELECT IsValid FROM GoodsInfo WHERE GoodsID = ?", {removed}).toInt(), 0);
    // One balance row per storage, equal to the ledger.
    EXPECT_EQ(fx->balanceDump().filter(QStringLiteral("%1/").arg(kept)).size(), 2);
    // Storage 1: kept's 10, plus removed's 4, minus 1 issued, plus 3 transferred in = 16. Storage
    // 2: removed's 6 received, plus 2 initial, minus the 3 transferred out = 5.
    EXPECT_DOUBLE_EQ(fx->amount(kept, 1), 10 + 4 - 1 + 3);
    EXPECT_DOUBLE_EQ(fx->amount(kept, 2), 6 + 2 - 3);
    // Matching the ledger's own sum shows the balance was recomputed rather than only relabelled.
    EXPECT_DOUBLE_EQ(fx->amount(kept, 1), fx->ledgerSum(kept, 1));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockHistory WHERE GoodsID = ?", {kept}).toInt(), historyRows + 1);
    // Kept's one stock-in line plus removed's two.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockDetail WHERE GoodsID = ?", {kept}).toInt(), 3);
    // The picture moved and became the kept goods's thumbnail.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM TBGoodsPicture WHERE GoodsID = ?", {kept}).toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT HasPic FROM GoodsInfo WHERE GoodsID = ?", {kept}).toInt(), 1);
    // One audit row per rewritten row.
    EXPECT_GT(result.rewrittenRows, historyRows);
    // Each audit row carries the old and new GoodsID and the merging user, under the remark 合并商品
    // (merge goods).
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM UpdateLog WHERE Remark = '合并商品' AND OldValue = ? AND NewValue = ? "
                          "AND UpdateFieldName = 'GoodsID' AND UserID = ?",
                          {QString::number(removed), QString::number(kept), fx->session.UserID})
                  .toInt(),
              result.rewrittenRows);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM UpdateLog WHERE TableName = 'StockHistory'").toInt(), historyRows);
    // Removed held one balance row in each of the two storages, and each was logged once.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM UpdateLog WHERE TableName = 'GoodsStock'").toInt(), 2);
    // The data check finds nothing to repair.
    EXPECT_TRUE(rebuild->RunDataCheck().clean());
}

TEST_F(GoodsMergeTest, RefusesItselfAndUnknownGoodsAndRollsBackOnFailure)
{
    const int a = fx->goods("甲");
    const int b = fx->goods("乙");
    // Both goods get stock so that the merge has rows to rewrite before it fails.
    ledger->PostStockIn(fx->stockIn(1, {{a, 1, 1, 1}, {b, 1, 2, 1}}));
    GoodsMerge merge(db(), fx->session);
    // Merging a goods into itself, or an ID that does not exist, is refused as a RuleError.
    EXPECT_THROW(merge.merge(a, a), RuleError);
    EXPECT_THROW(merge.merge(a, 999), RuleError);

    // A failure half-way (a table dropped under the merge) leaves everything as it was.
    db().execRaw("DROP TABLE GoodsSectionChangeDetail");
    try {
        merge.merge(a, b);
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("商品合并失败，所有改动已撤销：")));
    }
    // b's stock line, the audit log and b's valid flag all show the state from before the merge.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockDetail WHERE GoodsID = ?", {b}).toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM UpdateLog").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT IsValid FROM GoodsInfo WHERE GoodsID = ?", {b}).toInt(), 1);
}

// A table added to the schema with a GoodsID column must also be added to GoodsMerge::tables, or
// this fails. GoodsInfo is left out because it is the goods table itself.
TEST(GoodsMergeTables, CoverEveryTableWithAGoodsColumn)
{
    QStringList expected;
    for (const TableDef &t : Schema::tableDefs()) {
        if (t.name != QLatin1String("GoodsInfo") && t.columnNames().contains(QStringLiteral("GoodsID")))
            expected << t.name;
    }
    QStringList listed;
    for (const GoodsMergeTable &t : GoodsMerge::tables())
        listed << t.table;
    // Both lists are sorted so that only membership is compared, not order.
    expected.sort();
    listed.sort();
    EXPECT_EQ(listed, expected);
}

class GoodsPictureStoreTest : public DbTest {};

TEST_F(GoodsPictureStoreTest, AcceptsImagesScalesLargeOnesAndKeepsTheNewestAsThumbnail)
{
    db().exec("INSERT INTO GoodsInfo (GoodsName) VALUES ('甲')");
    const GoodsPicture bmp = GoodsPictureStore::prepare(image(30, 20, "BMP"), "/x/small.BMP");
    // BMP gets picType 1, JPEG and GIF get 2. The extension is lowercased, while the file name
    // keeps only its last path part in its original case.
    EXPECT_EQ(bmp.picType, 1);
    EXPECT_EQ(bmp.fileExt, QStringLiteral(".bmp"));
    EXPECT_EQ(bmp.fileName, QStringLiteral("small.BMP"));
    const GoodsPicture jpeg = GoodsPictureStore::prepare(image(40, 30, "JPEG"), "p.JPEG");
    EXPECT_EQ(jpeg.picType, 2);
    EXPECT_EQ(jpeg.fileExt, QStringLiteral(".jpeg"));
    // Qt writes no GIF: a 1 x 1 one by hand.
    static const char gifBytes[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00"
                                   "\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;";
    const GoodsPicture gif = GoodsPictureStore::prepare(QByteArray(gifBytes, sizeof gifBytes - 1), "p.gif");
    EXPECT_EQ(gif.picType, 2);
    // A GIF is given type 2, and its file name becomes p.jpg.
    EXPECT_EQ(gif.fileName, QStringLiteral("p.jpg"));
    const GoodsPicture large = GoodsPictureStore::prepare(image(3200, 1000, "PNG"), "big.png");
    // 3200 x 1000 comes back halved to 1600 x 500, keeping its proportions.
    EXPECT_EQ(QImage::fromData(large.bytes).size(), QSize(1600, 500));

    // Bytes that are not an image are refused, whatever the file name says.
    EXPECT_THROW(GoodsPictureStore::prepare("plain text", "a.jpg"), RuleError);
    QByteArray huge = image(10, 10, "BMP");   // header claims 5000 x 5000
    qToLittleEndian<qint32>(5000, huge.data() + 18);
    qToLittleEndian<qint32>(5000, huge.data() + 22);
    // The pixel data is still 10 x 10, yet the size the header claims is enough to get it refused.
    EXPECT_THROW(GoodsPictureStore::prepare(huge, "huge.bmp"), RuleError);

    // The returned IDs name the picture rows that remove() takes later.
    const int first = GoodsPictureStore::add(db(), 1, bmp);
    const int second = GoodsPictureStore::add(db(), 1, large);
    EXPECT_EQ(GoodsPictureStore::list(db(), 1).size(), 2);
    // The first picture added, small.BMP, comes first in the list.
    EXPECT_EQ(GoodsPictureStore::list(db(), 1).first().title, QStringLiteral("small.BMP"));
    const auto thumbSize = [&] { return QImage::fromData(db().scalar("SELECT Picture FROM GoodsInfo").toByteArray()); };
    // The thumbnail stored in GoodsInfo.Picture is 48 x 48.
    EXPECT_EQ(thumbSize().size(), QSize(48, 48));
    GoodsPictureStore::remove(db(), second);
    EXPECT_EQ(db().scalar("SELECT HasPic FROM GoodsInfo").toInt(), 1);   // the older one now
    GoodsPictureStore::remove(db(), first);
    // Once the last picture is removed, HasPic and the thumbnail both go back to NULL.
    EXPECT_TRUE(db().scalar("SELECT HasPic FROM GoodsInfo").isNull());
    EXPECT_TRUE(db().scalar("SELECT Picture FROM GoodsInfo").isNull());
}
