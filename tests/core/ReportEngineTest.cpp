/*
 * Checks the report engine: ReportLayoutJson round trips and the errors it raises on unreadable
 * documents, value and page-number formatting in ReportDocument, paging with progress and cancel,
 * rendering against golden images, PDF output, and ReportLayoutStore. The store keeps layouts per
 * report pair with one default mark per pair. everyKindLayout adds group bands with a picture, a
 * line, a box and a Chinese-money sum to a tabular layout. fixtureRows and fixedOptions supply
 * fixed data, a fixed print time and fixed texts, so the output can be compared run to run.
 */
#include "FileSizeLimit.h"
#include "GoldenImage.h"
#include "TestDatabase.h"
#include "reference/ClassifierGuard.h"
#include "reports/BuiltinLayouts.h"
#include "reports/ReportDocument.h"
#include "reports/ReportLayoutStore.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

namespace {

// The group header goes in at index 2 and the footer at 4, so they wrap the band that was at index
// 2 before the insert. The fields are set so the JSON round trip covers them all.
ReportLayout everyKindLayout()
{
    ReportLayout layout = TabularLayout(QStringLiteral("测试报表"),
                                        {{"RecID", "序号", 12}, {"GoodsName", "商品名称", 60}, {"Amount", "数量", 25, true},
                                         {"TotalPrice", "金额", 30, true}},
                                        QPageLayout::Landscape);
    // A 4×4 red image is encoded as PNG in memory and used as the picture item's bytes.
    QImage pixel(4, 4, QImage::Format_RGB32);
    pixel.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixel.save(&buffer, "PNG");
    // Both group bands break on GoodsTypeName, with a height of 6.
    ReportBand group{BandKind::GroupHeader, 6, QStringLiteral("GoodsTypeName"), {}};
    ReportItem picture;
    picture.kind = ItemKind::Picture;
    picture.rect = QRectF(0, 0, 5, 5);
    picture.picture = png;
    ReportItem line;
    line.kind = ItemKind::Line;
    line.rect = QRectF(0, 5.5, 100, 0);
    line.lineWidth = 0.5;
    ReportItem money;
    money.kind = ItemKind::MoneyChinese;
    money.field = QStringLiteral("TotalPrice");
    money.aggregate = Aggregate::Sum;
    money.rect = QRectF(2, 0.5, 106, 5);
    money.italic = true;
    money.decimals = 3;
    ReportItem key;
    key.kind = ItemKind::Field;
    key.field = QStringLiteral("GoodsTypeName");
    key.rect = QRectF(7, 0, 40, 5);
    key.bold = true;
    group.items << picture << line << key;
    ReportBand footer{BandKind::GroupFooter, 6, QStringLiteral("GoodsTypeName"), {}};
    ReportItem box;
    box.kind = ItemKind::Box;
    box.rect = QRectF(0, 0.5, 110, 5);
    footer.items << box << money;
    layout.bands.insert(2, group);
    layout.bands.insert(4, footer);
    return layout;
}

// 130 sales lines in three goods types.
ListRowSource fixtureRows()
{
    QList<QVariantList> rows;
    // i / 50 is integer division: rows 1–49 fall in 类别0, 50–99 in 类别1 and 100–130 in 类别2, giving
    // three groups. For i = 2, Amount is 3 and TotalPrice is 37.035.
    for (int i = 1; i <= 130; ++i) {
        rows << QVariantList{i, QStringLiteral("类别%1").arg(i / 50), QStringLiteral("螺丝钉 M%1×20").arg(i),
                             i * 1.5, i * 1.5 * 12.345};
    }
    return ListRowSource({"RecID", "GoodsTypeName", "GoodsName", "Amount", "TotalPrice"}, rows);
}

ReportRunOptions fixedOptions()
{
    ReportRunOptions options;
    options.printTime = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    options.labelTexts.insert(kSubTitleLabel, QStringLiteral("2026-01-01至2026-01-31"));
    options.params.insert(QStringLiteral("corpname"), QStringLiteral("测试公司"));
    return options;
}

} // namespace

