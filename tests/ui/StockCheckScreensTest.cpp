/*
 * Drives the stock-check screens against a seeded test database. The bill dialog picks goods,
 * takes counts and posts them. The bin dialog validates per-bin counts before writing
 * GoodsCheckGoodsSection. The register window adds, prints and deletes checks. The fixture posts
 * opening stock through StockLedger, so every test starts with 10 of goods 1 and 5 of goods 2 in
 * storage 1, plus two bins in that storage. Prompts go through the recording prompter from UiTest:
 * tests read its shown list and preload its answers queue before any call that asks a question.
 */
#include "UiTestSupport.h"
#include "data/TextHelpers.h"
#include "engine/StockLedger.h"
#include "inventory/CheckBinDialog.h"
#include "inventory/StockCheckBillDialog.h"
#include "inventory/StockCheckRegisterWindow.h"
#include "inventory/StockPickDialog.h"
#include "reports/ReportPreviewWindow.h"
#include "widgets/DataGrid.h"
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

namespace {

class StockCheckScreensTest : public UiTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that db() and ctx exist before the seed rows and the
        // session fields are written.
        UiTest::SetUp();
        ctx.session.UserID = 1;
        ctx.session.UserName = QStringLiteral("管理员");
        ctx.session.LoggedIn = true;
        db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '0'), ('分仓', '0')");
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, IsValid) VALUES (1, '螺丝', 'A-01', 1), (2, '螺母', 'A-02', 1)");
        db().exec("INSERT INTO StockInit (GoodsID, StorageID, Amount, Price) VALUES (1, 1, 10, 2), (2, 1, 5, 1)");
        // StockInit rows alone leave GoodsStock empty; PostStockInit is called once for each
        // inserted row (1 and 2 here; a later test posts 3 after inserting a third row), and that
        // is what gives balance() something to sum.
        StockLedger ledger(db(), ctx.session);
        ledger.PostStockInit(1);
        ledger.PostStockInit(2);
        db().exec("INSERT INTO GoodsSectionInfo (StorageID, GoodsSectionName) VALUES (1, 'A-01'), (1, 'A-02')");
    }
    double balance(int goods, int storage)
    {
        // Sums every GoodsStock row for the pair; COALESCE turns a pair with no rows into 0
        // instead of a null that would not read as a number.
        return db().scalar("SELECT COALESCE(SUM(Amount), 0) FROM GoodsStock WHERE GoodsID = ? AND StorageID = ?", {goods, storage}).toDouble();
    }
    static void tickAllAndAccept(StockPickDialog *picker)
    {
        picker->tickAll(true);
        // The accept is queued on a zero-delay timer, so it runs from the event loop after the
        // hook has returned rather than inside the hook itself.
        QTimer::singleShot(0, picker, &QDialog::accept);
    }
};

TEST_F(StockCheckScreensTest, PicksOncePerGoodsCountsAndPosts)
{
    StockCheckBillDialog dialog(ctx);
    dialog.setPrompter(recordingPrompter());
    dialog.openNew();
    dialog.pickGoods();
    // Without a storage the pick is refused and the first prompt says so; no picker hook is set
    // yet, so nothing else is shown.
    EXPECT_EQ(shown.value(0), QStringLiteral("请先选择盘点仓库!"));
    dialog.storageBox()->setCurrentIndex(dialog.storageBox()->findText(QStringLiteral("总仓")));
    dialog.setPickerHook(&tickAllAndAccept);
    dialog.pickGoods();
    // Both calls tick every goods, yet the model still holds two rows, so lines are keyed by goods
    // and not appended per pick.
    dialog.pickGoods();                                    // the same goods again: not added twice
    ASSERT_EQ(dialog.lineModel()->rowCount(), 2);

    // With lines present, the missing title is the check that stops this save.
    EXPECT_FALSE(dialog.save());
    EXPECT_EQ(shown.last(), QStringLiteral("请输入盘点标题"));
    dialog.titleEdit()->setText(QStringLiteral("三月盘点"));
    // Picked rows come in no guaranteed order, so the row holding goods 1 is looked up rather than
    // assumed.
    const int row = dialog.lineModel()->lines().at(0).goodsId == 1 ? 0 : 1;
    dialog.lineModel()->setData(dialog.lineModel()->index(row, dialog.lineModel()->columnOf(QStringLiteral("CheckAmount"))),
                                QStringLiteral("12"));
    // Counting 12 against a book of 10 at the opening price of 2 gives a money difference of (12 -
    // 10) × 2 = 4.00.
    EXPECT_EQ(dialog.balanceEdit()->text(), QStringLiteral("4.00"));
    ASSERT_TRUE(dialog.save());
    // After posting, the count replaces the book for goods 1. Goods 2 keeps 5 because its count
    // was left at its book amount.
    EXPECT_DOUBLE_EQ(balance(1, 1), 12);
    EXPECT_DOUBLE_EQ(balance(2, 1), 5);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT Balance FROM StockCheck").toDouble(), 4);
}

