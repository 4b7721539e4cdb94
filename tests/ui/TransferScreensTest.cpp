/*
 * Drives the transfer bill dialog and transfer register against a database seeded with 10 units of
 * goods 1 in the first store and 5 of goods 2 in the second. Each test opens a bill, picks goods
 * through a StockPickDialog hook that ticks rows and closes the picker, then saves and reads
 * GoodsStock back to see what moved. The recording prompter collects every message in shown and
 * answers questions from answers, so refusals and confirmations are checked by their text. Later
 * tests cover batches, overdrawn stock, the register's add and delete, and printing through report
 * layouts.
 */
#include "UiTestSupport.h"
#include "inventory/StockPickDialog.h"
#include "inventory/TransferBillDialog.h"
#include "inventory/TransferRegisterWindow.h"
#include "engine/StockLedger.h"
#include "reports/ReportDesignScreen.h"
#include "reports/ReportPreviewWindow.h"
#include "widgets/DataGrid.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

namespace {

class TransferScreensTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ctx.session.UserID = 1;
        ctx.session.UserName = QStringLiteral("管理员");
        ctx.session.LoggedIn = true;
        db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '0'), ('分仓', '0')");
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, IsValid) VALUES (1, '螺丝', 'A-01', 1), (2, '螺母', 'A-02', 1)");
        db().exec("INSERT INTO StockInit (GoodsID, StorageID, Amount, Price) VALUES (1, 1, 10, 2), (2, 2, 5, 1)");
        // Posting the opening stock fills GoodsStock; the tests rely on the starting balances of
        // 10 of goods 1 in the first store and 5 of goods 2 in the second.
        StockLedger ledger(db(), ctx.session);
        ledger.PostStockInit(1);
        ledger.PostStockInit(2);
    }
    double balance(int goods, int storage)
    {
        // Sums every row for the pair, so several batch rows add up; COALESCE makes a pair with no
        // rows read 0 instead of null.
        return db().scalar("SELECT COALESCE(SUM(Amount), 0) FROM GoodsStock WHERE GoodsID = ? AND StorageID = ?", {goods, storage}).toDouble();
    }
    // An unknown text gives findText -1, which leaves the box with no selection.
    static void choose(QComboBox *box, const QString &text) { box->setCurrentIndex(box->findText(text)); }
    // A new transfer from 总仓 to 分仓.
    void openNewFromMainToBranch(TransferBillDialog &dialog)
    {
        dialog.setPrompter(recordingPrompter());
        dialog.openNew();
        choose(dialog.sourceBox(), QStringLiteral("总仓"));
        choose(dialog.destBox(), QStringLiteral("分仓"));
    }
};

TEST_F(TransferScreensTest, PicksFromTheSourceSavesAndPosts)
{
    TransferBillDialog dialog(ctx);
    dialog.setPrompter(recordingPrompter());
    dialog.openNew();
    // Picking before a source store is chosen must stop with a prompt and open no picker.
    dialog.pickGoods();
    EXPECT_EQ(shown.value(0), QStringLiteral("请先选择源仓库"));

    choose(dialog.sourceBox(), QStringLiteral("总仓"));
    dialog.setPickerHook([](StockPickDialog *picker) {
        EXPECT_EQ(picker->rowCount(), 1);                 // only positive balances of the source
        picker->setTicked(0, true);
        // Accept is queued with a zero timer so it runs once control reaches an event loop such as
        // the picker's own, closing it from there.
        QTimer::singleShot(0, picker, &QDialog::accept);
    });
    dialog.pickGoods();
    ASSERT_EQ(dialog.lineModel()->rowCount(), 1);
    EXPECT_FALSE(dialog.sourceBox()->isEnabled());        // fixed once lines exist

    choose(dialog.destBox(), QStringLiteral("总仓"));
    // Source and destination are the same store here, so the save is refused.
    EXPECT_FALSE(dialog.save());
    EXPECT_EQ(shown.last(), QStringLiteral("目标仓库与源仓库不能相同!"));
    choose(dialog.destBox(), QStringLiteral("分仓"));
    BillLine line = dialog.lineModel()->line(0);
    line.amount = 4;
    dialog.lineModel()->setLine(0, line);
    ASSERT_TRUE(dialog.save());
    // Moving 4 of the 10 leaves 6 in the source and puts 4 in the destination.
    EXPECT_DOUBLE_EQ(balance(1, 1), 6);
    EXPECT_DOUBLE_EQ(balance(1, 2), 4);
    EXPECT_TRUE(dialog.collect().id > 0);
    EXPECT_TRUE(dialog.collect().code.startsWith(QStringLiteral("DB-")));
}

