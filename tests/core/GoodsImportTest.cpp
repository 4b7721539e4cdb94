#include "PictureBytes.h"
#include "TestDatabase.h"
#include "WorkbookFixtures.h"
#include "access/Session.h"
#include "data/WorkbookReader.h"
#include "reference/GoodsImport.h"
#include "reference/GoodsMerge.h"
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <xlsxwriter.h>

class GoodsImportTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        db().exec("INSERT INTO GoodsType (GoodsTypeName, ParentGoodsTypeID) VALUES ('目标', 0), ('五金', 0)");
        db().exec("INSERT INTO GoodsUnit (GoodsUnitName, SortNum) VALUES ('个', 1)");
    }

    GoodsImportResult import(const QString &path, int typeId = 1, const ImportProgress &progress = {})
    {
        WorkbookReader reader(path);
        return GoodsImport(db(), session).run(reader, FieldMapping::byCaption(reader.captions(), GoodsImport::fields()), typeId, progress);
    }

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
    Session session = [] {
        Session s;
        s.LoggedIn = true;
        return s;
    }();
};

TEST_F(GoodsImportTest, SameResultFromXlsxXlsAndCsv)
{
    for (const char *file : {"goods.xlsx", "goods.xls", "goods.csv"}) {
        SCOPED_TRACE(file);
        db().exec("DELETE FROM GoodsInfo");
        db().exec("DELETE FROM GoodsUnit WHERE GoodsUnitName <> '个'");
        db().exec("DELETE FROM GoodsType WHERE GoodsTypeID > 2");
        const GoodsImportResult result = import(workbookFixture(QString::fromLatin1(file)));
        EXPECT_EQ(result.goodsAdded, 5);          // the fully empty row is skipped
        EXPECT_EQ(result.unitsAdded, 2);          // 把 once, 件; 个 exists
        EXPECT_EQ(result.typesAdded, 1);          // 新分类
        QSqlQuery q = db().exec("SELECT G.GoodsName, G.GoodCode, U.GoodsUnitName, U.SortNum, G.UnitPrice, G.LowerStorage, "
                                "T.GoodsTypeName, T.ParentGoodsTypeID, G.IsValid, G.PY, G.Remark FROM GoodsInfo G "
                                "LEFT JOIN GoodsUnit U ON G.GoodsUnitID = U.GoodsUnitID "
                                "LEFT JOIN GoodsType T ON G.GoodsTypeID = T.GoodsTypeID ORDER BY G.GoodsID");
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11")
                        .arg(textValue(q.value(0)), textValue(q.value(1)), textValue(q.value(2)),
                             q.value(3).isNull() ? QStringLiteral("-") : q.value(3).toString())
                        .arg(doubleValue(q.value(4)))
                        .arg(doubleValue(q.value(5)))
                        .arg(textValue(q.value(6)))
                        .arg(intValue(q.value(7)))
                        .arg(intValue(q.value(8)))
                        .arg(textValue(q.value(9)), textValue(q.value(10)));
        EXPECT_EQ(rows, QStringList({
                            "螺丝刀|A-01|把|2|12.5|10|五金|0|1|LSD|一字",    // new units sort last
                            "扳手|A-02|个|1|0|5|五金|0|1|BS|",          // 12,5 gives 0
                            "钳子|A-03|把|2|0|0|新分类|0|1|QZ|",         // -3 gives 0
                            "|A-04||-|100.5|0|目标|0|1||无名",           // no name, the given type
                            "长柄锤|A-05|件|3|7|2|新分类|0|1|CBC|末行",
                        }));
    }
}

