/*
 * Tests the generic parts of ReportScreen using small report definitions built in the fixture.
 * perGoods totals the shipment lines per goods, and lines lists one goods' amounts for one
 * customer. SetUp seeds two goods, one customer, one department and one bill of three lines: goods
 * 1 twice at 10 for amounts 2 and 3, and goods 2 at 5 for amount 4. The tests cover every kind of
 * filter and how it reads back, command flags, a detail grid that follows the selected row, modal
 * drill-downs with fixed values, and column band captions in the grid and the print.
 */
#include "UiTestSupport.h"

#include "reports/ReportFilterInputs.h"
#include "reports/ReportPreviewWindow.h"
#include "reports/ReportScreen.h"
#include "widgets/DataGrid.h"
#include "widgets/GridColumnBands.h"
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTest>

// The frame's declared pieces on small test reports over two goods sold to one customer.
class ReportFrameTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ctx.session.LoggedIn = true;
        ctx.session.UserID = 1;
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, IsValid) VALUES (1, '螺丝', 'A1', 1), (2, '螺母', 'A2', 1)");
        // The doubled quote in the SQL literal stores the name with a single apostrophe, which the
        // partner boxes later show.
        db().exec("INSERT INTO CustomerInfo (CustomerID, CustomerKind, CustomerName) VALUES (7, 2, '张''三')");
        db().exec("INSERT INTO DeptInfo (DeptID, DeptName, ParentDeptID) VALUES (31, '生产部', 0)");
        const qint64 bill = db().insertReturningId(
            "INSERT INTO ShipmentBill (ShipmentTypeID, ShipmentDate, CustomerID, CustomerName) VALUES (2, ?, 7, '张''三')",
            "ShipmentBillID", {Database::dateTimeParam(QDateTime(QDate(2026, 3, 5), QTime(9, 0)))});
        // All three lines belong to the one bill with customer 7. Goods 1 totals amount 5 and
        // money 50; goods 2 totals amount 4 and money 20.
        db().exec("INSERT INTO ShipmentDetail (ShipmentBillID, GoodsID, Amount, UnitPrice) VALUES (?, 1, 2, 10), (?, 1, 3, 10), "
                  "(?, 2, 4, 5)",
                  {bill, bill, bill});
    }
    // Same as the chart test's open, with the definition passed in. Delete-on-close is off so the
    // unique_ptr alone frees the screen.
    std::unique_ptr<ReportScreen> open(ReportDefinition d)
    {
        auto screen = std::make_unique<ReportScreen>(ctx, std::move(d));
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->setPrompter(recordingPrompter());
        screen->show();
        return screen;
    }
    // Sales per goods; the lines of one goods below when withLines.
    static ReportDefinition perGoods()
    {
        ReportDefinition d;
        d.formName = "TFm_TestPerGoods";
        d.caption = "按商品";
        // The filters are ignored here. Grouping gives two rows in GoodsID order, (1, 5, 50) and
        // (2, 4, 20), with a footer sum of 9 for Amount.
        d.statement = [](const ReportFilterValues &, Database &, const Session &) {
            return BoundSql{"SELECT A.GoodsID, B.GoodsName, SUM(A.Amount) AS Amount, SUM(A.Amount * A.UnitPrice) AS TotalPrice "
                            "FROM ShipmentDetail A JOIN GoodsInfo B ON A.GoodsID = B.GoodsID GROUP BY A.GoodsID, B.GoodsName "
                            "ORDER BY A.GoodsID",
                            {}};
        };
        d.columns = {{"GoodsID", "GoodsID", true}, {"GoodsName", "商品名称"}, {"Amount", "数量"}, {"TotalPrice", "金额"}};
        d.footerSums = {"Amount"};
        return d;
    }
    static ReportDefinition lines()
    {
        ReportDefinition d;
        d.formName = "TFm_TestLines";
        d.caption = "明细";
        d.filters = {ReportFilter::text("Edt_GoodsName", "商品名称"),
                     ReportFilter::partner("Edt_Customer", "客户", PartnerKind::Customer)};
        // Both filter values are bound as parameters. With no customer chosen the key reads 0,
        // which matches no bill, so such a drill finds no rows.
        d.statement = [](const ReportFilterValues &v, Database &, const Session &) {
            return BoundSql{"SELECT A.Amount FROM ShipmentDetail A JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
                            "JOIN ShipmentBill E ON A.ShipmentBillID = E.ShipmentBillID WHERE B.GoodsName = ? AND E.CustomerID = ?",
                            {v.text("Edt_GoodsName"), v.key("Edt_Customer")}};
        };
        d.columns = {{"Amount", "数量"}};
        return d;
    }
};

