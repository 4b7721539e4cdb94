/*
 * Checks that bill editors and registers open print previews only for a stored bill, and that the
 * shipment register also offers the delivery note. The fixture seeds one stock-in bill with one
 * detail row and one shipment bill. Previews are found through QApplication and deleted in
 * TearDown, so every test starts counting from zero.
 */
#include "UiTestSupport.h"
#include "reports/ReportPreviewWindow.h"
#include "stockin/StockInBillDialog.h"
#include "stockin/StockInRegisterWindow.h"
#include "stockout/ShipmentRegisterWindow.h"
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTest>

namespace {

// The preview windows open at the moment (they are top-level windows of their own).
QList<ReportPreviewWindow *> previews()
{
    // Top-level windows come first; the pass over all widgets then adds previews that have a
    // parent, skipping any already found.
    QList<ReportPreviewWindow *> out;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *p = qobject_cast<ReportPreviewWindow *>(w))
            out << p;
    }
    for (QWidget *w : QApplication::allWidgets()) {
        if (auto *p = qobject_cast<ReportPreviewWindow *>(w); p && !out.contains(p))
            out << p;
    }
    return out;
}

} // namespace

class BillPrintScreensTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ctx.session.UserID = 1;
        ctx.session.LoggedIn = true;
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, IsValid) VALUES (1, '螺丝', 'A-01', 1)");
        db().exec("INSERT INTO StockBill (StockBillID, StockBillCode, StockTypeID, StockDate, AddDate, UserID, StorageID) "
                  "VALUES (1, 'RK-1', 1, ?, ?, 1, 1)", {QDateTime::currentDateTime(), QDateTime::currentDateTime()});
        db().exec("INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (1, 1, 1, 3, 2)");
        db().exec("INSERT INTO ShipmentBill (ShipmentBillID, ShipmentBillCode, ShipmentTypeID, ShipmentDate, AddDate, UserID) "
                  "VALUES (1, 'CK-1', 2, ?, ?, 1)", {QDateTime::currentDateTime(), QDateTime::currentDateTime()});
        db().exec("INSERT INTO ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (1, 1, 1, 1, 5)");
    }
    void TearDown() override
    {
        // Deletes the previews before the base teardown, so none is left over for the next test's
        // count.
        qDeleteAll(previews());
        UiTest::TearDown();
    }
};

TEST_F(BillPrintScreensTest, BillEditorPrintsOnlyTheSavedBill)
{
    StockInBillDialog fresh(ctx, StockInHooks{});
    fresh.setPrompter(recordingPrompter());
    // An unsaved new bill: print is refused with a message, and no preview opens.
    fresh.openNew(1);
    QTest::mouseClick(fresh.findChild<QPushButton *>("SB_Print"), Qt::LeftButton);
    EXPECT_EQ(shown.value(0), QStringLiteral("请先保存单据再打印!"));
    EXPECT_TRUE(previews().isEmpty());

    StockInBillDialog stored(ctx, StockInHooks{});
    stored.setPrompter(recordingPrompter());
    // Stored bill 1 prints its single detail row.
    stored.openExisting(1);
    QTest::mouseClick(stored.findChild<QPushButton *>("SB_Print"), Qt::LeftButton);
    ASSERT_EQ(previews().size(), 1);
    EXPECT_EQ(previews().first()->document().rowCount(), 1);
}

TEST_F(BillPrintScreensTest, RegistersPrintTheSelectedBillAndOfferTheLayouts)
{
    StockInRegisterWindow in(ctx, StockInHooks{});
    in.setPrompter(recordingPrompter());
    in.searchAll();
    ASSERT_TRUE(in.selectBill(1));
    // The stock-in toolbar action prints directly, with the bill code in the title.
    in.findChild<QAction *>("TB_Print")->trigger();
    ASSERT_EQ(previews().size(), 1);
    EXPECT_TRUE(previews().first()->document().layout().title.contains("RK-1"));

    ShipmentRegisterWindow out(ctx, ShipmentHooks{});
    out.setPrompter(recordingPrompter());
    out.searchAll();
    ASSERT_TRUE(out.selectBill(1));
    QMenu *menu = out.findChild<QAction *>("TB_Print")->menu();
    ASSERT_NE(menu, nullptr);
    // The shipment toolbar action has a menu with two sub-menus.
    ASSERT_EQ(menu->actions().size(), 2);    // 出库单, 送货单
    QMenu *delivery = menu->actions().at(1)->menu();
    // The delivery sub-menu fills on aboutToShow with only the default layout, since none is
    // stored; triggering it adds a second preview.
    emit delivery->aboutToShow();
    ASSERT_EQ(delivery->actions().size(), 1);    // 默认报表
    delivery->actions().first()->trigger();
    ASSERT_EQ(previews().size(), 2);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
}