TEST_F(StockCheckScreensTest, RefusesAClearedCountAndShowsBooksThatMovedBeforeSaving)
{
    StockCheckBillDialog dialog(ctx);
    dialog.setPrompter(recordingPrompter());
    dialog.openNew();
    dialog.storageBox()->setCurrentIndex(dialog.storageBox()->findText(QStringLiteral("总仓")));
    dialog.titleEdit()->setText(QStringLiteral("三月盘点"));
    dialog.setPickerHook(&tickAllAndAccept);
    dialog.pickGoods();
    BillLineModel *model = dialog.lineModel();
    ASSERT_EQ(model->rowCount(), 2);
    const int screw = model->lines().at(0).goodsId == 1 ? 0 : 1;
    const int nut = 1 - screw;
    auto cell = [model](int row, const char *field) { return model->index(row, model->columnOf(QLatin1String(field))); };

    // Clearing the count is accepted by the model, and the difference cell goes blank with it
    // rather than reading the empty count as 0.
    ASSERT_TRUE(model->setData(cell(screw, "CheckAmount"), QString()));
    EXPECT_EQ(cell(screw, "BalanceAmount").data().toString(), QString());
    // The save stops on the empty count before anything reaches StockCheck.
    EXPECT_FALSE(dialog.save());
    EXPECT_EQ(shown.last(), QStringLiteral("请输入盘点数量"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockCheck").toInt(), 0);
    model->setData(cell(screw, "CheckAmount"), QStringLiteral("12"));

    // 3 nuts arrive after picking: the save stops, shows the new book and the untouched count follows it.
    db().exec("INSERT INTO StockInit (GoodsID, StorageID, Amount, Price) VALUES (2, 1, 3, 1)");
    // This posts the third StockInit row, so storage 1 now holds 8 nuts while the dialog still
    // shows the book of 5 it read when picking.
    StockLedger(db(), ctx.session).PostStockInit(3);
    // The first save aborts and names the moved book. The nut line's book and its untouched count
    // both move to 8, so the retry that follows saves without further input.
    EXPECT_FALSE(dialog.save());
    EXPECT_TRUE(shown.last().contains(QStringLiteral("螺母: 5 → 8"))) << shown.last().toStdString();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockCheck").toInt(), 0);
    EXPECT_DOUBLE_EQ(cell(nut, "BookAmount").data(BillLineModel::RawValueRole).toDouble(), 8);
    EXPECT_DOUBLE_EQ(cell(nut, "CheckAmount").data(BillLineModel::RawValueRole).toDouble(), 8);
    ASSERT_TRUE(dialog.save());
    EXPECT_DOUBLE_EQ(balance(1, 1), 12);
    EXPECT_DOUBLE_EQ(balance(2, 1), 8);

    // The saved check's lines and footer: differences per line, sums of book, count and differences.
    const DecimalSettings &d = ctx.decimals;
    // Footer sums: book 10 + 8 = 18, counted 12 + 8 = 20, money difference 2 × 2 = 4 and amount
    // difference 2, each formatted with the amount or money decimals from the context.
    EXPECT_EQ(dialog.lineGrid()->footerText(),
              QStringLiteral("合计：    数量 %1    盘点数量 %2    盘点盈亏 %3    数量盈亏 %4")
                  .arg(formatNumber(18, d.amount), formatNumber(20, d.amount), formatNumber(4, d.money), formatNumber(2, d.amount)));
    EXPECT_EQ(cell(screw, "StorageID").data().toString(), QStringLiteral("总仓"));
    EXPECT_EQ(cell(screw, "Balance").data().toString(), formatNumber(4, d.money));
    EXPECT_EQ(cell(screw, "BalanceAmount").data().toString(), formatNumber(2, d.amount));
    // Only the presence of the date columns is checked here, not their values.
    for (const char *field : {"ProduceDate", "PeriodOfValidity"})
        EXPECT_GE(model->columnOf(QLatin1String(field)), 0) << field;
}

TEST_F(StockCheckScreensTest, BinDialogChecksBeforeWriting)
{
    // The dialog lists the two bins of storage 1. Its prompter records messages just as the bill
    // dialog's does.
    CheckBinDialog dialog(ctx, 1, 1, QStringLiteral("link-1"), 3, recordingPrompter());
    ASSERT_EQ(dialog.table()->rowCount(), 2);
    // With no row ticked, accept is refused and says no record was chosen.
    dialog.accept();
    EXPECT_EQ(shown.last(), QStringLiteral("您没有选择任何记录"));
    // Column 1 holds the tick box and column 4 the typed count, as the loop below relies on.
    dialog.table()->item(0, 1)->setCheckState(Qt::Checked);
    // A count that is no number, or below 0, is refused; it never reads as 0.
    for (const char *bad : {"abc", "1,5", "-1", ""}) {
        dialog.table()->item(0, 4)->setText(QString::fromLatin1(bad));
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << bad;
    }
    // mid(1) skips the earlier no-record message. Each bad entry yields exactly one message naming
    // the row and the field, in the order tried.
    EXPECT_EQ(shown.mid(1), (QStringList{"第1行盘点数量：“abc”不是数字。", "第1行盘点数量：“1,5”不是数字。",
                                          "第1行盘点数量：不能小于0。", "第1行盘点数量：不能为空。"}));
    dialog.table()->item(0, 4)->setText(QStringLiteral("2.5"));
    answers = {false};
    dialog.accept();
    // A count of 2.5 across the ticked bins does not match the dialog's total, so a question is
    // asked. Answering No writes nothing to GoodsCheckGoodsSection.
    EXPECT_EQ(shown.last(), QStringLiteral("各库位数量总和与总数量不同，是否继续？"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsCheckGoodsSection").toInt(), 0);
    answers = {true};
    // With Yes, the row is written under the GUID passed to the constructor, and binText lists the
    // ticked bin by name.
    dialog.accept();
    EXPECT_EQ(dialog.binText(), QStringLiteral("A-01"));
    EXPECT_DOUBLE_EQ(db().scalar("SELECT CheckAmount FROM GoodsCheckGoodsSection WHERE GUID = 'link-1'").toDouble(), 2.5);
}

TEST_F(StockCheckScreensTest, RegisterAddsAndDeletes)
{
    StockCheckRegisterWindow window(ctx);
    window.setPrompter(recordingPrompter());
    // The hook receives the editor the register opens for addKind. The zero-delay timer does the
    // work inside that editor's modal loop: it chooses the storage, sets a title, picks every
    // goods, saves, then closes it.
    window.setEditorHook([](BillEditorFrame *frame) {
        auto *dialog = static_cast<StockCheckBillDialog *>(frame);
        QTimer::singleShot(0, [dialog] {
            dialog->storageBox()->setCurrentIndex(dialog->storageBox()->findText(QStringLiteral("总仓")));
            dialog->titleEdit()->setText(QStringLiteral("盘点"));
            dialog->setPickerHook(&tickAllAndAccept);
            dialog->pickGoods();
            dialog->save();
            // The editor is closed as Rejected after its own save, yet the register still lists
            // the saved bill, as the assertions below show.
            dialog->done(QDialog::Rejected);
        });
    });
    window.addKind(1);
    ASSERT_EQ(window.billGrid()->model()->rowCount(), 1);
    EXPECT_EQ(window.lineGrid()->model()->rowCount(), 2);
    // The saved check leaves one StockHistory row of OperTypeID 51 per line, two in all.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockHistory WHERE OperTypeID = 51").toInt(), 2);
    // Print adds the preview as a child of the register, which is how findChildren finds it.
    window.findChild<QAction *>("TB_Print")->trigger();
    const QList<ReportPreviewWindow *> previews = window.findChildren<ReportPreviewWindow *>();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews.first()->document().layout().title.startsWith(QStringLiteral("盘点单 ")));
    EXPECT_EQ(previews.first()->document().rowCount(), 2);
    answers = {true};
    // Delete asks for confirmation, taken from answers. It removes the bill and its history rows,
    // and goods 1 is left at its opening 10.
    window.deleteCurrent();
    EXPECT_EQ(window.billGrid()->model()->rowCount(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockHistory WHERE OperTypeID = 51").toInt(), 0);
    EXPECT_DOUBLE_EQ(balance(1, 1), 10);
}

} // namespace