TEST_F(ReportFrameTest, FiltersOfEveryKindReadBackAndFlagsHideCommands)
{
    ReportDefinition d = perGoods();
    d.pair = {9, 2};
    d.filters = {ReportFilter::yearMonth("Cmb_Month"), ReportFilter::lookupList("Cmb_Dept", "部门", ReportLookup::Department),
                 ReportFilter::choice("Cmb_Way", "方式", {{"全部", ""}, {"赊销", "2"}}),
                 ReportFilter::partner("Edt_Customer", "客户", PartnerKind::Customer),
                 ReportFilter::date("Edt_Day", "日期", DateDefault::Empty)};
    // Turning the flags off leaves the toolbar without these actions at all, not merely with them
    // disabled.
    d.hasPrint = d.hasExport = d.hasDesign = false;
    d.searchOnShow = false;
    // Focus goes to the empty date box, and the check needs the window to be active before
    // focusWidget means anything.
    d.focusEmptyDate = true;
    auto screen = open(d);
    for (const char *command : {"TB_Print", "TB_Export", "TB_Design"})
        EXPECT_EQ(screen->findChild<QAction *>(command), nullptr) << command;
    EXPECT_NE(screen->findChild<QAction *>("TB_Exit"), nullptr);
    EXPECT_TRUE(screen->grid()->model()->selectSql().isEmpty());    // not searched on showing
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    EXPECT_EQ(QApplication::focusWidget(), screen->findChild<QWidget *>("Edt_Day"));

    // This month at first; the years run from 2006.
    EXPECT_EQ(screen->filterValues().date("Cmb_Month"), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    // Item 0 of the year box is its earliest year. Index 1 in both boxes picks the second year and
    // the second month, and the value reads back as the first day of that month.
    auto *year = screen->findChild<QComboBox *>("Cmb_Month_Year");
    EXPECT_EQ(year->itemText(0), "2006");
    year->setCurrentIndex(1);
    screen->findChild<QComboBox *>("Cmb_Month_Month")->setCurrentIndex(1);
    auto *dept = screen->findChild<QComboBox *>("Cmb_Dept");
    dept->setCurrentIndex(dept->findText("生产部"));
    screen->findChild<QComboBox *>("Cmb_Way")->setCurrentIndex(1);
    // Setting key 7 fills the box with the customer's name.
    SetFilterInputValue(screen->findChild<QWidget *>("Edt_Customer"), 7, ctx);
    EXPECT_EQ(screen->findChild<QLineEdit *>("Edt_Customer")->text(), "张'三");
    const ReportFilterValues v = screen->filterValues();
    EXPECT_EQ(v.date("Cmb_Month"), QDate(2007, 2, 1));
    EXPECT_EQ(v.key("Cmb_Dept"), 31);
    EXPECT_EQ(v.text("Cmb_Way"), "2");
    EXPECT_EQ(v.key("Edt_Customer"), 7);
    EXPECT_FALSE(v.date("Edt_Day").isValid());
    // The clear action inside the partner box resets its key to 0.
    screen->findChild<QLineEdit *>("Edt_Customer")->findChild<QAction *>("Act_ClearPartner")->trigger();
    EXPECT_EQ(screen->filterValues().key("Edt_Customer"), 0);
}

TEST_F(ReportFrameTest, DetailGridFollowsTheSelectedRowWithItsOwnSums)
{
    ReportDefinition d = perGoods();
    // The lower grid is keyed by the upper row's GoodsID, lists that goods' lines and sums their
    // Amount under the given caption.
    d.detailGrid = ReportDetailGrid{"GoodsID",
                                    [](const QVariant &key, const ReportFilterValues &, Database &, const Session &) {
                                        return BoundSql{"SELECT Amount, UnitPrice FROM ShipmentDetail WHERE GoodsID = ?", {key}};
                                    },
                                    {{"Amount", "数量"}, {"UnitPrice", "单价"}},
                                    {"Amount"},
                                    {},
                                    "商品明细"};
    auto screen = open(d);
    DataGrid *lower = screen->detailGrid();
    ASSERT_NE(lower, nullptr);
    // The lower grid keeps its column layout in its own file, named after the form name with
    // "DetailCfg.Ini" added.
    EXPECT_TRUE(lower->layoutFilePath().endsWith("TFm_TestPerGoodsDetailCfg.Ini"));
    EXPECT_NE(screen->findChild<QSplitter *>("ReportSplitter"), nullptr);
    EXPECT_EQ(screen->findChild<QLabel *>("Lbl_DetailCaption")->text(), "商品明细");
    // After the search the first goods' lines are below.
    EXPECT_EQ(lower->model()->totalRowCount(), 2);
    EXPECT_EQ(lower->footerText("Amount"), "5.00");
    screen->grid()->view()->selectRow(1);
    EXPECT_EQ(lower->model()->totalRowCount(), 1);
    EXPECT_EQ(lower->footerText("Amount"), "4.00");
    EXPECT_EQ(screen->grid()->footerText("Amount"), "9.00");
}

TEST_F(ReportFrameTest, DrillDownOpensModalWithTheRowsValuesFixed)
{
    ReportDefinition d = perGoods();
    // Both drills copy the selected row's GoodsName into Edt_GoodsName. The second opens on double
    // click and sets its own values, adding customer 7.
    d.drills = {ReportDrill::fromRow("TB_Lines", "明细(&D)", lines, {{"Edt_GoodsName", "GoodsName"}}),
                ReportDrill::fromRow("TB_Mine", "张三的(&M)", lines, {{"Edt_GoodsName", "GoodsName"}})};
    d.drills[1].onDoubleClick = true;
    d.drills[1].values = [](const ReportRow &row, const ReportFilterValues &) {
        ReportFilterValues v;
        v.values = {{"Edt_GoodsName", row.value("GoodsName")}, {"Edt_Customer", 7}};
        return v;
    };
    auto screen = open(d);
    screen->grid()->view()->selectRow(0);
    EXPECT_EQ(screen->findChild<QAction *>("TB_Mine")->text(), "张三的(&M)");
    // Activating row 0 runs the double-click drill: goods 1 for customer 7, whose two lines give
    // two rows.
    emit screen->grid()->rowActivated(0);
    auto opened = screen->findChildren<ReportScreen *>();
    ASSERT_EQ(opened.size(), 1);
    ReportScreen *drilled = opened.first();
    EXPECT_TRUE(drilled->isWindow());
    EXPECT_TRUE(drilled->isModal());
    EXPECT_EQ(drilled->objectName(), "TFm_TestLines");
    EXPECT_EQ(drilled->findChild<QLineEdit *>("Edt_Customer")->text(), "张'三");
    // A value fixed by the drill cannot be changed in the drilled screen.
    EXPECT_FALSE(drilled->findChild<QWidget *>("Edt_GoodsName")->isEnabled());
    EXPECT_EQ(drilled->grid()->model()->totalRowCount(), 2);    // searched on showing with the fixed values
    drilled->close();

    screen->grid()->view()->selectRow(1);
    // The toolbar drill passes only the goods name, so the customer key stays 0.
    screen->findChild<QAction *>("TB_Lines")->trigger();
    opened = screen->findChildren<ReportScreen *>();
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened.last()->filterValues().text("Edt_GoodsName"), "螺母");
    EXPECT_EQ(opened.last()->grid()->model()->totalRowCount(), 0);    // no customer chosen
}

