/*
 * Opens report screens built from the movement and money report definitions over a small seeded
 * stock history, and checks what they compute and show. SetUp seeds two goods in one storage, a
 * receipt dated a year back, and today's in and out movements, mirrored by one stock bill and one
 * shipment bill. open() builds a ReportScreen owned by the caller, shows it and gives it the
 * recording prompter. The tests then call search() and read the grid's model and footers, the
 * column bands, the print preview, the saved column layout file and the chart.
 */
#include "UiTestSupport.h"

#include "reports/MoneyReports.h"
#include "reports/MovementReports.h"
#include "reports/ReportChartView.h"
#include "reports/ReportPreviewWindow.h"
#include "reports/ReportScreen.h"
#include "widgets/DataGrid.h"
#include "widgets/GridColumnBands.h"
#include "widgets/ProgressDialog.h"
#include <QChart>
#include <QDir>
#include <QFile>
#include <QPushButton>

// The movement summary run behind its progress window, its bands and its old-layout reset, and
// the money report's chart.
class MovementScreensTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ctx.session.LoggedIn = true;
        ctx.session.UserID = 1;
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, IsValid) VALUES (1, '螺丝', 'A1', 1), (2, '螺母', 'A2', 1)");
        db().exec("INSERT INTO StorageInfo (StorageID, StorageName, LicenseToID) VALUES (1, '一库', '0')");
        // Stock on hand: goods 1 holds 12 (10 + 5 − 3), goods 2 holds none.
        db().exec("INSERT INTO GoodsStock (GoodsID, StorageID, Amount) VALUES (1, 1, 12), (2, 1, 0)");
        const QVariant today = Database::dateTimeParam(QDateTime(QDate::currentDate(), QTime(9, 0)));
        // A year back, so this receipt falls before the summary's period and counts as opening
        // stock.
        const QVariant before = Database::dateTimeParam(QDateTime(QDate::currentDate().addYears(-1), QTime(9, 0)));
        // The three rows give an opening 10 at 2, today's 5 in at 4 and today's 3 out at 3 for
        // goods 1.
        db().exec("INSERT INTO StockHistory (OperDate, OperTypeID, GoodsID, StorageID, Amount, Price) VALUES "
                  "(?, 1, 1, 1, 10, 2), (?, 11, 1, 1, 5, 4), (?, 22, 1, 1, 3, 3)",
                  {before, today, today});
        // The bill rows repeat today's movements with their own prices, which the money report
        // reads: 5 × 4 = 20 expenditure and 3 × 9 = 27 income.
        db().exec("INSERT INTO StockBill (StockBillID, StockTypeID, StockDate) VALUES (1, 1, ?)", {today});
        db().exec("INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (1, 1, 1, 5, 4)");
        db().exec("INSERT INTO ShipmentBill (ShipmentBillID, ShipmentTypeID, ShipmentDate) VALUES (1, 2, ?)", {today});
        db().exec("INSERT INTO ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (1, 1, 1, 3, 9)");
    }
    std::unique_ptr<ReportScreen> open(ReportDefinition d)
    {
        auto screen = std::make_unique<ReportScreen>(ctx, std::move(d));
        // The unique_ptr owns the screen, so delete-on-close is turned off to keep closing from
        // deleting it a second time.
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->setPrompter(recordingPrompter());
        screen->show();
        return screen;
    }
    // The column layout file the summary screen saves, kept in the layout folder.
    QString layoutPath() const { return QDir(ctx.paths.LayoutDir).filePath("TFm_TermStockChangeColMainCfg.Ini"); }
};

TEST_F(MovementScreensTest, SummaryRunsBehindItsProgressWindowWithBandsAndFooters)
{
    auto screen = open(MovementReports::summary());
    QueryModel *model = screen->grid()->model();
    EXPECT_FALSE(model->hasResult());    // nothing runs when the screen opens
    // search() returns true once the query has completed with a result.
    ASSERT_TRUE(screen->search());
    ASSERT_EQ(model->rowCount(), 2);
    // Goods 1: opening 10 at 2, in 5 at 4, out 3 at 3, closing 12 at (20 + 20) / 15.
    EXPECT_EQ(model->value(0, "StartAmount").toDouble(), 10);
    EXPECT_EQ(model->value(0, "EndAmount").toDouble(), 12);
    // Opening 10 × 2 = 20 plus 5 × 4 = 20 gives 40 over 15 units, so the 12 units left are worth
    // 32.
    EXPECT_DOUBLE_EQ(model->value(0, "EndMoney").toDouble(), 12 * 40.0 / 15);
    // Footers sum each column over both rows and format it to two decimals; goods 2 adds nothing.
    EXPECT_EQ(screen->grid()->footerText("InMoney"), "20.00");
    EXPECT_EQ(screen->grid()->footerText("OutAmount"), "3.00");
    // The run ends without a warning or an error message.
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();

    GridColumnBands *bands = screen->grid()->columnBands();
    // Bands group the period columns under a caption; a column outside any band, such as the goods
    // name, reports an empty caption.
    EXPECT_EQ(bands->captionOver("StartMoney"), "期初结存");
    EXPECT_EQ(bands->captionOver("OutPrice"), "本期发出");
    EXPECT_EQ(bands->captionOver("GoodsName"), "");

    // The print carries the bands over its columns.
    std::unique_ptr<ReportPreviewWindow> preview(screen->print());
    ASSERT_TRUE(preview);
    // The preview is owned by the unique_ptr, so it must not delete itself on close either.
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    QStringList captions;
    // Band index 1 of the print layout is where the band captions are expected. Its item texts
    // must include each of the four.
    for (const ReportItem &item : preview->document().layout().bands.at(1).items)
        captions << item.text;
    for (const char *band : {"期初结存", "本期收入", "本期发出", "期末"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(band))) << band;

    // A header sort works on the rows held.
    model->sort(model->columnOf("GoodsName"), Qt::DescendingOrder);
    // Descending by name puts goods 2 first.
    EXPECT_EQ(model->value(0, "GoodsName").toString(), "螺母");
}

