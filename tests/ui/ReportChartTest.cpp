/*
 * Tests the goods ranking report's chart against twenty-two goods, each sold once today. SetUp
 * seeds the goods and their sales through sellOn. open builds a ReportScreen for the ranking
 * definition, and bars reads back the values the chart actually draws. The tests check which goods
 * are charted and in what order, that a search redraws the chart, and that the chart toggle is
 * remembered between openings. They also check printing and PNG export, and compare the chart and
 * a monthly report's pages with reference pictures.
 */
#include "UiTestSupport.h"

#include "GoldenImage.h"
#include "data/QueryModel.h"
#include "reports/NumberedRows.h"
#include "reports/ReportChartView.h"
#include "reports/ReportDocument.h"
#include "reports/ReportOutput.h"
#include "reports/ReportPreviewWindow.h"
#include "reports/ReportScreen.h"
#include "reports/SalesReports.h"
#include <QAbstractBarSeries>
#include <QAction>
#include <QBarSet>
#include <QPushButton>
#include "widgets/DataGrid.h"

// The ranking chart of 商品销售排行榜 over 22 goods sold today, goods i for (i + 1) × 10.
class ReportChartTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ctx.session.LoggedIn = true;
        ctx.session.UserID = 1;
        // Names are padded to two digits, giving "商品01" up to "商品22". The sales total (i + 1) ×
        // 10, so goods 22 leads with 220 and goods 3, at 30, is the smallest of the top twenty.
        for (int i = 0; i < 22; ++i) {
            db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, IsValid) VALUES (?, ?, ?, 1)",
                      {i + 1, QString("商品%1").arg(i + 1, 2, 10, QChar('0')), QString("G%1").arg(i + 1)});
            sell(i + 1, (i + 1) * 10);
        }
    }
    // One unit at price money, so the goods' sales total grows by exactly money.
    void sell(int goods, double money) { sellOn(QDate::currentDate(), goods, 1, money); }
    void sellOn(const QDate &day, int goods, double amount, double price)
    {
        // Every sale gets its own bill of type 2, dated at midnight of day. insertReturningId
        // hands back the new ShipmentBillID for the detail line.
        const qint64 bill = db().insertReturningId(
            "INSERT INTO ShipmentBill (ShipmentTypeID, ShipmentDate, CustomerName) VALUES (2, ?, '甲')", "ShipmentBillID",
            {Database::dateTimeParam(QDateTime(day, QTime(0, 0)))});
        db().exec("INSERT INTO ShipmentDetail (ShipmentBillID, GoodsID, Amount, UnitPrice) VALUES (?, ?, ?, ?)",
                  {bill, goods, amount, price});
    }
    std::unique_ptr<ReportScreen> open()
    {
        auto screen = std::make_unique<ReportScreen>(ctx, SalesReports::goodsRanking());
        // With delete-on-close off, closing the window leaves deletion to the returned unique_ptr
        // alone.
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->setPrompter(recordingPrompter());
        screen->show();
        return screen;
    }
    // The bars as drawn, bottom to top.
    static QList<double> bars(ReportChartView *view)
    {
        QList<double> values;
        // value(0) gives null when there is no series, and qobject_cast gives null for a series
        // that is not a bar series. In both cases the loop guard stops at once and the list stays
        // empty.
        auto *series = qobject_cast<QAbstractBarSeries *>(view->chart()->series().value(0));
        for (int i = 0; series && i < series->barSets().value(0)->count(); ++i)
            values << series->barSets().value(0)->at(i);
        return values;
    }
};

TEST_F(ReportChartTest, RankingShowsTheTopTwentyFollowsSearchesAndHidesRemembered)
{
    auto screen = open();
    ReportChartView *chart = screen->chart();
    ASSERT_TRUE(chart);
    EXPECT_TRUE(chart->isVisible());
    // Goods 1 (10) and goods 2 (20) fall below the top twenty.
    ASSERT_EQ(chart->points().size(), 20);
    EXPECT_EQ(chart->points().first().label, "商品22");
    EXPECT_EQ(chart->points().last().label, "商品03");
    QList<double> drawn = bars(chart);
    ASSERT_EQ(drawn.size(), 20);
    // The bars run in the reverse of the points' order, so the first bar drawn holds the smallest
    // value.
    EXPECT_EQ(drawn.first(), 30);    // the largest stands on top
    EXPECT_EQ(drawn.last(), 220);

    // Goods 1 goes from 10 to 510 and climbs to first place, but only once Search reloads the
    // data.
    sell(1, 500);
    screen->findChild<QPushButton *>("Btn_Search")->click();
    EXPECT_EQ(chart->points().first(), (ChartPoint{"商品01", 510}));
    EXPECT_EQ(bars(chart).last(), 510);

    // Hiding the chart is stored under the form name, so the reopened screen starts with the
    // toggle unchecked and the chart hidden.
    screen->chartToggle()->trigger();
    EXPECT_FALSE(chart->isVisible());
    screen.reset();
    screen = open();
    EXPECT_FALSE(screen->chartToggle()->isChecked());
    EXPECT_FALSE(screen->chart()->isVisible());
    screen->chartToggle()->trigger();
    EXPECT_TRUE(screen->chart()->isVisible());
    // Switching it back on writes ShowChart true to the ini section of the ranking form.
    EXPECT_TRUE(ini().ReadBool("TFm_ReportSaleTop", "ShowChart", false));
}

