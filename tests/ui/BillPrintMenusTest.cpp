/*
 * Tests the print menus of the stock-in and stock-out registers: the settings dialog that stores
 * the stock-in print order, the pop-up and toolbar sub-menus that list the stored layouts of the
 * selected bill's kind, and the design menu that opens the layout screen and its help. The fixture
 * seeds three goods, one stock-in bill with one detail per goods, and one shipment bill.
 * storeLayout saves a copy of the built-in stock-in layout under a report pair and name.
 * printedNames prepares a print of stock-in bill 1 and reads the goods names in printed order.
 */
#include "UiTestSupport.h"
#include "data/SysParams.h"
#include "reports/BillLayoutMenus.h"
#include "reports/BillPrint.h"
#include "reports/BuiltinLayouts.h"
#include "reports/ReportDesignScreen.h"
#include "reports/ReportDesigner.h"
#include "stockin/StockInPrintSettingsDialog.h"
#include "stockin/StockInRegisterWindow.h"
#include "stockout/ShipmentRegisterWindow.h"
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Separators become "-", so a whole menu can be compared with a single list.
QStringList texts(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *a : actions)
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// The entries of a menu as it opens (menus that fill themselves on aboutToShow).
QStringList opened(QMenu *menu)
{
    // Emitting aboutToShow first lets menus that build their entries on opening fill themselves
    // before they are read.
    emit menu->aboutToShow();
    return texts(menu->actions());
}

} // namespace

class BillPrintMenusTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ctx.session.UserID = 1;
        ctx.session.LoggedIn = true;
        const QDateTime now = QDateTime::currentDateTime();
        // The names are entered C, A, B, so entry order (C垫片, A螺母, B螺丝) differs from name order
        // (A螺母, B螺丝, C垫片).
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, IsValid) VALUES (1, 'C垫片', 'A-01', 1), "
                  "(2, 'A螺母', 'A-02', 1), (3, 'B螺丝', 'A-03', 1)");
        // StockTypeID 1 makes the bill match layouts stored under pair {1, 1}; a later test
        // switches it to 2.
        db().exec("INSERT INTO StockBill (StockBillID, StockBillCode, StockTypeID, StockDate, AddDate, UserID, StorageID) "
                  "VALUES (1, 'RK-1', 1, ?, ?, 1, 1)", {now, now});
        db().exec("INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) "
                  "VALUES (1, 1, 1, 1, 1), (1, 2, 1, 1, 1), (1, 3, 1, 1, 1)");
        // ShipmentTypeID 2 matches layouts stored under pair {2, 2}.
        db().exec("INSERT INTO ShipmentBill (ShipmentBillID, ShipmentBillCode, ShipmentTypeID, ShipmentDate, AddDate, UserID) "
                  "VALUES (1, 'CK-1', 2, ?, ?, 1)", {now, now});
        db().exec("INSERT INTO ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (1, 1, 1, 1, 5)");
    }

    void storeLayout(ReportPair pair, const QString &name)
    {
        ReportLayoutStore store(db());
        // add returns the new layout's id, which saveDetails then names; the content is always the
        // built-in stock-in layout, and only the pair and name vary.
        store.saveDetails(store.add(pair, BillPrint::builtinStockIn()), name, QString(), 0);
    }

    QStringList printedNames()
    {
        const BillPrintJob job = BillPrint(db(), ctx.session, ctx.decimals, false).prepare(BillPrintKind::StockIn, 1);
        // Each row is read at the GoodsName column; if the field were absent, indexOf would give
        // -1 and value() would yield empty strings.
        const qsizetype at = job.fields.indexOf(QStringLiteral("GoodsName"), 0);
        QStringList out;
        for (const QVariantList &row : job.rows)
            out << row.value(at).toString();
        return out;
    }
};

