#include "KeyRobot.h"
#include "UiTestSupport.h"
#include "stockin/StockInBillDialog.h"
#include "stockin/StockInBillService.h"
#include "stockin/StockInRegisterWindow.h"
#include "stockout/ShipmentRegisterWindow.h"
#include "inventory/OpeningStockDialog.h"
#include "inventory/StockCheckRegisterWindow.h"
#include "inventory/TransferRegisterWindow.h"
#include "widgets/BillLineGrid.h"
#include "widgets/DataGrid.h"
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QLineEdit>
#include <QSqlQuery>
#include <cstdio>

namespace {

// A new keeper's day: a 20-line stock-in bill (10 goods by typed code, 5 through the picker, 5
// scanned) and a 10-line stock-out bill, each from its register, by key presses alone.
class KeyboardEntryTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ctx.session.UserID = 1;
        ctx.session.UserName = QStringLiteral("管理员");
        ctx.session.LoggedIn = true;
        db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '0')");
        db().exec("INSERT INTO GoodsUnit (GoodsUnitName) VALUES ('个')");
        db().exec("INSERT INTO GoodsType (GoodsTypeID, GoodsTypeName, ParentGoodsTypeID) VALUES (1, '五金', 0)");
        for (int i = 1; i <= 20; ++i) {
            const QString code = QStringLiteral("G%1").arg(i, 2, 10, QLatin1Char('0'));
            db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, BarCode, GoodsTypeID, GoodsUnitID, StockPrice, SalePrice, "
                      "IsValid) VALUES (?, ?, ?, ?, 1, 1, 2, 3, 1)",
                      {i, QStringLiteral("商品%1").arg(i), code, QStringLiteral("69000%1").arg(i, 2, 10, QLatin1Char('0'))});
        }
        db().exec("INSERT INTO CustomerInfo (CustomerName, CustomerKind) VALUES ('Acme Supply', 1), ('Beta Store', 2)");
    }

    QStringList rows(const QString &sql)
    {
        QSqlQuery q = db().exec(sql);
        QStringList result;
        while (q.next())
            result << QStringLiteral("%1 %2@%3").arg(q.value(0).toInt()).arg(q.value(1).toDouble()).arg(q.value(2).toDouble());
        return result;
    }

    static void report(const char *what, const KeyRobot &robot)
    {
        using K = KeyRobot::Kind;
        std::printf("[ keys     ] %s: %d key presses, %d besides scanned codes and the digits of quantities and prices "
                    "(%d commands, %d typed codes and names, %d digits, %d scanned)\n",
                    what, robot.total(), robot.count(K::Command) + robot.count(K::Text), robot.count(K::Command),
                    robot.count(K::Text), robot.count(K::Digit), robot.count(K::Scan));
    }
};

