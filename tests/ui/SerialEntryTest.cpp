#include "KeyRobot.h"
#include "UiTestSupport.h"
#include "reports/ReportScreen.h"
#include "reports/SerialReports.h"
#include "stockin/StockInBillDialog.h"
#include "stockin/StockInBillService.h"
#include "stockin/StockInRegisterWindow.h"
#include "widgets/BillLineGrid.h"
#include "widgets/DataGrid.h"
#include "widgets/SerialNumbersDialog.h"
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {

// One storage, a supplier, a customer and a phone (G01); serials typed or scanned on its lines.
class SerialEntryTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ctx.session.UserID = 1;
        ctx.session.UserName = QStringLiteral("管理员");
        ctx.session.LoggedIn = true;
        db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '0')");
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, StockPrice, IsValid) VALUES (1, '手机', 'G01', 900, 1), "
                  "(2, '耳机', 'G02', 50, 1)");
        db().exec("INSERT INTO CustomerInfo (CustomerName, CustomerKind) VALUES ('Acme Supply', 1)");
    }

    QString storedSerials() { return db().scalar("SELECT PNs FROM StockDetail ORDER BY DetailID DESC LIMIT 1").toString(); }

    // A receipt of the phone with the serials, saved as the editor saves it.
    StockInBill receive(const QStringList &serials)
    {
        StockInBillService service(db(), ctx.session);
        StockInBill bill = service.newBill(1, QDate::currentDate());
        bill.providerId = 1;
        bill.providerName = QStringLiteral("Acme Supply");
        BillLine line;
        line.goodsId = 1;
        line.storageId = bill.storageId;
        line.amount = double(serials.size());
        line.unitPrice = 900;
        line.serials = serials;
        bill.lines = {line};
        return service.save(bill, service.rules(ctx.ini(), ctx.decimals), QDate::currentDate());
    }
};