TEST(ReportLayoutJson, RoundTripKeepsEveryItemAndSetting)
{
    ReportLayout layout = everyKindLayout();
    layout.pageSize = QPageSize::A5;
    layout.margins = QMarginsF(12, 8, 12.5, 8);
    // Reading back must give an equal layout, and writing that again must give the same bytes, so
    // the output is stable.
    const QByteArray document = ReportLayoutJson::write(layout);
    const ReportLayout back = ReportLayoutJson::read(document, QStringLiteral("x"));
    EXPECT_EQ(back, layout);
    EXPECT_EQ(ReportLayoutJson::write(back), document);
}

TEST(ReportLayoutJson, UnreadableDocumentsNameTheLayoutAndSayWhy)
{
    const QByteArray good = ReportLayoutJson::write(everyKindLayout());
    // Each broken case edits the good document as text, so it relies on the writer producing these
    // exact spellings.
    QByteArray newer = good;
    newer.replace("\"version\": 1", "\"version\": 7");
    QByteArray foreign = good;
    foreign.replace("tessary-report", "other-report");
    QByteArray unknownKind = good;
    unknownKind.replace("\"moneyChinese\"", "\"script\"");
    QByteArray customPaper = good;    // a paper without a size
    customPaper.replace("\"A4\"", "\"Custom\"");
    ReportLayout cramped = everyKindLayout();    // margins wider than the paper
    cramped.pageSize = QPageSize::A6;
    cramped.margins = QMarginsF(80, 10, 80, 10);
    // Each message must name the layout as well as contain the reason.
    const struct { QByteArray document; const char *why; } cases[] = {
        {"", "为空"},
        {good.left(good.size() / 2), "已损坏"},
        {"<xml/>", "已损坏"},
        {newer, "较新版本"},
        {foreign, "不是本程序的报表格式"},
        {unknownKind, "script"},
        {customPaper, "Custom"},
        {ReportLayoutJson::write(cramped), "页边距"},
    };
    for (const auto &c : cases) {
        try {
            ReportLayoutJson::read(c.document, QStringLiteral("发货单甲"));
            // ADD_FAILURE lets the loop go on to the remaining cases.
            ADD_FAILURE() << "accepted: " << c.why;
        } catch (const ReportLayoutError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("发货单甲"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.why))) << e.message().toStdString();
        }
    }
}

TEST(ReportDocument, FormatsFieldsByNameAndDecimals)
{
    DecimalSettings d;
    d.amount = 3;
    d.price = 1;
    d.money = 4;
    // -1 leaves the choice to the field name: TotalPrice takes the money setting of 4 decimals,
    // with thousands separators.
    EXPECT_EQ(ReportDocument::formatValue("TotalPrice", 1234.5, -1, d), "1,234.5000");
    EXPECT_EQ(ReportDocument::formatValue("UnitPrice", 2.25, 3, d), "2.3");    // the name wins
    EXPECT_EQ(ReportDocument::formatValue("StockAmount", 2, -1, d), "2.000");
    EXPECT_EQ(ReportDocument::formatValue("TotalMoney", 7.5, 2, d), "7.50");   // keeps the layout's format
    EXPECT_EQ(ReportDocument::formatValue("GoodsName", QString("螺母"), -1, d), "螺母");
    // A null value is shown as an empty string.
    EXPECT_EQ(ReportDocument::formatValue("Amount", QVariant(), -1, d), "");
}