TEST_F(MovementScreensTest, CancelStopsTheSummaryAndShowsNothing)
{
    ReportDefinition d = MovementReports::summary();
    // The second search counts for minutes unless it is stopped.
    auto slow = std::make_shared<bool>(false);
    // Wraps the real statement. Until slow is set it runs normally; after that it returns a
    // recursive count to two billion, which keeps the query busy until it is cancelled.
    d.statement = [slow, real = d.statement](const ReportFilterValues &v, Database &db, const Session &s) {
        if (!*slow)
            return real(v, db, s);
        return BoundSql{"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000000) "
                        "SELECT SUM(x) AS GoodsID FROM c",
                        {}};
    };
    auto screen = open(d);
    ASSERT_TRUE(screen->search());
    // A result is held before the cancelled run, so the checks below show that cancelling also
    // clears it.
    ASSERT_EQ(screen->grid()->model()->rowCount(), 2);
    *slow = true;
    // The progress window takes the report's title. 100 ms after it opens, its cancel button is
    // clicked while the count is still running.
    onModal<ProgressDialog>([](ProgressDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), "出入库汇总");
        QTimer::singleShot(100, dialog, [dialog] { dialog->findChild<QPushButton *>("Btn_Cancel")->click(); });
    });
    // search() returns false, the model drops its previous rows, and no message is shown for a
    // cancel.
    EXPECT_FALSE(screen->search());
    EXPECT_FALSE(screen->grid()->model()->hasResult());
    EXPECT_EQ(screen->grid()->model()->rowCount(), 0);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
}

TEST_F(MovementScreensTest, SummaryDropsALayoutFromBeforeItsMoneyColumns)
{
    QDir().mkpath(ctx.paths.LayoutDir);
    // Writes the layout file at layoutPath with the given text, replacing any earlier content.
    auto write = [this](const QByteArray &text) {
        QFile file(layoutPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // This layout lists StartAmount but not StartMoney, so it predates the money columns; opening
    // the screen deletes it.
    write("[Columns]\nStartAmount=80\n");
    {
        // The screen lives only for this block, so it is destroyed before the next write.
        auto screen = open(MovementReports::summary());
        EXPECT_FALSE(QFile::exists(layoutPath()));
    }
    // With StartMoney listed, the layout is current and is kept.
    write("[Columns]\nStartAmount=80\nStartMoney=60\n");
    {
        auto screen = open(MovementReports::summary());
        EXPECT_TRUE(QFile::exists(layoutPath()));
    }
}

TEST_F(MovementScreensTest, FinancialAnalysisChartsIncomeAndExpenditureWithTheNet)
{
    auto screen = open(MoneyReports::financialAnalysis());
    // Eleven rows, although only the stock bill and the shipment bill carry money.
    ASSERT_EQ(screen->grid()->model()->rowCount(), 11);
    EXPECT_EQ(screen->grid()->footerText("Balance"), "7.00");    // 27 income − 20 expenditure
    ASSERT_TRUE(screen->chart());
    const QList<ChartPoint> points = screen->chart()->points();
    ASSERT_EQ(points.size(), 11);
    // Each point is a name, then income, then expenditure. The stock bill's 20 is expenditure on
    // point 0, and the shipment's 27 is income on point 7.
    EXPECT_EQ(points.at(0), (ChartPoint{"采购收货入库", 0, 20}));
    EXPECT_EQ(points.at(7), (ChartPoint{"销售提货出库", 27, 0}));
    // The chart title ends with the net total, 27 − 20 = 7.
    EXPECT_TRUE(screen->chart()->chart()->title().endsWith("差额合计：7.00")) << screen->chart()->chart()->title().toStdString();
    // Rendering at the fixed picture size yields a non-null image.
    EXPECT_FALSE(screen->chart()->render(ReportChartView::pictureSize()).isNull());
}

TEST_F(MovementScreensTest, AScreenWaitingForItsSearchShowsItsColumnsInTheirOrder)
{
    auto screen = open(MovementReports::customerMovements());
    QueryModel *model = screen->grid()->model();
    QHeaderView *header = screen->grid()->view()->horizontalHeader();
    // Lists the visible field names in on-screen order, mapping each visual position to its
    // logical column and skipping hidden sections.
    auto visualOrder = [&] {
        QStringList fields;
        for (int visual = 0; visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            if (!header->isSectionHidden(column))
                fields << model->fieldName(column);
        }
        return fields;
    };
    const QStringList listed = {"序号", "TypeName", "GoodsName", "GoodCode", "Spec", "UnitName", "ShipmentDate",
                                "Amount", "Price", "TotalPrice", "Remark"};
    // Captioned columns before 查询, but no result to print or export.
    EXPECT_FALSE(model->hasResult());
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(visualOrder(), listed);
    // Columns are captioned from the definition even before any query has run.
    EXPECT_EQ(model->caption(model->columnOf("GoodsName")), "商品名称");
    // The statement lists its columns in another order; the grid keeps the one it showed.
    ASSERT_TRUE(screen->search());
    EXPECT_TRUE(model->hasResult());
    // The same visible order after the search as before it.
    EXPECT_EQ(visualOrder(), listed);
}