// A workstation issuing by batch picks batches: the picker shows their numbers and dates, the
// line shows 批号 and the saved line names its batch.
TEST_F(TransferScreensTest, IssuingByBatchPicksTheSourceBatch)
{
    ctx.session.IssueByBatchNo = true;
    db().exec("UPDATE GoodsStockDetail SET BatchNo = 'P7' WHERE GoodsID = 1");
    // Keeps the source batch's DetailID so the saved line can be matched to it below.
    const int batch = db().scalar("SELECT DetailID FROM GoodsStockDetail WHERE GoodsID = 1 AND StorageID = 1").toInt();
    TransferBillDialog dialog(ctx);
    openNewFromMainToBranch(dialog);
    dialog.setPickerHook([](StockPickDialog *picker) {
        ASSERT_EQ(picker->rowCount(), 1);
        const QAbstractItemModel *m = picker->view()->model();
        // With batch issue on, the third column from the end of the picker is the batch number
        // column.
        EXPECT_EQ(m->headerData(m->columnCount() - 3, Qt::Horizontal).toString(), QStringLiteral("批号"));
        EXPECT_EQ(m->index(0, m->columnCount() - 3).data().toString(), QStringLiteral("P7"));
        picker->setTicked(0, true);
        QTimer::singleShot(0, picker, &QDialog::accept);
    });
    dialog.pickGoods();
    ASSERT_EQ(dialog.lineModel()->rowCount(), 1);
    EXPECT_EQ(dialog.lineModel()->line(0).batchNo, QStringLiteral("P7"));
    BillLine line = dialog.lineModel()->line(0);
    line.amount = 3;
    dialog.lineModel()->setLine(0, line);
    ASSERT_TRUE(dialog.save());
    // The move line records the source batch it was taken from.
    EXPECT_EQ(db().scalar("SELECT DetailID FROM GoodsMoveDetail").toInt(), batch);
    // The destination gets its own detail row holding the 3 units moved, with the batch number
    // carried over.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT RetainAmount FROM GoodsStockDetail WHERE GoodsID = 1 AND StorageID = 2").toDouble(), 3);
    EXPECT_EQ(db().scalar("SELECT BatchNo FROM GoodsStockDetail WHERE GoodsID = 1 AND StorageID = 2").toString(), QStringLiteral("P7"));
}

// Taking more out of the source than it holds is asked about (No keeps the bill unsaved), and
// refused outright with 出库数量不能大于库存数量 on.
TEST_F(TransferScreensTest, BeyondTheSourceStockAsksOrIsRefusedWithTheLimit)
{
    TransferBillDialog dialog(ctx);
    openNewFromMainToBranch(dialog);
    dialog.setPickerHook([](StockPickDialog *picker) {
        picker->setTicked(0, true);
        QTimer::singleShot(0, picker, &QDialog::accept);
    });
    dialog.pickGoods();
    ASSERT_EQ(dialog.lineModel()->rowCount(), 1);
    BillLine line = dialog.lineModel()->line(0);
    // 12 is more than the 10 held in the source store.
    line.amount = 12;
    dialog.lineModel()->setLine(0, line);

    const QString question = QStringLiteral("螺丝(总仓): 调出数量大于库存数量，是否继续?");
    // The first question is answered No, so the save stops after asking.
    answers = {false};
    EXPECT_FALSE(dialog.save());
    EXPECT_EQ(shown.last(), question);
    // ShipmentAmount set to 1 turns the question into an outright refusal.
    ini().WriteIni(QStringLiteral("System"), QStringLiteral("ShipmentAmount"), QStringLiteral("1"));
    EXPECT_FALSE(dialog.save());
    EXPECT_EQ(shown.last(), QStringLiteral("螺丝(总仓): 调出数量不能大于库存数量!"));
    // Neither refused save wrote a move or changed the source balance.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsMove").toInt(), 0);
    EXPECT_DOUBLE_EQ(balance(1, 1), 10);

    ini().WriteIni(QStringLiteral("System"), QStringLiteral("ShipmentAmount"), QStringLiteral("0"));
    shown.clear();
    answers = {true};
    // With the limit off and the question answered Yes the save goes through and the source goes
    // negative: 10 - 12 = -2.
    ASSERT_TRUE(dialog.save());
    EXPECT_EQ(shown.value(0), question);
    EXPECT_DOUBLE_EQ(balance(1, 1), -2);
}

