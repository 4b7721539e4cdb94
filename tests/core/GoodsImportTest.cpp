/*
 * Runs the goods import end to end against a test database. WorkbookReader reads an xlsx, xls or
 * csv file, FieldMapping::byCaption matches its header captions to the import fields, and
 * GoodsImport::run writes goods, new units, new types and pictures under a logged-in session. A
 * bad cell raises a DbError naming its row, column and text, and the tests then check that no
 * goods, units or types were kept, so a failed import leaves the database as it was. Each test
 * starts from two goods types and one unit seeded in SetUp.
 */
#include "PictureBytes.h"
#include "TestDatabase.h"
#include "WorkbookFixtures.h"
#include "access/Session.h"
#include "data/WorkbookImportRow.h"
#include "data/WorkbookReader.h"
#include "reference/GoodsImport.h"
#include "reference/GoodsMerge.h"
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <xlsxwriter.h>

// Fixture shared by every import test: it seeds reference rows and offers helpers that either run
// an import or capture the message it failed with.
class GoodsImportTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The base SetUp may mark the test as skipped, and seeding then stops here rather than
        // touching the database.
        if (IsSkipped())
            return;
        // Type 1 (目标) is the default typeId the import helper passes, so a row with an empty 商品分类
        // lands there. 五金 exists so that a row naming it adds no type. Both types are top level,
        // with parent 0.
        db().exec("INSERT INTO GoodsType (GoodsTypeName, ParentGoodsTypeID) VALUES ('目标', 0), ('五金', 0)");
        // The one existing unit 个 has SortNum 1. Rows using 个 reuse it, and new units are numbered
        // after it: 把 gets 2 and 件 gets 3 in the row-by-row test.
        db().exec("INSERT INTO GoodsUnit (GoodsUnitName, SortNum) VALUES ('个', 1)");
    }

    // Builds the mapping from the file's own header captions, so each test's column layout decides
    // which fields are filled. typeId is the goods type given to rows that name none, and progress
    // can cancel the run.
    GoodsImportResult import(const QString &path, int typeId = 1, const ImportProgress &progress = {})
    {
        WorkbookReader reader(path);
        return GoodsImport(db(), session).run(reader, FieldMapping::byCaption(reader.captions(), GoodsImport::fields()), typeId, progress);
    }

    // Returns the DbError text of a failed import. An empty string means the import went through.
    // Any other exception type, such as RuleError, passes on to the caller.
    QString failure(const QString &path)
    {
        try {
            import(path);
        } catch (const DbError &e) {
            return e.message();
        }
        return {};
    }

    QTemporaryDir dir;
    // A logged-in session with every other field at its default. The permission check later
    // changes UserType to take the goods right away.
    Session session = [] {
        Session s;
        s.LoggedIn = true;
        return s;
    }();
};

// The fixture's third row has 单价 "12,5" (then -3, then a row without a name): every format
// stops at the same cell and writes nothing.
TEST_F(GoodsImportTest, EveryFormatRefusesTheSameCell)
{
    // The same data in three formats must give one message, so row and column numbering and number
    // parsing may not depend on the reader.
    for (const char *file : {"goods.xlsx", "goods.xls", "goods.csv"}) {
        SCOPED_TRACE(file);
        // Reads: import error, row 3 column E (unit price) "12,5" is not a number, no data was
        // imported.
        EXPECT_EQ(failure(workbookFixture(QString::fromLatin1(file))),
                  QStringLiteral("导入出错：第 3 行 E 列（单价）“12,5”不是数字。\n没有导入任何数据。"));
        // The table stays empty even though the rows before row 3 could have been written.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsInfo").toInt(), 0);
    }
}