TEST_F(KeyboardEntryTest, TwentyLineStockInAndTenLineStockOutFromTheKeyboardAlone)
{
    using K = KeyRobot::Kind;
    StockInRegisterWindow receipts(ctx, StockInHooks{});
    receipts.show();
    QApplication::setActiveWindow(&receipts);
    receipts.billGrid()->view()->setFocus();

    KeyRobot in(&receipts);
    in.key(Qt::Key_A, Qt::AltModifier);    // 添加: a purchase receipt
    in.then([](QWidget *focus) { EXPECT_EQ(focus->objectName(), QStringLiteral("Edt_Provider")); });
    in.type(QStringLiteral("Ac"));         // the supplier from the drop-down
    in.key(Qt::Key_Down);
    in.key(Qt::Key_Return);
    in.key(Qt::Key_Return);                // 送货单号
    in.key(Qt::Key_Return);                // 收货仓库 → the lines
    in.then([](QWidget *focus) { EXPECT_EQ(focus->objectName(), QStringLiteral("Grid_Lines")); });
    for (int i = 1; i <= 10; ++i) {        // typed codes: the pop-up, the quantity, the price
        in.type(QStringLiteral("G%1").arg(i, 2, 10, QLatin1Char('0')));
        in.key(Qt::Key_Return);
        in.digits(QStringLiteral("5"));
        in.key(Qt::Key_Return);
        in.digits(QStringLiteral("2.5"));
        in.key(Qt::Key_Return);
    }
    in.key(Qt::Key_T, Qt::AltModifier);    // 选择: five goods without closing the picker
    for (int i = 11; i <= 15; ++i) {
        in.type(QStringLiteral("G%1").arg(i));
        in.key(Qt::Key_Return);            // search
        in.key(Qt::Key_Return);            // add the highlighted goods
        in.digits(QStringLiteral("3"));
        in.key(Qt::Key_Return);            // confirm
    }
    in.key(Qt::Key_O, Qt::AltModifier);
    in.key(Qt::Key_F2);                    // the scanner's field
    for (int i = 16; i <= 20; ++i) {
        in.scan(QStringLiteral("69000%1").arg(i));
        in.digits(QStringLiteral("4"));
        in.key(Qt::Key_Return);
    }
    in.key(Qt::Key_S, Qt::ControlModifier);
    in.key(Qt::Key_Return);                // 保存成功
    in.then([](QWidget *focus) { EXPECT_EQ(focus->objectName(), QStringLiteral("Edt_BarCode")); });    // where the keeper was
    in.key(Qt::Key_Escape);                // back to the register
    ASSERT_TRUE(in.run());
    report("stock-in, 20 lines", in);

    QStringList expected;
    for (int i = 1; i <= 10; ++i)
        expected << QStringLiteral("%1 5@2.5").arg(i);
    for (int i = 11; i <= 15; ++i)
        expected << QStringLiteral("%1 3@2").arg(i);
    for (int i = 16; i <= 20; ++i)
        expected << QStringLiteral("%1 4@2").arg(i);
    EXPECT_EQ(rows("SELECT GoodsID, Amount, UnitPrice FROM StockDetail ORDER BY DetailID"), expected);
    EXPECT_EQ(db().scalar("SELECT ProviderName FROM StockBill").toString(), QStringLiteral("Acme Supply"));
    EXPECT_EQ(receipts.billGrid()->model()->rowCount(), 1);
    EXPECT_LE(in.count(K::Command) + in.count(K::Text), 170);
    EXPECT_EQ(in.count(K::Scan), 5 * 8);

    ShipmentRegisterWindow sales(ctx, ShipmentHooks{});
    sales.show();
    QApplication::setActiveWindow(&sales);
    sales.billGrid()->view()->setFocus();
    KeyRobot out(&sales);
    out.key(Qt::Key_A, Qt::AltModifier);
    out.type(QStringLiteral("Be"));
    out.key(Qt::Key_Down);
    out.key(Qt::Key_Return);
    out.key(Qt::Key_Return);               // 送货地址
    out.key(Qt::Key_Return);               // 收货单位
    out.key(Qt::Key_Return);               // 参考号码 → the lines
    for (int i = 1; i <= 10; ++i) {
        out.type(QStringLiteral("G%1").arg(i, 2, 10, QLatin1Char('0')));
        out.key(Qt::Key_Return);
        out.digits(QStringLiteral("2"));
        out.key(Qt::Key_Return);
        out.digits(QStringLiteral("3.5"));
        out.key(Qt::Key_Return);
    }
    out.key(Qt::Key_S, Qt::ControlModifier);
    out.key(Qt::Key_Return);
    out.key(Qt::Key_Escape);
    ASSERT_TRUE(out.run());
    report("stock-out, 10 lines", out);

    expected.clear();
    for (int i = 1; i <= 10; ++i)
        expected << QStringLiteral("%1 2@3.5").arg(i);
    EXPECT_EQ(rows("SELECT GoodsID, Amount, UnitPrice FROM ShipmentDetail ORDER BY DetailID"), expected);
    EXPECT_EQ(db().scalar("SELECT CustomerName FROM ShipmentBill").toString(), QStringLiteral("Beta Store"));
}

// The register from the keyboard: the lines pane has its headers before a bill is chosen, Enter in
// a drop-down of the search panel searches, Delete asks naming the bill (No by default).
TEST_F(KeyboardEntryTest, RegisterSearchesOnEnterAndDeleteNamesTheBill)
{
    StockInRegisterWindow reg(ctx, StockInHooks{});
    reg.setPrompter(recordingPrompter());
    reg.show();
    ASSERT_EQ(reg.billGrid()->model()->rowCount(), 0);
    EXPECT_GT(reg.lineGrid()->model()->columnCount(), 3);    // headers with nothing listed

    StockInBillService stockIn(db(), ctx.session);
    StockInBill receipt = stockIn.newBill(1, QDate::currentDate());
    receipt.providerId = 1;
    receipt.providerName = QStringLiteral("Acme Supply");
    receipt.storageId = 1;
    BillLine line;
    line.goodsId = 1;
    line.storageId = 1;
    line.amount = 2;
    receipt.lines = {line};
    const StockInBill stored = stockIn.save(receipt, stockIn.rules(ini(), ctx.decimals), QDate::currentDate());

    QTest::keyClick(reg.findChild<QComboBox *>("Cmb_StockType"), Qt::Key_Return);
    ASSERT_EQ(reg.billGrid()->model()->rowCount(), 1);
    EXPECT_EQ(reg.currentBillId(), stored.id);

    QTest::keyClick(reg.billGrid()->view(), Qt::Key_Delete);    // answered No
    EXPECT_EQ(shown, QStringList{QStringLiteral("您确信要删除此入库单吗\n入库单号：") + stored.code});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockBill").toInt(), 1);
    answers = {true};
    QTest::keyClick(reg.billGrid()->view(), Qt::Key_Delete);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockBill").toInt(), 0);
}