TEST_F(TransferScreensTest, RegisterListsEditsAndDeletes)
{
    TransferRegisterWindow window(ctx);
    window.setPrompter(recordingPrompter());
    window.setEditorHook([this](BillEditorFrame *frame) {
        auto *dialog = static_cast<TransferBillDialog *>(frame);
        // The editor is driven from a queued call so the work runs once its modal loop has
        // started; done(Rejected) then closes it after the save.
        QTimer::singleShot(0, [this, dialog] {
            choose(dialog->sourceBox(), QStringLiteral("分仓"));
            choose(dialog->destBox(), QStringLiteral("总仓"));
            dialog->setPickerHook([](StockPickDialog *picker) {
                // Ticks every positive balance in the second store, which holds only the 5 of
                // goods 2; the line is saved with no amount edited.
                picker->tickAll(true);
                QTimer::singleShot(0, picker, &QDialog::accept);
            });
            dialog->pickGoods();
            dialog->save();
            dialog->done(QDialog::Rejected);
        });
    });
    window.addKind(1);
    ASSERT_EQ(window.billGrid()->model()->rowCount(), 1);
    // The saved bill moved all 5 units of goods 2 into the first store.
    EXPECT_DOUBLE_EQ(balance(2, 1), 5);
    EXPECT_EQ(window.lineGrid()->model()->rowCount(), 1);

    answers = {true};
    // The delete is confirmed by the queued Yes answer; deleting reverses the movement, returning
    // the 5 units to the second store.
    window.deleteCurrent();
    EXPECT_EQ(window.billGrid()->model()->rowCount(), 0);
    EXPECT_DOUBLE_EQ(balance(2, 1), 0);
    EXPECT_DOUBLE_EQ(balance(2, 2), 5);
}

TEST_F(TransferScreensTest, RegisterAndBillPrintThroughTheLayouts)
{
    // Inserts an executed transfer directly, bypassing the dialog, so printing is tested on a
    // stored bill without posting it again.
    db().exec("INSERT INTO GoodsMove (MoveID, MoveCode, MoveDate, AddDate, SourceStorageID, DestStorageID, UserID, IsExec) "
              "VALUES (1, 'DB-9', ?, ?, 1, 2, 1, 1)", {QDateTime::currentDateTime(), QDateTime::currentDateTime()});
    db().exec("INSERT INTO GoodsMoveDetail (MoveID, GoodsID, StorageID, Amount, MoveAmount) VALUES (1, 1, 1, 10, 3)");
    TransferRegisterWindow window(ctx);
    window.setPrompter(recordingPrompter());
    window.searchAll();
    ASSERT_TRUE(window.selectBill(1));
    window.findChild<QAction *>("TB_Print")->trigger();
    QList<ReportPreviewWindow *> previews = window.findChildren<ReportPreviewWindow *>();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews.first()->document().layout().title, QStringLiteral("调拨单 DB-9"));
    EXPECT_EQ(previews.first()->document().rowCount(), 1);
    QMenu *layouts = window.findChild<QAction *>("TB_Print")->menu();
    ASSERT_NE(layouts, nullptr);
    // The layout menu is filled on aboutToShow; a single action means one default layout.
    emit layouts->aboutToShow();
    EXPECT_EQ(layouts->actions().size(), 1);    // 默认报表

    // The list's pop-up: 删除 is off for an executed transfer, 打印 previews.
    QMenu *popup = window.findChild<QMenu *>("PM_Bills");
    ASSERT_NE(popup, nullptr);
    emit popup->aboutToShow();
    const QList<QAction *> actions = popup->actions();
    // The list's pop-up has four actions: index 1 is delete, off for an executed bill, and index 3
    // prints.
    ASSERT_EQ(actions.size(), 4);
    EXPECT_FALSE(actions.at(1)->isEnabled());
    actions.at(3)->trigger();
    EXPECT_EQ(window.findChildren<ReportPreviewWindow *>().size(), 2);

    // 报表设计 opens the layouts of the transfer pair.
    QString pairName;
    // The design screen is modal and blocks the trigger call below, so the first tree item's text
    // is read and the screen rejected from a queued call; pairName is captured by reference and
    // read once the trigger returns.
    QTimer::singleShot(0, [&pairName] {
        auto *screen = qobject_cast<ReportDesignScreen *>(QApplication::activeModalWidget());
        ASSERT_NE(screen, nullptr);
        pairName = screen->findChild<QTreeWidget *>()->topLevelItem(0)->text(0);
        screen->reject();
    });
    window.findChild<QAction *>("TB_Design")->trigger();
    EXPECT_EQ(pairName, QStringLiteral("库存调拨"));

    // The bill prints the stored transfer, read-only or not.
    TransferBillDialog bill(ctx);
    bill.setPrompter(recordingPrompter());
    bill.openExisting(1);
    QTest::mouseClick(bill.findChild<QPushButton *>("SB_Print"), Qt::LeftButton);
    EXPECT_EQ(bill.findChildren<ReportPreviewWindow *>().size(), 1);
    // Printing the stored bill must raise no message; any that appear are listed in the failure
    // output.
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
}

} // namespace