TEST_F(ReportChartTest, ChartPrintsAfterTheRowsAndExportsAsPng)
{
    auto screen = open();
    // Returns -1 when print gives no preview. Delete-on-close is turned off so that only the
    // unique_ptr frees the preview.
    const auto pages = [&] {
        std::unique_ptr<ReportPreviewWindow> preview(screen->print());
        if (preview)
            preview->setAttribute(Qt::WA_DeleteOnClose, false);
        return preview ? preview->document().pageCount() : -1;
    };
    // The chart's own page after the rows; hidden, the chart does not print.
    const int withChart = pages();
    screen->chartToggle()->trigger();
    // Hiding the chart removes exactly its one page.
    EXPECT_EQ(pages(), withChart - 1);
    EXPECT_GE(withChart, 2);

    const QString path = home.filePath("排行.png");
    ASSERT_TRUE(screen->chart()->exportPng(path));
    // The exported image has the same size as the chart's picture size.
    EXPECT_EQ(QImage(path).size(), ReportChartView::pictureSize());
}

TEST_F(ReportChartTest, RankingChartMatchesItsReferencePicture)
{
    // Without the report font the test ends early and checks nothing.
    if (!Golden::requireReportFont())
        return;
    auto screen = open();
    Golden::expectMatches(screen->chart()->render(ReportChartView::pictureSize()), "ranking-chart");
}

TEST_F(ReportChartTest, MonthlyReportPagesMatchTheirReferencePictures)
{
    if (!Golden::requireReportFont())
        return;
    ctx.session.CompanyShortName = QStringLiteral("测试公司");
    // Five sales on four days: 5 × 12.5 = 62.5 on the 3rd, 3 × 40 + 2 × 12.5 = 145 on the 10th, 88
    // on the 28th and 8.8 on the 31st.
    sellOn(QDate(2026, 3, 3), 1, 5, 12.5);
    sellOn(QDate(2026, 3, 10), 2, 3, 40);
    sellOn(QDate(2026, 3, 10), 1, 2, 12.5);
    sellOn(QDate(2026, 3, 28), 3, 10, 8.8);
    sellOn(QDate(2026, 3, 31), 3, 1, 8.8);
    ReportScreen screen(ctx, SalesReports::monthly());
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    screen.setPrompter(recordingPrompter());
    ReportFilterValues march;
    march.values["Cmb_Month"] = QDate(2026, 3, 1);
    // The month is fixed rather than read from the screen's month box.
    screen.setFixedValues(march);
    screen.show();
    ASSERT_TRUE(screen.search());
    std::unique_ptr<ReportPreviewWindow> preview(screen.print());
    ASSERT_TRUE(preview);
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    // The rows' page, then the chart's: bars on the 3rd, 10th, 28th and 31st.
    ASSERT_EQ(preview->document().pageCount(), 2);

    // The same print from the same pieces, at a fixed print time for the picture.
    ListPrint job = reportListPrint(screen.definition(), march, false);
    // The chart is rendered at the export size and printed as the job's final picture.
    job.finalPicture = screen.chart()->render(ReportChartView::pictureSize());
    ReportRunOptions options = listPrintOptions(job, ctx.decimals, ctx.session.CompanyShortName);
    // A fixed print time keeps the page header the same on every run.
    options.printTime = QDateTime(QDate(2026, 4, 1), QTime(8, 30));
    // Row numbers are added under the kReportRowNumber column, as the screen's own print does.
    NumberedRows rows(screen.grid()->model()->openRows(), kReportRowNumber);
    const auto doc = ReportDocument::build(listPrintLayout(db(), job), rows, options);
    ASSERT_TRUE(doc);
    Golden::expectPagesMatch(*doc, {{0, "monthly-report"}, {1, "monthly-report-chart"}});
}