TEST_F(GoodsImportTest, ImportsTheRowsAsTheyAreAndKeepsEmptyLimitsUnset)
{
    const QString path = dir.filePath("good.csv");
    // The header uses 单位 for the unit. The second data row is all empty. 扳手 quotes its price so
    // its thousands comma does not split the field. 长柄锤 names a type that does not exist yet.
    ASSERT_TRUE(writeFile(path, "商品名称,商品编码,单位,单价,最低库存,最高库存,商品分类,备注\n"
                                "螺丝刀,A-01,把,12.5,10,,五金,一字\n"
                                ",,,,,,,\n"
                                "扳手,A-02,个,\"1,234.5\",,,,\n"
                                "长柄锤,A-05,件,7,0,20,新分类,末行\n"));
    const GoodsImportResult result = import(path);
    EXPECT_EQ(result.goodsAdded, 3);          // the empty row is skipped
    EXPECT_EQ(result.unitsAdded, 2);          // 把, 件; 个 exists
    EXPECT_EQ(result.typesAdded, 1);          // 新分类
    // Joins unit and type so each row shows the unit name with its SortNum, the price, both
    // limits, the type name, PY and the remark, in GoodsID order.
    QSqlQuery q = db().exec("SELECT G.GoodsName, U.GoodsUnitName || '#' || COALESCE(U.SortNum, 0), G.UnitPrice, G.LowerStorage, G.TopStorage, T.GoodsTypeName, "
                            "G.PY, G.Remark FROM GoodsInfo G LEFT JOIN GoodsUnit U ON G.GoodsUnitID = U.GoodsUnitID "
                            "LEFT JOIN GoodsType T ON G.GoodsTypeID = T.GoodsTypeID ORDER BY G.GoodsID");
    QStringList rows;
    // NULL prints as "-", so an unset limit is told apart from a stored 0 such as 长柄锤's lower
    // limit.
    const auto figure = [](const QVariant &v) { return v.isNull() ? QStringLiteral("-") : QString::number(doubleValue(v)); };
    while (q.next())
        rows << QStringList{textValue(q.value(0)), textValue(q.value(1)), figure(q.value(2)), figure(q.value(3)),
                            figure(q.value(4)), textValue(q.value(5)), textValue(q.value(6)), textValue(q.value(7))}
                    .join(QLatin1Char('|'));
    // "1,234.5" is taken as 1234.5 while "12,5" is refused. PY holds the initials of each name's
    // pinyin: 螺丝刀 gives LSD, 扳手 BS and 长柄锤 CBC.
    EXPECT_EQ(rows, QStringList({
                        "螺丝刀|把#2|12.5|10|-|五金|LSD|一字",    // new units sort after the existing ones
                        "扳手|个#1|1234.5|-|-|目标|BS|",        // empty limits stay unset, the given type
                        "长柄锤|件#3|7|0|20|新分类|CBC|末行",
                    }));
}

TEST_F(GoodsImportTest, BadCellsAreRefusedWithTheirRowAndColumn)
{
    // Each case is one data row under the header 商品名称,商品编码,单价,最低库存, so column A is the name, C the
    // price and D the lower limit.
    struct Case { QByteArray row; QString expected; };
    // Covers an empty name, a negative price, the spellings 1e3 and nan refused as non-numbers, a
    // negative limit, and a limit over the bound of 10,000,000,000 shown in the message.
    const QList<Case> cases{
        {",A-04,1", QStringLiteral("第 2 行 A 列（商品名称）是空的，不能导入。")},
        {"甲,A-04,-5", QStringLiteral("第 2 行 C 列（单价）“-5”不能小于0。")},
        {"甲,A-04,1e3", QStringLiteral("第 2 行 C 列（单价）“1e3”不是数字。")},
        {"甲,A-04,nan", QStringLiteral("第 2 行 C 列（单价）“nan”不是数字。")},
        {"甲,A-04,1,-1", QStringLiteral("第 2 行 D 列（最低库存）“-1”不能小于0。")},
        {"甲,A-04,1,99999999999", QStringLiteral("第 2 行 D 列（最低库存）“99999999999”必须小于10,000,000,000。")},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case gets its own file (bad1.csv, bad2.csv, ...) so that no case reads another's
        // data.
        const QString path = dir.filePath(QStringLiteral("bad%1.csv").arg(++n));
        ASSERT_TRUE(writeFile(path, "商品名称,商品编码,单价,最低库存\n" + c.row + "\n"));
        // importFailedMessage builds the full failure text around the cell message, so only the
        // cell part differs from case to case.
        EXPECT_EQ(failure(path), importFailedMessage(c.expected));
    }
    // Not one of the six files left a goods row.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsInfo").toInt(), 0);
}

TEST_F(GoodsImportTest, CaptionsPreselectFieldsExactly)
{
    // The goods.csv fixture has both 计量单位 and 单位 headers. Matching is by exact caption, so only
    // column 3 gets the unit field, and column 2 maps to 0, meaning not imported.
    WorkbookReader reader(workbookFixture("goods.csv"));
    const FieldMapping mapping = FieldMapping::byCaption(reader.captions(), GoodsImport::fields());
    EXPECT_EQ(mapping.fieldNumber(2), 0);                           // 计量单位: not imported
    EXPECT_EQ(mapping.fieldNumber(3), GoodsImport::kUnitField);     // 单位
    EXPECT_EQ(mapping.fieldNumber(6), GoodsImport::kTypeField);
}