TEST_F(ReportFrameTest, BandCaptionSpansItsColumnsInTheGridAndThePrint)
{
    ReportDefinition d = perGoods();
    d.columnBands = {{"销售", {"Amount", "TotalPrice"}}};
    d.printColumns = {{"GoodsName", "商品名称", 40}, {"Amount", "数量", 20}, {"TotalPrice", "金额", 20}};
    auto screen = open(d);
    // processEvents lets the band row lay itself out before it is checked.
    QApplication::processEvents();
    GridColumnBands *bands = screen->grid()->columnBands();
    ASSERT_TRUE(bands->isVisible());
    // Lookup by field name ignores case, as "amount" shows. A column outside every band has an
    // empty caption.
    EXPECT_EQ(bands->captionOver("amount"), "销售");
    EXPECT_EQ(bands->captionOver("GoodsName"), "");
    const auto spans = bands->spans();
    ASSERT_EQ(spans.size(), 1);
    QHeaderView *header = screen->grid()->view()->horizontalHeader();
    QueryModel *model = screen->grid()->model();
    // A band spans the summed widths of its header sections.
    EXPECT_EQ(spans[0].second.width(),
              header->sectionSize(model->columnOf("Amount")) + header->sectionSize(model->columnOf("TotalPrice")));
    // A column moved in between splits the band into two runs.
    header->moveSection(header->visualIndex(model->columnOf("GoodsName")), header->visualIndex(model->columnOf("Amount")));
    EXPECT_EQ(bands->spans().size(), 2);

    std::unique_ptr<ReportPreviewWindow> preview(screen->print());
    ASSERT_TRUE(preview);
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    QStringList captions;
    // Band 1 of the printed layout holds the column captions. The band caption sits before its
    // columns, in the order of printColumns.
    for (const ReportItem &item : preview->document().layout().bands.at(1).items)
        captions << item.text;
    EXPECT_EQ(captions, (QStringList{"商品名称", "销售", "数量", "金额"}));
}