TEST_F(GoodsImportTest, CaptionsPreselectFieldsExactly)
{
    WorkbookReader reader(workbookFixture("goods.csv"));
    const FieldMapping mapping = FieldMapping::byCaption(reader.captions(), GoodsImport::fields());
    EXPECT_EQ(mapping.fieldNumber(2), 0);                           // 计量单位: not imported
    EXPECT_EQ(mapping.fieldNumber(3), GoodsImport::kUnitField);     // 单位
    EXPECT_EQ(mapping.fieldNumber(6), GoodsImport::kTypeField);
    EXPECT_DOUBLE_EQ(GoodsImport::unitPrice(12.5), 12.5);
    EXPECT_DOUBLE_EQ(GoodsImport::unitPrice(-3.0), 0);
    EXPECT_DOUBLE_EQ(GoodsImport::unitPrice(QStringLiteral(" 100.50 ")), 100.5);
    EXPECT_DOUBLE_EQ(GoodsImport::unitPrice(QStringLiteral("1e3")), 0);
}

TEST_F(GoodsImportTest, HeaderOnlyImportsNothingAndABadRowRollsBackEverything)
{
    const QString headerOnly = dir.filePath("header.csv");
    ASSERT_TRUE(writeFile(headerOnly, "商品名称,单位\n"));
    const GoodsImportResult none = import(headerOnly);
    EXPECT_EQ(none.goodsAdded, 0);
    EXPECT_EQ(none.typesAdded, 0);

    const QString bad = dir.filePath("bad.csv");
    ASSERT_TRUE(writeFile(bad, "商品名称,单位,最低库存,商品分类\n甲,新单位,1,新类\n乙,个,很多,五金\n"));
    const QString message = failure(bad);
    EXPECT_TRUE(message.startsWith(QStringLiteral("导入出错"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("第 3 行 C 列"))) << message.toStdString();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsInfo").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsUnit").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsType").toInt(), 2);

    const QString tooLong = dir.filePath("long.csv");
    ASSERT_TRUE(writeFile(tooLong, "商品名称,条形码\n甲," + QByteArray(51, '9') + "\n"));
    EXPECT_TRUE(failure(tooLong).contains(QStringLiteral("第 2 行 B 列")));

    const QString damaged = dir.filePath("damaged.xlsx");
    ASSERT_TRUE(writeFile(damaged, readFile(workbookFixture("goods.xlsx")).left(900)));
    EXPECT_FALSE(failure(damaged).isEmpty());   // refused when the reader opens it
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsInfo").toInt(), 0);

    // Cancelling through the progress callback writes nothing.
    const QString many = dir.filePath("many.csv");
    QByteArray rows = "商品名称\n";
    for (int i = 0; i < 450; ++i)
        rows += "品" + QByteArray::number(i) + "\n";
    ASSERT_TRUE(writeFile(many, rows));
    EXPECT_TRUE(import(many, 1, [](qint64, qint64) { return false; }).cancelled);
    session.UserType = 1;   // no goods right
    EXPECT_THROW(import(many), RuleError);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsInfo").toInt(), 0);
}

TEST_F(GoodsImportTest, WorksheetPicturesGoToTheRowsInTheirOrder)
{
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
    worksheet_insert_image_buffer(sheet, 0, 2, reinterpret_cast<const unsigned char *>(blue.constData()), size_t(blue.size()));
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    const GoodsImportResult result = import(path);
    EXPECT_EQ(result.goodsAdded, 3);
    EXPECT_EQ(result.picturesAdded, 2);
    const auto pictureOf = [&](const char *name) {
        return QImage::fromData(db().scalar("SELECT P.Picture FROM TBGoodsPicture P, GoodsInfo G WHERE P.GoodsID = G.GoodsID "
                                            "AND G.GoodsName = ?", {QString::fromUtf8(name)}).toByteArray());
    };
    EXPECT_EQ(pictureOf("红").size(), QSize(40, 20));
    EXPECT_EQ(pictureOf("蓝").size(), QSize(20, 40));
    EXPECT_TRUE(pictureOf("无图").isNull());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsInfo WHERE HasPic = 1").toInt(), 2);
    EXPECT_FALSE(result.noPictures);

    // A .csv has no pictures to give; the rows still come in.
    const QString csv = dir.filePath("pictures.csv");
    ASSERT_TRUE(writeFile(csv, "商品名称,图片\n甲,x\n"));
    const GoodsImportResult fromCsv = import(csv);
    EXPECT_EQ(fromCsv.goodsAdded, 1);
    EXPECT_TRUE(fromCsv.noPictures);
}