TEST_F(GoodsImportTest, HeaderOnlyImportsNothingAndABadRowRollsBackEverything)
{
    // A header with no data rows is not an error: the result counts zero goods and zero types.
    const QString headerOnly = dir.filePath("header.csv");
    ASSERT_TRUE(writeFile(headerOnly, "商品名称,单位\n"));
    const GoodsImportResult none = import(headerOnly);
    EXPECT_EQ(none.goodsAdded, 0);
    EXPECT_EQ(none.typesAdded, 0);

    const QString bad = dir.filePath("bad.csv");
    // Row 2 would add a new unit and a new type, and row 3's lower limit 很多 is not a number. The
    // counts below show that row 2's unit and type were rolled back along with its goods, leaving
    // the one seeded unit and the two seeded types.
    ASSERT_TRUE(writeFile(bad, "商品名称,单位,最低库存,商品分类\n甲,新单位,1,新类\n乙,个,很多,五金\n"));
    const QString message = failure(bad);
    EXPECT_TRUE(message.startsWith(QStringLiteral("导入出错"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("第 3 行 C 列"))) << message.toStdString();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsInfo").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsUnit").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsType").toInt(), 2);

    const QString tooLong = dir.filePath("long.csv");
    // A 51-digit barcode in column B is too long and is reported with its row and column.
    ASSERT_TRUE(writeFile(tooLong, "商品名称,条形码\n甲," + QByteArray(51, '9') + "\n"));
    EXPECT_TRUE(failure(tooLong).contains(QStringLiteral("第 2 行 B 列")));

    const QString damaged = dir.filePath("damaged.xlsx");
    // Keeping only the first 900 bytes of the xlsx fixture makes a file the reader cannot open.
    ASSERT_TRUE(writeFile(damaged, readFile(workbookFixture("goods.xlsx")).left(900)));
    EXPECT_FALSE(failure(damaged).isEmpty());   // refused when the reader opens it
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsInfo").toInt(), 0);

    // Cancelling through the progress callback writes nothing.
    const QString many = dir.filePath("many.csv");
    // 450 rows of one name each, imported with a callback that always returns false, which the
    // result reports as cancelled.
    QByteArray rows = "商品名称\n";
    for (int i = 0; i < 450; ++i)
        rows += "品" + QByteArray::number(i) + "\n";
    ASSERT_TRUE(writeFile(many, rows));
    EXPECT_TRUE(import(many, 1, [](qint64, qint64) { return false; }).cancelled);
    // Without the goods right the import raises RuleError, not DbError. It is therefore checked
    // with EXPECT_THROW, because failure() would let it through.
    session.UserType = 1;   // no goods right
    EXPECT_THROW(import(many), RuleError);
    // Neither the cancelled import nor the refused one left any goods.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsInfo").toInt(), 0);
}

TEST_F(GoodsImportTest, WorksheetPicturesGoToTheRowsInTheirOrder)
{
    // The workbook is built with libxlsxwriter so that pictures can be anchored at chosen cells.
    const QString path = dir.filePath("pictures.xlsx");
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(sheet, 0, 0, "商品名称", nullptr);
    worksheet_write_string(sheet, 0, 1, "图片", nullptr);
    worksheet_write_string(sheet, 1, 0, "红", nullptr);
    worksheet_write_string(sheet, 2, 0, "蓝", nullptr);
    worksheet_write_string(sheet, 3, 0, "无图", nullptr);
    const QByteArray red = encodedPicture(40, 20, "PNG", Qt::red);
    const QByteArray blue = encodedPicture(20, 40, "PNG", Qt::blue);
    // The second row's picture sits higher on the sheet, yet the order counts, not the place.
    worksheet_insert_image_buffer(sheet, 1, 1, reinterpret_cast<const unsigned char *>(red.constData()), size_t(red.size()));
    // Blue is anchored in row 0, above red, yet it must reach 蓝, the second data row, because it
    // was inserted second.
    worksheet_insert_image_buffer(sheet, 0, 2, reinterpret_cast<const unsigned char *>(blue.constData()), size_t(blue.size()));
    // Closing is what writes the file, so a failure here leaves nothing to import.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    const GoodsImportResult result = import(path);
    EXPECT_EQ(result.goodsAdded, 3);
    EXPECT_EQ(result.picturesAdded, 2);
    // Decodes the TBGoodsPicture bytes stored for the named goods. A goods without a picture gives
    // a null image.
    const auto pictureOf = [&](const char *name) {
        return QImage::fromData(db().scalar("SELECT P.Picture FROM TBGoodsPicture P, GoodsInfo G WHERE P.GoodsID = G.GoodsID "
                                            "AND G.GoodsName = ?", {QString::fromUtf8(name)}).toByteArray());
    };
    // The two sizes differ in orientation, so swapping the pictures between the rows would be
    // caught.
    EXPECT_EQ(pictureOf("红").size(), QSize(40, 20));
    EXPECT_EQ(pictureOf("蓝").size(), QSize(20, 40));
    EXPECT_TRUE(pictureOf("无图").isNull());
    // HasPic is set on just the two goods that received a picture.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsInfo WHERE HasPic = 1").toInt(), 2);
    EXPECT_FALSE(result.noPictures);

    // A .csv has no pictures to give; the rows still come in.
    const QString csv = dir.filePath("pictures.csv");
    // noPictures is set for a csv even though it has a 图片 column, and the row is still imported.
    ASSERT_TRUE(writeFile(csv, "商品名称,图片\n甲,x\n"));
    const GoodsImportResult fromCsv = import(csv);
    EXPECT_EQ(fromCsv.goodsAdded, 1);
    EXPECT_TRUE(fromCsv.noPictures);
}
