#include "UiTestSupport.h"

#include "GoldenImage.h"
#include "reports/ReportChartView.h"
#include "reports/ReportPreviewWindow.h"
#include "reports/ReportScreen.h"
#include "reports/SalesReports.h"
#include <QAbstractBarSeries>
#include <QAction>
#include <QBarSet>
#include <QPushButton>

// The ranking chart of 商品销售排行榜 over 22 goods sold today, goods i for (i + 1) × 10.
class ReportChartTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ctx.session.LoggedIn = true;
        ctx.session.UserID = 1;
        for (int i = 0; i < 22; ++i) {
            db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, IsValid) VALUES (?, ?, ?, 1)",
                      {i + 1, QString("商品%1").arg(i + 1, 2, 10, QChar('0')), QString("G%1").arg(i + 1)});
            sell(i + 1, (i + 1) * 10);
        }
    }
    void sell(int goods, double money)
    {
        const qint64 bill = db().insertReturningId(
            "INSERT INTO ShipmentBill (ShipmentTypeID, ShipmentDate, CustomerName) VALUES (2, ?, '甲')", "ShipmentBillID",
            {Database::dateTimeParam(QDateTime(QDate::currentDate(), QTime(0, 0)))});
        db().exec("INSERT INTO ShipmentDetail (ShipmentBillID, GoodsID, Amount, UnitPrice) VALUES (?, ?, 1, ?)",
                  {bill, goods, money});
    }
    std::unique_ptr<ReportScreen> open()
    {
        auto screen = std::make_unique<ReportScreen>(ctx, SalesReports::goodsRanking());
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->setPrompter(recordingPrompter());
        screen->show();
        return screen;
    }
    // The bars as drawn, bottom to top.
    static QList<double> bars(ReportChartView *view)
    {
        QList<double> values;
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
    ASSERT_EQ(chart->points().size(), 20);
    EXPECT_EQ(chart->points().first().label, "商品22");
    EXPECT_EQ(chart->points().last().label, "商品03");
    QList<double> drawn = bars(chart);
    ASSERT_EQ(drawn.size(), 20);
    EXPECT_EQ(drawn.first(), 30);    // the largest stands on top
    EXPECT_EQ(drawn.last(), 220);

    sell(1, 500);
    screen->findChild<QPushButton *>("Btn_Search")->click();
    EXPECT_EQ(chart->points().first(), (ChartPoint{"商品01", 510}));
    EXPECT_EQ(bars(chart).last(), 510);

    screen->chartToggle()->trigger();
    EXPECT_FALSE(chart->isVisible());
    screen.reset();
    screen = open();
    EXPECT_FALSE(screen->chartToggle()->isChecked());
    EXPECT_FALSE(screen->chart()->isVisible());
    screen->chartToggle()->trigger();
    EXPECT_TRUE(screen->chart()->isVisible());
    EXPECT_TRUE(ini().ReadBool("TFm_ReportSaleTop", "ShowChart", false));
}

TEST_F(ReportChartTest, ChartPrintsAfterTheRowsAndExportsAsPng)
{
    auto screen = open();
    const auto pages = [&] {
        std::unique_ptr<ReportPreviewWindow> preview(screen->print());
        if (preview)
            preview->setAttribute(Qt::WA_DeleteOnClose, false);
        return preview ? preview->document().pageCount() : -1;
    };
    // The chart's own page after the rows; hidden, the chart does not print.
    const int withChart = pages();
    screen->chartToggle()->trigger();
    EXPECT_EQ(pages(), withChart - 1);
    EXPECT_GE(withChart, 2);

    const QString path = home.filePath("排行.png");
    ASSERT_TRUE(screen->chart()->exportPng(path));
    EXPECT_EQ(QImage(path).size(), ReportChartView::pictureSize());
}

TEST_F(ReportChartTest, RankingChartMatchesItsReferencePicture)
{
    if (!Golden::requireReportFont())
        return;
    auto screen = open();
    Golden::expectMatches(screen->chart()->render(ReportChartView::pictureSize()), "ranking-chart");
}
