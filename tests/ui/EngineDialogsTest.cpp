/*
 * Drives the data-check and data-initialisation dialogs against a fresh SQLite database, built
 * from the schema in a temporary folder. The fixture leaves one goods with one stock detail
 * (DetailID 5) and two history rows. One of those rows points at DetailID 6, which no detail has,
 * so a check has exactly one bad history row to find. The dialogs open message boxes that block
 * inside their own event loop, so each test arms answerNextMessageBox before the click that opens
 * one.
 */
#include "app/AppContext.h"
#include "data/Schema.h"
#include "engine/DataCheckDialog.h"
#include "engine/DataInitDialog.h"
#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class EngineDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ctx.db = std::make_unique<Database>(DbConfig::sqlite(dir.filePath(QStringLiteral("Tessary.db"))));
        ctx.db->open();
        Schema::create(*ctx.db);
        ctx.session.LoggedIn = true;
        ctx.session.UserID = 1;
        Database &db = *ctx.db;
        db.exec(QStringLiteral("INSERT INTO GoodsInfo (GoodsID, GoodsName) VALUES (1, '螺丝')"));
        db.exec(QStringLiteral("INSERT INTO StockBill (StockBillID, StockBillCode, StockTypeID, UserID) VALUES (1, 'RK-1', 1, 1)"));
        db.exec(QStringLiteral("INSERT INTO StockDetail (DetailID, StockBillID, GoodsID, StorageID, Amount, UnitPrice) "
                               "VALUES (5, 1, 1, 1, 10, 2)"));
        // The second row's DetailID 6 has no StockDetail row, and with it the history for goods 1
        // totals 10 + 3 = 13 against the detail's 10.
        db.exec(QStringLiteral("INSERT INTO StockHistory (OperTypeID, PrikeyID, DetailID, GoodsID, StorageID, Amount, Price) "
                               "VALUES (11, 1, 5, 1, 1, 10, 2), (11, 1, 6, 1, 1, 3, 2)"));
    }
    // Answers the next message box with the given button and returns its text. Polls, because
    // the screen may pump events (busy cursor) before its box opens.
    void answerNextMessageBox(QMessageBox::StandardButton button, QString *text, int triesLeft = 200)
    {
        // The lambda captures the text pointer by value, so the QString it points at must still
        // exist when the box opens. Each test keeps it as a local that outlives the click. If no
        // box appears within the retries, *text keeps its old value and the caller's expectation
        // on it fails.
        QTimer::singleShot(5, [=, this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                if (triesLeft > 0)
                    answerNextMessageBox(button, text, triesLeft - 1);
                return;
            }
            *text = box->text();
            box->button(button)->click();
        });
    }
    // The table name is pasted into the SQL unchanged, so only the literal names written in these
    // tests go in.
    int count(const char *table) { return ctx.db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toInt(); }

    // Declared before ctx, so it is built first and destroyed last, after the database held by ctx
    // is gone.
    QTemporaryDir dir;
    AppContext ctx;
};

TEST_F(EngineDialogsTest, DataCheckListsRepairsThenReportsClean)
{
    DataCheckDialog dialog(ctx);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TFm_DataCheck"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("数据检查"));
    auto *start = dialog.findChild<QPushButton *>(QStringLiteral("Btn_Start"));
    auto *memo = dialog.findChild<QPlainTextEdit *>(QStringLiteral("M1"));
    ASSERT_TRUE(start && memo);
    EXPECT_TRUE(memo->isReadOnly());
    // The check removes the history row with no detail and names its goods in the memo, leaving
    // one history row.
    start->click();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("螺丝,数据有问题，已修复."));
    EXPECT_EQ(count("StockHistory"), 1);

    // A second check on the repaired data finds nothing and reports that in a box rather than in
    // the memo.
    DataCheckDialog again(ctx);
    QString message;
    answerNextMessageBox(QMessageBox::Ok, &message);
    again.findChild<QPushButton *>(QStringLiteral("Btn_Start"))->click();
    EXPECT_EQ(message, QStringLiteral("检查完成，没有检查到错误!"));
}