// A transfer and a stock check, each from its register by key presses alone: the stock picker keeps
// its filter box (Enter ticks the highlighted row), Enter walks the counted cells.
TEST_F(KeyboardEntryTest, TransferAndStockCheckFromTheKeyboardAlone)
{
    db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('分仓', '0')");
    StockInBillService stockIn(db(), ctx.session);
    StockInBill receipt = stockIn.newBill(1, QDate::currentDate());
    receipt.providerId = 1;
    receipt.providerName = QStringLiteral("Acme Supply");
    receipt.storageId = 1;
    for (int goods : {1, 2}) {
        BillLine line;
        line.goodsId = goods;
        line.storageId = 1;
        line.amount = 10;
        line.unitPrice = 2;
        receipt.lines << line;
    }
    stockIn.save(receipt, stockIn.rules(ini(), ctx.decimals), QDate::currentDate());

    TransferRegisterWindow transfers(ctx);
    transfers.show();
    QApplication::setActiveWindow(&transfers);
    transfers.billGrid()->view()->setFocus();
    KeyRobot move(&transfers);
    move.key(Qt::Key_A, Qt::AltModifier);
    move.key(Qt::Key_Return);          // 原始单号
    move.key(Qt::Key_Return);          // 调拨日期
    move.key(Qt::Key_Down);            // 源仓库: 总仓
    move.key(Qt::Key_Return);
    move.key(Qt::Key_Down);            // 目标仓库: 分仓
    move.key(Qt::Key_Down);
    move.key(Qt::Key_Return);
    move.key(Qt::Key_T, Qt::AltModifier);
    move.type(QStringLiteral("G0"));
    move.key(Qt::Key_Return);          // filter
    move.key(Qt::Key_Return);          // tick G01
    move.key(Qt::Key_Return);          // tick G02
    move.key(Qt::Key_O, Qt::AltModifier);
    for (int i = 0; i < 2; ++i) {
        move.key(Qt::Key_Return);      // the quantity cell
        move.digits(QStringLiteral("3"));
        move.key(Qt::Key_Return);
    }
    move.key(Qt::Key_S, Qt::ControlModifier);
    move.key(Qt::Key_Return);
    move.key(Qt::Key_Escape);
    ASSERT_TRUE(move.run());
    report("transfer, 2 lines", move);
    EXPECT_EQ(rows("SELECT GoodsID, MoveAmount, 0 FROM GoodsMoveDetail ORDER BY GoodsID"), (QStringList{"1 3@0", "2 3@0"}));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsMove WHERE SourceStorageID = 1 AND DestStorageID = 2").toInt(), 1);

    StockCheckRegisterWindow checks(ctx);
    checks.show();
    QApplication::setActiveWindow(&checks);
    checks.billGrid()->view()->setFocus();
    KeyRobot count(&checks);
    count.key(Qt::Key_A, Qt::AltModifier);
    count.key(Qt::Key_Return);         // 原始单号
    count.key(Qt::Key_Return);         // 盘点日期
    count.type(QStringLiteral("Q4"));  // 盘点标题
    count.key(Qt::Key_Return);
    count.key(Qt::Key_Down);           // 盘点仓库: 总仓
    count.key(Qt::Key_Return);
    count.key(Qt::Key_T, Qt::AltModifier);
    count.type(QStringLiteral("G0"));
    count.key(Qt::Key_Return);
    count.key(Qt::Key_Return);
    count.key(Qt::Key_Return);
    count.key(Qt::Key_O, Qt::AltModifier);
    for (const char *counted : {"6", "7"}) {
        count.key(Qt::Key_Return);
        count.digits(QString::fromLatin1(counted));
        count.key(Qt::Key_Return);
    }
    count.key(Qt::Key_S, Qt::ControlModifier);
    count.key(Qt::Key_Return);
    count.key(Qt::Key_Escape);
    ASSERT_TRUE(count.run());
    report("stock check, 2 lines", count);
    EXPECT_EQ(rows("SELECT GoodsID, CheckAmount, 0 FROM StockCheckDetail ORDER BY GoodsID"), (QStringList{"1 6@0", "2 7@0"}));
}