// 入库单设置 presets the stored order; 确定 stores the chosen one and the next print follows it,
// 取消 stores nothing.
TEST_F(BillPrintMenusTest, PrintSettingsOrderTheStockInPrint)
{
    StockInRegisterWindow reg(ctx, StockInHooks{});
    reg.setPrompter(recordingPrompter());
    ASSERT_EQ(printedNames(), (QStringList{"C垫片", "A螺母", "B螺丝"}));    // entry order
    // Registers the handler for the modal dialog before triggering TB_PrintSettings, because the
    // dialog runs inside trigger().
    const auto settings = [&](int index, const char *button) {
        onModal<StockInPrintSettingsDialog>([=](StockInPrintSettingsDialog *dialog) {
            EXPECT_EQ(dialog->windowTitle(), "入库单设置");
            QComboBox *sort = dialog->sortCombo();
            EXPECT_EQ(sort->count(), 5);
            sort->setCurrentIndex(index);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
        });
        reg.findChild<QAction *>("TB_PrintSettings")->trigger();
    };
    // Index 1 is stored as StockReportSortIndex 1, and the next print sorts by goods name.
    settings(1, "Btn_OK");
    EXPECT_EQ(SysParams(db()).GetSysParamInt("StockReportSortIndex", 0), 1);
    EXPECT_EQ(printedNames(), (QStringList{"A螺母", "B螺丝", "C垫片"}));
    // Cancel after choosing index 4 leaves the stored 1 in place.
    settings(4, "Btn_Cancel");
    EXPECT_EQ(SysParams(db()).GetSysParamInt("StockReportSortIndex", 0), 1);
    // A new dialog presets its combo from the stored index 1, which reads 商品名称.
    StockInPrintSettingsDialog again(ctx);
    EXPECT_EQ(again.sortCombo()->currentText(), "商品名称");
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
}

// The list's pop-up ends in print sub-menus listing the selected bill's stored layouts of its
// kind (and, for stock-out bills, those of the delivery note).
TEST_F(BillPrintMenusTest, RegisterPopupListsTheStoredLayouts)
{
    // As the checks below show, the second number matches the bill's type (1 or 2), and 6 holds
    // the delivery-note layouts.
    storeLayout({1, 1}, "仓库联");
    storeLayout({1, 2}, "退货联");
    storeLayout({2, 2}, "销售联");
    storeLayout({2, 6}, "送货联");

    StockInRegisterWindow in(ctx, StockInHooks{});
    in.setPrompter(recordingPrompter());
    in.searchAll();
    ASSERT_TRUE(in.selectBill(1));
    auto *popup = in.findChild<QMenu *>("PM_Bills");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(texts(popup->actions()),
              (QStringList{"添加(&A)", "删除(&D)", "修改(&E)", "-", "打印(&P)", "-", "生成应付账款(&G)"}));
    QMenu *print = popup->actions().at(4)->menu();
    // The pop-up enables its print entry on aboutToShow when a bill is selected.
    emit popup->aboutToShow();
    EXPECT_TRUE(print->menuAction()->isEnabled());
    EXPECT_EQ(opened(print), (QStringList{"默认报表", "仓库联"}));
    // Changing the bill's type and opening the menu again lists the other layout, which shows the
    // entries are rebuilt on each opening.
    db().exec("UPDATE StockBill SET StockTypeID = 2");    // rebuilt on every opening
    EXPECT_EQ(opened(print), (QStringList{"默认报表", "退货联"}));

    ShipmentRegisterWindow out(ctx, ShipmentHooks{});
    out.setPrompter(recordingPrompter());
    out.searchAll();
    ASSERT_TRUE(out.selectBill(1));
    popup = out.findChild<QMenu *>("PM_Bills");
    ASSERT_NE(popup, nullptr);
    const QList<QAction *> entries = popup->actions();
    // mid(3) skips the three edit entries; the bill print sub-menu is entry 4 and the
    // delivery-note one is entry 5.
    ASSERT_EQ(texts(entries).mid(3), (QStringList{"-", "打印(&P)", "打印送货单", "-", "生成应收账款(&G)"}));
    EXPECT_EQ(opened(entries.at(4)->menu()), (QStringList{"默认报表", "销售联"}));
    EXPECT_EQ(opened(entries.at(5)->menu()), (QStringList{"默认报表", "送货联"}));
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();

    // An empty list has no bill to print: the entries are greyed, not empty menus.
    db().exec("DELETE FROM StockBill");
    // No bills remain, so nothing is selected.
    StockInRegisterWindow none(ctx, StockInHooks{});
    none.searchAll();
    popup = none.findChild<QMenu *>("PM_Bills");
    emit popup->aboutToShow();
    // The pop-up's print entry is disabled, and the toolbar menu still lists only a disabled 默认报表.
    EXPECT_FALSE(popup->actions().at(4)->isEnabled());
    QMenu *toolbarMenu = none.findChild<QAction *>("TB_Print")->menu();
    EXPECT_EQ(opened(toolbarMenu), QStringList{"默认报表"});
    EXPECT_FALSE(toolbarMenu->actions().first()->isEnabled());
}