TEST_F(EngineDialogsTest, DataCheckListsDriftedBalancesAndRecomputesThem)
{
    DataCheckDialog dialog(ctx);
    auto *memo = dialog.findChild<QPlainTextEdit *>(QStringLiteral("M1"));
    auto *repair = dialog.findChild<QPushButton *>(QStringLiteral("Btn_Repair"));
    ASSERT_TRUE(memo && repair);
    EXPECT_FALSE(repair->isEnabled());
    // With the unmatched row gone, history sums to 10, so the only fault left is the stock row of
    // 13 inserted next.
    ctx.db->exec(QStringLiteral("DELETE FROM StockHistory WHERE DetailID = 6"));
    ctx.db->exec(QStringLiteral("INSERT INTO GoodsStock (GoodsID, StorageID, Amount, AvePrice) VALUES (1, 1, 13, 2)"));
    dialog.findChild<QPushButton *>(QStringLiteral("Btn_Start"))->click();    // no "no errors" box: the test would hang
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("库存与流水不符: 螺丝(编号 1) (已不存在)(编号 1): 库存 13，流水合计 10"));
    ASSERT_TRUE(repair->isEnabled());
    // Repair rewrites the stock amount to the history total of 10 and then disables itself again.
    repair->click();
    EXPECT_TRUE(memo->toPlainText().endsWith(QStringLiteral("库存与库存流水一致")));
    EXPECT_FALSE(repair->isEnabled());
    EXPECT_DOUBLE_EQ(ctx.db->scalar(QStringLiteral("SELECT Amount FROM GoodsStock WHERE GoodsID = 1")).toDouble(), 10);
}

TEST_F(EngineDialogsTest, DataInitGoodsBoxForcesTheOthersAndDeletesAfterYes)
{
    DataInitDialog dialog(ctx);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("数据初始化"));
    auto *goods = dialog.findChild<QCheckBox *>(QStringLiteral("Cbx_Goods"));
    auto *shipment = dialog.findChild<QCheckBox *>(QStringLiteral("Cbx_Shipment"));
    ASSERT_TRUE(goods && shipment);
    EXPECT_FALSE(goods->isChecked());
    EXPECT_TRUE(shipment->isChecked());
    shipment->setChecked(false);
    // Checking goods forces shipment back on and locks it; unchecking goods unlocks it but leaves
    // it checked.
    goods->setChecked(true);
    EXPECT_TRUE(shipment->isChecked());
    EXPECT_FALSE(shipment->isEnabled());
    goods->setChecked(false);
    EXPECT_TRUE(shipment->isEnabled());

    // No keeps everything.
    QString message;
    answerNextMessageBox(QMessageBox::No, &message);
    dialog.findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click();
    EXPECT_EQ(message, QStringLiteral("您确认要删除所选数据吗,删除后数据不能恢复!"));
    EXPECT_EQ(count("StockBill"), 1);

    DataInitDialog second(ctx);
    second.findChild<QCheckBox *>(QStringLiteral("Cbx_Goods"))->setChecked(true);
    answerNextMessageBox(QMessageBox::Yes, &message);
    second.findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click();
    // With goods checked and Yes answered, each of the five tables below is emptied and the dialog
    // closes as accepted.
    EXPECT_EQ(second.result(), QDialog::Accepted);
    for (const char *table : {"GoodsInfo", "StockBill", "StockDetail", "StockHistory", "GoodsStock"})
        EXPECT_EQ(count(table), 0) << table;
}

TEST_F(EngineDialogsTest, DatabaseErrorIsShownNotThrown)
{
    // Dropping a table the check reads makes the check fail inside the database layer.
    ctx.db->execRaw(QStringLiteral("DROP TABLE GoodsStock"));
    DataCheckDialog dialog(ctx);
    QString message;
    answerNextMessageBox(QMessageBox::Ok, &message);
    dialog.findChild<QPushButton *>(QStringLiteral("Btn_Start"))->click();
    EXPECT_TRUE(message.startsWith(QStringLiteral("数据库操作失败"))) << message.toStdString();
    // Both history rows are still present, so the failed check kept none of its changes.
    EXPECT_EQ(count("StockHistory"), 2);
}

}