// An opening-stock row: Enter on the goods button opens the picker, the goods taken there puts the
// cursor on the quantity, Enter accepts.
TEST_F(KeyboardEntryTest, OpeningStockRowFromTheKeyboardAlone)
{
    OpeningStockDialog dialog(ctx, 0, {}, recordingPrompter());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    KeyRobot robot(&dialog);
    robot.key(Qt::Key_Return);
    robot.type(QStringLiteral("G03"));
    robot.key(Qt::Key_Return);    // search
    robot.key(Qt::Key_Return);    // take it
    robot.key(Qt::Key_Down);      // the storage, still blank
    robot.key(Qt::Key_Tab);
    robot.digits(QStringLiteral("5"));
    robot.key(Qt::Key_Tab);
    robot.digits(QStringLiteral("2.5"));
    robot.key(Qt::Key_Return);
    ASSERT_TRUE(robot.run());
    EXPECT_EQ(shown, QStringList{});
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(rows("SELECT GoodsID, Amount, Price FROM StockInit"), QStringList{"3 5@2.5"});
}

// The line grid's paths: Tab visits every editable cell and leaves the grid after the last one
// (Shift+Tab before the first, Ctrl+Tab from anywhere); Enter after the last entry cell starts a line.
TEST_F(KeyboardEntryTest, LineGridTabLeavesAndEnterStartsALine)
{
    StockInRegisterWindow receipts(ctx, StockInHooks{});
    StockInBillDialog *editor = nullptr;
    receipts.setEditorHook([&editor](StockInBillDialog *d) { editor = d; });
    receipts.show();
    QApplication::setActiveWindow(&receipts);
    KeyRobot robot(&receipts);
    robot.key(Qt::Key_A, Qt::AltModifier);
    robot.then([&editor](QWidget *) {
        BillLine line;
        line.goodsId = 1;
        line.goodsName = QStringLiteral("商品1");
        line.amount = 1;
        editor->lineModel()->appendLine(line);
        BillLineView *view = editor->lineGrid()->view();
        view->setFocus();
        view->setCurrentIndex(editor->lineModel()->index(0, editor->lineModel()->columnOf("Remark")));
    });
    robot.key(Qt::Key_Tab);    // after the last cell of the last line: out of the grid
    robot.then([](QWidget *focus) { EXPECT_EQ(focus->objectName(), QStringLiteral("Edt_BarCode")); });
    robot.key(Qt::Key_F3);     // back to the lines
    robot.then([](QWidget *focus) { EXPECT_EQ(focus->objectName(), QStringLiteral("Grid_Lines")); });
    robot.key(Qt::Key_Tab, Qt::ControlModifier);
    robot.then([](QWidget *focus) { EXPECT_EQ(focus->objectName(), QStringLiteral("Edt_BarCode")); });
    robot.key(Qt::Key_F3);
    robot.then([&editor](QWidget *) {
        editor->lineGrid()->view()->setCurrentIndex(editor->lineModel()->index(0, editor->lineModel()->columnOf("UnitPrice")));
    });
    robot.key(Qt::Key_Return);    // opens the price
    robot.digits(QStringLiteral("4"));
    robot.key(Qt::Key_Return);    // the last entry cell: a new line, its goods cell current
    robot.then([&editor](QWidget *focus) {
        EXPECT_EQ(focus->objectName(), QStringLiteral("Grid_Lines"));
        EXPECT_EQ(editor->lineModel()->rowCount(), 2);
        EXPECT_EQ(editor->lineModel()->line(0).unitPrice, 4);
        const QModelIndex current = editor->lineGrid()->view()->currentIndex();
        EXPECT_EQ(current.row(), 1);
        EXPECT_EQ(editor->lineModel()->fieldOf(current.column()), QStringLiteral("GoodsName"));
    });
    robot.key(Qt::Key_Tab, Qt::ShiftModifier);    // back along the cells: the last line's remark
    robot.then([&editor](QWidget *) {
        EXPECT_EQ(editor->lineModel()->fieldOf(editor->lineGrid()->view()->currentIndex().column()), QStringLiteral("Remark"));
        EXPECT_EQ(editor->lineGrid()->view()->currentIndex().row(), 0);
    });
    robot.key(Qt::Key_Escape);    // closes the remark's editor
    robot.key(Qt::Key_Escape);    // the editor asks: its lines changed
    robot.key(Qt::Key_Y);
    ASSERT_TRUE(robot.run());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockBill").toInt(), 0);
}

}