// 报表设计 opens the layout screen of the chosen pair with the bill's built-in layout and print
// fields; its drop-down names the pairs and ends in the help window.
TEST_F(BillPrintMenusTest, DesignMenuOpensThePairsAndTheHelp)
{
    ShipmentRegisterWindow out(ctx, ShipmentHooks{});
    QAction *design = out.findChild<QAction *>("TB_Design");
    ASSERT_NE(design, nullptr);
    // Six pairs, then a separator, then the help entry.
    EXPECT_EQ(texts(design->menu()->actions()), (QStringList{"采购退货出库报表", "销售提货出库报表", "领用出库报表", "借货出库报表",
                                                             "借入还出报表", "送货单", "-", "报表设计帮助"}));
    StockInRegisterWindow in(ctx, StockInHooks{});
    design = in.findChild<QAction *>("TB_Design");
    EXPECT_EQ(texts(design->menu()->actions()).mid(0, 3), (QStringList{"采购收货入库报表", "销售退货入库报表", "生产产品入库报表"}));

    QStringList designerFields;
    onModal<ReportDesignScreen>([&](ReportDesignScreen *screen) {
        // N_Design3 opens the screen on pair {1, 3}, whose name heads the tree.
        EXPECT_EQ(screen->findChild<QTreeWidget *>("Tree_ReportType")->topLevelItem(0)->text(0), "生产产品入库报表");
        // Replaces the interactive designer; returning true lets addLayout keep the new layout, as
        // the count of 1 below shows.
        screen->runDesigner = [&](ReportDesigner &designer) {
            // The built-in layout as a bill of the pair prints it: titled 生产产品入库.
            EXPECT_EQ(designer.layout(), BillPrint(db(), ctx.session, ctx.decimals, false)
                                             .builtinFor(BillPrintKind::StockIn, {1, 3}));
            auto *entries = designer.findChild<QListWidget *>("List_Entries");
            for (int i = 0; i < entries->count(); ++i)
                designerFields << entries->item(i)->data(Qt::UserRole).toString().remove(QStringLiteral("field:"));
            return true;
        };
        screen->addLayout();
        EXPECT_EQ(screen->layouts().size(), 1);
        screen->reject();
    });
    // Opens the screen modally; the handler above runs inside this call.
    in.findChild<QAction *>("N_Design3")->trigger();
    EXPECT_TRUE(designerFields.contains("StockBillCode"));
    EXPECT_TRUE(designerFields.contains("BigMoney"));
    EXPECT_TRUE(designerFields.contains("TotalPrice"));
    // The added layout is stored under pair {1, 3}.
    EXPECT_EQ(ReportLayoutStore(db()).list({1, 3}).size(), 1);

    // The delivery note's layouts start as a delivery note, not as a stock-out bill.
    QString deliveryTitle;
    onModal<ReportDesignScreen>([&](ReportDesignScreen *screen) {
        // Scans every band for the title label to learn how the new delivery-note layout is
        // titled.
        screen->runDesigner = [&](ReportDesigner &designer) {
            for (const ReportBand &band : designer.layout().bands)
                for (const ReportItem &item : band.items)
                    if (item.name == kTitleLabel)
                        deliveryTitle = item.text;
            return false;
        };
        screen->addLayout();
        screen->reject();
    });
    out.findChild<QAction *>("N_Design6")->trigger();
    EXPECT_EQ(deliveryTitle, "送货单");

    QString help;
    onModal<ReportDesignHelp>([&](ReportDesignHelp *dialog) {
        help = dialog->findChild<QTextBrowser *>("HelpText")->toPlainText();
        dialog->reject();
    });
    in.findChild<QAction *>("N_DesignHelp")->trigger();
    // The help text must cover each of these topics.
    for (const char *topic : {"明细", "页眉", "汇总", "设为默认", "打印记录行数"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(topic))) << topic;
}