TEST(ReportDocument, PageNumbersFillTheirPlacesByNumber)
{
    // An empty pattern gives the default text, %1 is the page number and %2 the page count, in
    // whatever order they appear.
    const struct { const char *pattern, *text; } cases[] = {
        {"", "第2页 共3页"}, {"共 %2 页", "共 3 页"}, {"第 %1 页", "第 2 页"}, {"%2/%1", "3/2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReportDocument::pageNumberText(QString::fromUtf8(c.pattern), 2, 3), QString::fromUtf8(c.text)) << c.pattern;
}

TEST(ReportDocument, PagesRowsGroupsAndTotals)
{
    ListRowSource rows = fixtureRows();
    ReportRunOptions options = fixedOptions();
    // The hidden field is given in lower case.
    options.hiddenFields.insert(QStringLiteral("goodsname"));
    int calls = 0;
    // The callback counts progress calls and always returns true, so the build runs to the end.
    const auto doc = ReportDocument::build(everyKindLayout(), rows, options, [&](qint64, qint64) { ++calls; return true; });
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->rowCount(), 130);
    EXPECT_EQ(doc->pageCount(), 5);    // 130 rows of 6 mm, three groups, on A4 landscape
    EXPECT_EQ(calls, 0);    // fewer rows than one progress step

    // Told to stop, the run gives nothing.
    QList<QVariantList> many;
    for (int i = 0; i < 1000; ++i)
        many << QVariantList{i, QString("类"), QString("品"), 1.0, 1.0};
    ListRowSource big({"RecID", "GoodsTypeName", "GoodsName", "Amount", "TotalPrice"}, many);
    int asked = 0;
    // The first call returns true and the second false. build then returns nothing, and asked is
    // 2, so no call is made after the false one.
    EXPECT_FALSE(ReportDocument::build(everyKindLayout(), big, options, [&](qint64, qint64) { return ++asked < 2; }));
    EXPECT_EQ(asked, 2);
}

// A remark too long for its row shows whole lines cut with "…": the text no longer runs through
// the row's top and bottom edges as a centred block cut by the box.
TEST(ReportDocument, TextTooLongForItsBoxKeepsWholeLines)
{
    // The test is skipped when the report font is not available.
    if (!Golden::requireReportFont())
        return;
    ReportLayout layout;
    layout.bands = {ReportBand{BandKind::Detail, 7, {}, {layoutItem(ItemKind::Field, {0, 0, 40, 7}, "Remark", 9)}}};
    ListRowSource rows({"Remark"}, {{QString(60, QChar(0x957F))}});    // 长长长…
    const auto doc = ReportDocument::build(layout, rows, fixedOptions());
    ASSERT_TRUE(doc);
    // px converts millimetres to pixels at 150 dpi, about 5.9 per mm.
    const double dpi = 150, px = dpi / 25.4;
    const QImage page = doc->pageImage(0, dpi).convertToFormat(QImage::Format_Grayscale8);
    // Counts dark pixels (gray below 128) across the field's 40 mm width, between two heights
    // measured from the top margin.
    const auto inkInRows = [&](double fromMm, double toMm) {
        int ink = 0;
        for (int y = qRound((layout.margins.top() + fromMm) * px); y < qRound((layout.margins.top() + toMm) * px); ++y)
            for (int x = qRound(layout.margins.left() * px); x < qRound((layout.margins.left() + 40) * px); ++x)
                ink += qGray(page.pixel(x, y)) < 128;
        return ink;
    };
    // Ink in the middle and none within 0.6 mm of either edge means the lines are drawn whole
    // inside the row.
    EXPECT_GT(inkInRows(1.5, 5.5), 0);
    EXPECT_EQ(inkInRows(0, 0.6), 0);
    EXPECT_EQ(inkInRows(6.4, 7), 0);
}

TEST(ReportDocument, GoldenPagesOfAMultiPageReport)
{
    if (!Golden::requireReportFont())
        return;
    ListRowSource rows = fixtureRows();
    const auto doc = ReportDocument::build(everyKindLayout(), rows, fixedOptions());
    ASSERT_TRUE(doc);
    // Compares the first and last pages with stored golden images.
    Golden::expectPagesMatch(*doc, {{0, "multipage-first"}, {doc->pageCount() - 1, "multipage-last"}});
}

TEST(ReportDocument, WritesAPdfWithEveryPage)
{
    ListRowSource rows = fixtureRows();
    const auto doc = ReportDocument::build(everyKindLayout(), rows, fixedOptions());
    ASSERT_TRUE(doc);
    QTemporaryDir dir;
    const QString path = dir.filePath("r.pdf");
    ASSERT_TRUE(doc->writePdf(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // Each page object is counted with the whitespace that follows it, so "/Type /Pages" is not
    // counted as a page.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), doc->pageCount());
    // Stopped half-way: no file.
    const QString stopped = dir.filePath("stopped.pdf");
    // The callback turns false once two pages are done; writePdf returns false and leaves no file.
    EXPECT_FALSE(doc->writePdf(stopped, [](qint64 done, qint64) { return done < 2; }));
    EXPECT_FALSE(QFile::exists(stopped));
    // The disk fills up on the way: an error, and neither the file nor its temporary stays.
    {
        // The size limit holds only inside this block, and the write is expected to throw DbError.
        const FileSizeLimit full(16 * 1024);
        EXPECT_THROW(doc->writePdf(dir.filePath("full.pdf")), DbError);
    }
    // Hidden files are listed too, so a leftover temporary file would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"r.pdf"});
}

class ReportLayoutStoreTest : public DbTest
{
protected:
    // Builds a one-column layout whose title identifies it in the checks below.
    ReportLayout named(const QString &title)
    {
        ReportLayout layout = TabularLayout(title, {{"GoodsName", "商品名称", 50}});
        return layout;
    }
};

TEST_F(ReportLayoutStoreTest, DefaultMarkMovesInOneStepAndStaysInItsPair)
{
    ReportLayoutStore store(db());
    // Two pairs, so the checks can show that a default mark in one pair leaves the other alone.
    const ReportPair daily{9, 1}, detail{9, 4};
    const ReportLayout builtin = named("内置");
    // With nothing stored and id 0, choose returns the built-in layout.
    EXPECT_EQ(store.choose(daily, 0, builtin), builtin);

    const int first = store.add(daily, named("一"));
    const int second = store.add(daily, named("二"));
    const int other = store.add(detail, named("其他"));
    store.setDefault(other);
    store.setDefault(first);
    EXPECT_EQ(store.choose(daily, 0, builtin).title, "一");
    // Making second the default clears first's mark, so the daily list reads false, true.
    store.setDefault(second);
    QList<bool> marks;
    for (const StoredLayout &row : store.list(daily))
        marks << row.isDefault;
    EXPECT_EQ(marks, (QList<bool>{false, true}));
    EXPECT_EQ(store.choose(daily, 0, builtin).title, "二");
    // An explicit id wins over the default mark.
    EXPECT_EQ(store.choose(daily, first, builtin).title, "一");    // a layout picked by id
    EXPECT_TRUE(store.find(other)->isDefault);
    // Only the daily pair loses its mark; other stays default.
    store.clearDefault(daily);
    EXPECT_EQ(store.choose(daily, 0, builtin), builtin);
    EXPECT_TRUE(store.find(other)->isDefault);
    store.setDefault(second);

    // The name is stored trimmed, and an add date is expected to be set.
    store.saveDetails(second, QStringLiteral(" 日报A "), QStringLiteral("备注"), 12);
    const StoredLayout row = *store.find(second);
    EXPECT_EQ(row.name, "日报A");
    EXPECT_EQ(row.printRowCount, 12);
    EXPECT_TRUE(row.addDate.isValid());
    // Removing the default layout brings back the built-in one, and marking the removed id throws.
    store.remove(second);
    EXPECT_EQ(store.choose(daily, 0, builtin), builtin);
    EXPECT_THROW(store.setDefault(second), DbError);
}

// Over-long texts fail the same clear way on both engines, and the stored details stay.
TEST_F(ReportLayoutStoreTest, OverlongNameOrRemarkIsRefusedAndNothingChanges)
{
    ReportLayoutStore store(db());
    const int id = store.add({9, 1}, named("日报"));
    store.saveDetails(id, QStringLiteral("日报"), QStringLiteral("原备注"), 5);
    // A 101-character name and a 256-character remark are refused; 100 and 255 pass below.
    const struct { QString name; QString remark; } cases[] = {
        {QString(101, QChar(u'名')), QString()},
        {QStringLiteral("日报"), QString(256, QChar(u'注'))},
    };
    for (const auto &c : cases) {
        EXPECT_THROW(store.saveDetails(id, c.name, c.remark, 9), FieldError);
        const StoredLayout row = *store.find(id);
        EXPECT_EQ(row.name, "日报");
        EXPECT_EQ(row.remark, "原备注");
        EXPECT_EQ(row.printRowCount, 5);
    }
    store.saveDetails(id, QString(100, QChar(u'名')), QString(255, QChar(u'注')), 9);
    EXPECT_EQ(store.find(id)->remark.size(), 255);
}

TEST_F(ReportLayoutStoreTest, DamagedDefaultIsReportedAndLeftAsItWas)
{
    ReportLayoutStore store(db());
    const int id = store.add({2, 6}, named("送货单"));
    store.saveDetails(id, QStringLiteral("旧送货单"), {}, 0);
    store.setDefault(id);
    // A layout document cut off in the middle.
    const QByteArray damaged("{\"format\":\"tessary-report\",\"version\":1,\"bands\":[{\"kind\":\"det");
    // Writes the bytes straight into the table, past the store.
    db().exec("UPDATE ReportList SET ReportContent = ? WHERE ReportID = ?", {damaged, id});
    try {
        // The error names the stored name given by saveDetails, not the layout title.
        store.choose({2, 6}, 0, named("内置"));
        FAIL() << "a damaged layout was used";
    } catch (const ReportLayoutError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("旧送货单")));
    }
    // The damaged content and its default mark are left as they were.
    EXPECT_EQ(db().scalar("SELECT ReportContent FROM ReportList WHERE ReportID = ?", {id}).toByteArray(), damaged);
    EXPECT_TRUE(store.find(id)->isDefault);
}

TEST_F(ReportLayoutStoreTest, MissingPairRowsAreCreatedWithTheirNames)
{
    ReportLayoutStore store(db());
    // A row for pair {1, 2} already exists under an old name, with RecordID 4.
    db().exec("INSERT INTO ReportType (RecordID, ReportTypeID, ParentReportTypeID, TwoTypeID, OrderNo, ReportTypeName) "
              "VALUES (4, 1, 1, 2, 2, '旧名')");
    // The second call returns the same name, and the row count below shows no duplicate was added.
    EXPECT_EQ(store.ensurePair({9, 5}), "商品销售排行榜");
    EXPECT_EQ(store.ensurePair({9, 5}), "商品销售排行榜");
    // The known name is expected, not the stored 旧名.
    EXPECT_EQ(store.ensurePair({1, 2}), "销售退货入库");
    // An unknown pair gives an empty name.
    EXPECT_EQ(store.ensurePair({7, 3}), "");
    QSqlQuery q = db().exec("SELECT RecordID, OrderNo, ParentReportTypeID FROM ReportType WHERE ReportTypeID = 9 AND TwoTypeID = 5");
    ASSERT_TRUE(q.next());
    // The new row takes RecordID 5, OrderNo 53 and parent 9, and the table ends with three rows.
    EXPECT_EQ(q.value(0).toInt(), 5);
    EXPECT_EQ(q.value(1).toInt(), 53);
    EXPECT_EQ(q.value(2).toInt(), 9);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ReportType").toInt(), 3);
}