TEST_F(SerialEntryTest, TwentySerialLineScannedFromTheKeyboardAlone)
{
    StockInRegisterWindow receipts(ctx, StockInHooks{});
    receipts.show();
    QApplication::setActiveWindow(&receipts);
    receipts.billGrid()->view()->setFocus();

    KeyRobot robot(&receipts);
    robot.key(Qt::Key_A, Qt::AltModifier);    // 添加
    robot.type(QStringLiteral("Ac"));
    robot.key(Qt::Key_Down);
    robot.key(Qt::Key_Return);
    robot.key(Qt::Key_Return);                // 送货单号
    robot.key(Qt::Key_Return);                // 收货仓库 → the lines
    robot.type(QStringLiteral("G01"));
    robot.key(Qt::Key_Return);                // the goods from the pop-up
    robot.digits(QStringLiteral("20"));
    robot.key(Qt::Key_Return);
    robot.digits(QStringLiteral("900"));
    robot.key(Qt::Key_Tab);                   // on to 串号, not opened by Tab
    robot.then([](QWidget *focus) { EXPECT_EQ(focus->objectName(), QStringLiteral("Grid_Lines")); });
    for (int i = 1; i <= 20; ++i)             // the first character opens the dialog, the rest goes into it
        robot.scan(QStringLiteral("SN%1").arg(i, 4, 10, QLatin1Char('0')));
    robot.then([](QWidget *focus) {
        EXPECT_EQ(focus->objectName(), QStringLiteral("Edt_Serial"));
        EXPECT_EQ(focus->window()->findChild<QListWidget *>(QStringLiteral("List_Serials"))->count(), 20);
    });
    robot.key(Qt::Key_Return);                // the empty box: done
    robot.key(Qt::Key_S, Qt::ControlModifier);
    robot.key(Qt::Key_Return);                // 保存成功
    robot.key(Qt::Key_Escape);
    ASSERT_TRUE(robot.run());

    QStringList expected;
    for (int i = 1; i <= 20; ++i)
        expected << QStringLiteral("SN%1").arg(i, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(storedSerials(), expected.join(QLatin1Char(',')));
    EXPECT_EQ(db().scalar("SELECT Amount FROM StockDetail").toDouble(), 20);
}

// Goods that carried serials before: Enter after the price goes on to 串号 and opens it.
TEST_F(SerialEntryTest, EnterStopsAtSerialsOfGoodsThatCarryThem)
{
    receive({QStringLiteral("OLD1")});
    StockInBillDialog dialog(ctx, StockInHooks{});
    dialog.setPrompter(recordingPrompter());
    dialog.openNew(1);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.lineGrid()->view()->enterGrid();

    KeyRobot robot(&dialog);
    for (const char *code : {"G02", "G01"}) {
        robot.type(QString::fromLatin1(code));
        robot.key(Qt::Key_Return);
        robot.digits(QStringLiteral("2"));
        robot.key(Qt::Key_Return);
        robot.key(Qt::Key_Return);            // the price as offered
    }
    robot.then([](QWidget *focus) { EXPECT_EQ(focus->objectName(), QStringLiteral("Edt_Serial")); });
    robot.scan(QStringLiteral("NEW1"));
    robot.scan(QStringLiteral("NEW2"));
    robot.key(Qt::Key_Return);
    robot.then([&dialog](QWidget *) {
        // Past the last entry cell: a new line's goods cell.
        EXPECT_EQ(dialog.lineModel()->rowCount(), 3);
        EXPECT_EQ(dialog.lineGrid()->currentRow(), 2);
    });
    ASSERT_TRUE(robot.run());
    EXPECT_TRUE(dialog.lineModel()->line(0).serials.isEmpty());    // the earphone never carried any
    EXPECT_EQ(dialog.lineModel()->line(1).serials, (QStringList{"NEW1", "NEW2"}));
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
}

// The dialog's refusals and its question; what it returns.
TEST_F(SerialEntryTest, DialogRefusesAsksAndRemoves)
{
    BillLine line;
    line.goodsId = 1;
    line.goodsName = QStringLiteral("手机");
    line.amount = 3;
    SerialNumbersDialog dialog(line, {QStringLiteral("B1")},
                               [](const QString &serial) { return serial == QLatin1String("IN1") ? QStringLiteral("在库?") : QString(); },
                               recordingPrompter());
    dialog.show();
    QLineEdit *edit = dialog.serialEdit();
    auto enter = [&](const QString &text) {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    answers = {false, true};
    for (const char *text : {"A1", "A1", "B1", "X,Y", "IN1", "IN1", "A2", "A3"})
        enter(QString::fromLatin1(text));
    EXPECT_EQ(shown, (QStringList{"串号“A1”在本单中重复!", "串号“B1”在本单中重复!", "串号“X,Y”不能包含逗号!", "在库?", "在库?",
                                  "串号的个数不能超过数量(3)!"}));
    EXPECT_EQ(edit->text(), QStringLiteral("A3"));    // left for the next scan to replace
    EXPECT_EQ(dialog.serials(), (QStringList{"A1", "IN1", "A2"}));
    EXPECT_EQ(dialog.agreed(), QStringList{"IN1"});

    dialog.list()->setCurrentRow(0);
    QTest::keyClick(dialog.list(), Qt::Key_Delete);
    EXPECT_EQ(dialog.serials(), (QStringList{"IN1", "A2"}));
    enter(QString());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A serial in stock from another receipt, set on the line without the dialog's question, is
// asked about when the bill is saved; 否 keeps the bill unsaved.
TEST_F(SerialEntryTest, SaveAsksAboutSerialsInStockElsewhere)
{
    const StockInBill first = receive({QStringLiteral("S1")});
    StockInBillDialog dialog(ctx, StockInHooks{});
    dialog.setPrompter(recordingPrompter());
    dialog.openNew(1);
    dialog.show();
    BillLine line;
    line.goodsId = 1;
    line.goodsName = QStringLiteral("手机");
    line.storageId = 1;
    line.amount = 1;
    line.serials = {QStringLiteral("S1")};
    dialog.lineModel()->setLines({line});
    dialog.findChild<QLineEdit *>(QStringLiteral("Edt_Provider"))->setText(QStringLiteral("Acme Supply"));
    const QString question = QStringLiteral("串号“S1”已于%1由入库单%2入库,尚未出库,是否继续?")
                                 .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), first.code);
    answers = {false};
    EXPECT_FALSE(dialog.save());
    EXPECT_EQ(shown, QStringList{question});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockBill").toInt(), 1);
    shown.clear();
    answers = {true};
    EXPECT_TRUE(dialog.save());
    EXPECT_EQ(shown, (QStringList{question, "保存成功"}));
    EXPECT_EQ(storedSerials(), QStringLiteral("S1"));
}

// 串号查询 searches when shown and on Enter in its boxes; the serial box matches whole serials.
TEST_F(SerialEntryTest, SearchScreenFindsWholeSerials)
{
    receive({QStringLiteral("A10"), QStringLiteral("A1")});
    ReportScreen screen(ctx, SerialReports::search());
    screen.setPrompter(recordingPrompter());
    screen.show();
    QueryModel *model = screen.grid()->model();
    model->fetchAll();
    EXPECT_EQ(model->rowCount(), 2);
    auto *serial = screen.findChild<QLineEdit *>(QStringLiteral("Edt_PN"));
    ASSERT_NE(serial, nullptr);
    serial->setText(QStringLiteral("A1"));
    QTest::keyClick(serial, Qt::Key_Return);
    model->fetchAll();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->value(0, QStringLiteral("PN")).toString(), QStringLiteral("A1"));
    EXPECT_EQ(screen.findChild<QAction *>(QStringLiteral("TB_Print")), nullptr);
    EXPECT_TRUE(shown.isEmpty());
}

}
