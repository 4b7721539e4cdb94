/*
 * Exercises the shipment screens against the fixture's stock: the bill dialog picks goods from
 * stock, by bar code and from a formula, then saves, checks the stock limit and edits a line; the
 * register adds bills, searches, renames kinds and deletes, including bills removed behind its
 * back. The free function confirmIssue() is tested for second units and batches. Modal dialogs are
 * driven by hooks that post their steps with QTimer::singleShot(0), which run once the dialog's
 * own event loop starts. balance() and lines() read the results back from the database.
 */
#include "UiTestSupport.h"
#include "documents/GoodsLookup.h"
#include "engine/BatchLayers.h"
#include "stockin/StockInBillService.h"
#include "stockin/StockTypeNamesDialog.h"
#include "stockout/FormulaPicker.h"
#include "stockout/GoodsUnitPicker.h"
#include "stockout/ShipmentBillDialog.h"
#include "stockout/ShipmentBillService.h"
#include "stockout/ShipmentGoodsPicker.h"
#include "stockout/ShipmentRegisterWindow.h"
#include "widgets/BarCodeConfirmDialog.h"
#include "widgets/CounterpartField.h"
#include "widgets/DataGrid.h"
#include "widgets/GoodsLineDialog.h"
#include "widgets/GoodsPopupDialog.h"
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Two storages; 螺丝 (bar code 690001, unit 个) with 10 in 总仓 and 5 in 分仓; 螺母 counted in
// boxes of 12 pieces (sale price 24) with 3 boxes in 总仓; a customer with an address; a formula
// of 2 螺丝 per set.
class ShipmentScreensTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ctx.session.UserID = 1;
        ctx.session.UserName = QStringLiteral("管理员");
        ctx.session.LoggedIn = true;
        // Storage ids 1 and 2 and unit ids 1 (箱) and 2 (个) follow insertion order, which the goods
        // rows below rely on.
        db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '0'), ('分仓', '0')");
        db().exec("INSERT INTO GoodsUnit (GoodsUnitName) VALUES ('箱'), ('个')");
        db().exec("INSERT INTO GoodsType (GoodsTypeID, GoodsTypeName, ParentGoodsTypeID) VALUES (1, '五金', 0)");
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, BarCode, GoodsTypeID, GoodsUnitID, SalePrice, IsValid, PY) "
                  "VALUES (1, '螺丝', 'A-01', '690001', 1, 2, 3, 1, 'LS')");
        // 螺母 is counted in unit 1 (箱) with unit 2 (个) as second unit at 12 per box; its price 24
        // is per box.
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, GoodsTypeID, GoodsUnitID, HasSubUnit, SubUnitID, SubUnitRate, "
                  "SalePrice, IsValid, PY) VALUES (2, '螺母', 'A-02', 1, 1, 1, 2, 12, 24, 1, 'LM')");
        db().exec("INSERT INTO CustomerInfo (CustomerName, CustomerKind, Address) VALUES ('华东五金', 2, '上海路1号')");
        db().exec("INSERT INTO CustomerInfo (CustomerName, CustomerKind) VALUES ('供货商', 1)");
        // Goods 3 is not valid, so the formula's line for it is left out when picked.
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, IsValid) VALUES (3, '旧垫片', 0)");
        db().exec("INSERT INTO ProduceFormula (FormulaName, GoodsID) VALUES ('支架', 2)");
        // Formula 1, for goods 2: 2 of goods 1 and 1 of goods 3 per set.
        db().exec("INSERT INTO ProduceFormulaDetail (FormulaID, GoodsID, Amount) VALUES (1, 1, 2), (1, 3, 1)");
        StockInBillService stockIn(db(), ctx.session);
        StockInBill receipt = stockIn.newBill(1, QDate::currentDate());
        receipt.providerId = 2;
        receipt.providerName = QStringLiteral("供货商");
        // SeveralStorages lets each line name its own storage.
        receipt.storageId = StockInKinds::SeveralStorages;
        auto line = [](int goods, int storage, double amount) {
            BillLine l;
            l.goodsId = goods;
            l.storageId = storage;
            l.amount = amount;
            l.unitPrice = 2;
            return l;
        };
        // Opening stock: goods 1 has 10 in storage 1 and 5 in storage 2; goods 2 has 3 boxes in
        // storage 1.
        receipt.lines = {line(1, 1, 10), line(1, 2, 5), line(2, 1, 3)};
        stockIn.save(receipt, stockIn.rules(ini(), ctx.decimals), QDate::currentDate());
    }

    // Kind 2 is the sales delivery; the dialog is made the active window so key clicks and focus
    // reach it.
    std::unique_ptr<ShipmentBillDialog> newBill(int kind = 2)
    {
        auto dialog = std::make_unique<ShipmentBillDialog>(ctx, ShipmentHooks{});
        dialog->setPrompter(recordingPrompter());
        dialog->openNew(kind);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        return dialog;
    }

    double balance(int goods, int storage)
    {
        // COALESCE turns "no stock rows" into 0.
        return db().scalar("SELECT COALESCE(SUM(Amount), 0) FROM GoodsStock WHERE GoodsID = ? AND StorageID = ?", {goods, storage}).toDouble();
    }

    // Details in saving order as "goods/storage amount@price secondUnit secondAmount@secondPrice";
    // "1/2 2@3  0@0" is a line with no second unit.
    QStringList lines()
    {
        QSqlQuery q = db().exec("SELECT GoodsID, StorageID, Amount, UnitPrice, SubUnitName, SubAmount, SubUnitPrice FROM ShipmentDetail "
                                "ORDER BY DetailID");
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1/%2 %3@%4 %5 %6@%7").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toDouble())
                        .arg(q.value(3).toDouble()).arg(q.value(4).toString()).arg(q.value(5).toDouble()).arg(q.value(6).toDouble());
        return rows;
    }

    // Static and void, because ASSERT_TRUE returns from the function it fails in.
    static void setAmount(ShipmentBillDialog &d, int row, double amount)
    {
        BillLineModel *m = d.lineModel();
        ASSERT_TRUE(m->setData(m->index(row, m->columnOf("Amount")), amount));
    }
};

TEST_F(ShipmentScreensTest, SaleFromTwoStoragesPickedScannedFromFormulaAskedEditedAndDeleted)
{
    auto d = newBill();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("出库登记"));
    EXPECT_EQ(d->findChild<QLabel *>("Lbl_Title")->text(), QStringLiteral("出库单(销售提货出库)"));
    // The code joins CK, the kind 02, today's date and the first sequence number 000001.
    EXPECT_EQ(d->findChild<QLineEdit *>("Edt_ShipmentBillCode")->text(),
              QStringLiteral("CK-02-") + QDate::currentDate().toString("yyyyMMdd") + QStringLiteral("-000001"));
    EXPECT_EQ(d->findChild<QLineEdit *>("Edt_MakeBillMan")->text(), QStringLiteral("管理员"));

    // Saving with nothing entered is refused for the missing customer.
    QTest::mouseClick(d->findChild<QPushButton *>("SB_Save"), Qt::LeftButton);
    commitText(d->counterpart()->edit(), QStringLiteral("华东五金"));
    // editingFinished is emitted by hand because the edit never loses focus here; handling it
    // fills in the customer's address.
    emit d->counterpart()->edit()->editingFinished();
    EXPECT_EQ(d->addressEdit()->text(), QStringLiteral("上海路1号"));
    // With a customer set, the refusal moves on to the missing goods.
    QTest::mouseClick(d->findChild<QPushButton *>("SB_Save"), Qt::LeftButton);
    EXPECT_EQ(shown, (QStringList{"请输入客户名称", "请输入出库商品"}));

    // Picked from stock: 6 pieces of 螺母 at a piece price of 2 are 0.5 box at 24.
    d->setDialogHook([](QDialog *dialog) {
        // singleShot(0) defers the steps until the modal dialog's event loop runs; done at once,
        // they would run before the dialog is open.
        QTimer::singleShot(0, [dialog] {
            if (auto *picker = qobject_cast<ShipmentGoodsPicker *>(dialog)) {
                // "lm" matches the PY code LM of 螺母.
                picker->keyBox()->setText(QStringLiteral("lm"));
                picker->search();
                EXPECT_EQ(picker->goodsGrid()->model()->rowCount(), 1);
                EXPECT_EQ(picker->goodsGrid()->currentValue("StorageName").toString(), QStringLiteral("总仓"));
                picker->addCurrent();
                picker->accept();
            } else if (auto *confirm = qobject_cast<GoodsLineDialog *>(dialog)) {
                EXPECT_EQ(confirm->objectName(), QStringLiteral("TFm_ConfirmSaleSelGoods"));
                EXPECT_EQ(confirm->priceEdit()->text(), QStringLiteral("24.00"));
                confirm->unitBox()->setCurrentIndex(1);
                // The piece price is the box price over the rate: 24 / 12 = 2.
                EXPECT_EQ(confirm->priceEdit()->text(), QStringLiteral("2"));
                confirm->amountEdit()->clear();
                confirm->accept();    // 请输入数量！ and stays
                confirm->amountEdit()->setText(QStringLiteral("6"));
                // 6 pieces at 2 become 6 / 12 = 0.5 box at 24, which is what the line keeps.
                confirm->accept();
            }
        });
    });
    QTest::mouseClick(d->findChild<QPushButton *>("SB_Select"), Qt::LeftButton);
    EXPECT_EQ(shown.last(), QStringLiteral("请输入数量！"));
    ASSERT_EQ(d->lineModel()->rowCount(), 1);
    EXPECT_DOUBLE_EQ(d->lineModel()->line(0).amount, 0.5);
    EXPECT_DOUBLE_EQ(d->lineModel()->line(0).unitPrice, 24);
    EXPECT_EQ(d->lineModel()->line(0).storageId, 1);

    // Scanned: both storages are offered, the one with most stock first; 分仓 chosen.
    d->setDialogHook([](QDialog *dialog) {
        QTimer::singleShot(0, [dialog] {
            auto *confirm = qobject_cast<BarCodeConfirmDialog *>(dialog);
            ASSERT_NE(confirm, nullptr);
            EXPECT_EQ(confirm->storageBox()->count(), 2);
            // The storage with more stock, 总仓 with 10, comes first; index 1 is 分仓 with 5.
            EXPECT_EQ(confirm->stockEdit()->text(), QStringLiteral("10.00"));
            confirm->storageBox()->setCurrentIndex(1);
            EXPECT_EQ(confirm->stockEdit()->text(), QStringLiteral("5.00"));
            confirm->amountEdit()->setText(QStringLiteral("2"));
            QTest::keyClick(confirm->amountEdit(), Qt::Key_Return);
        });
    });
    d->barCodeEdit()->setText(QStringLiteral("690001"));
    QTest::keyClick(d->barCodeEdit(), Qt::Key_Return);
    ASSERT_EQ(d->lineModel()->rowCount(), 2);
    EXPECT_EQ(d->lineModel()->line(1).storageId, 2);
    // The price is goods 1's sale price, 3.
    EXPECT_DOUBLE_EQ(d->lineModel()->line(1).unitPrice, 3);

    // From the formula: 3 sets of 2 螺丝, issued from 总仓 where they are; the retired 旧垫片 is
    // left out with a word.
    d->setDialogHook([](QDialog *dialog) {
        QTimer::singleShot(0, [dialog] {
            auto *picker = qobject_cast<FormulaPicker *>(dialog);
            ASSERT_NE(picker, nullptr);
            picker->setsBox()->setValue(3);
            // 3 sets × 2 = 6 of goods 1.
            picker->choose();
        });
    });
    shown.clear();
    d->pickFromFormula();
    EXPECT_EQ(shown, QStringList{"以下配方商品未加入出库单:\n旧垫片（商品已停用）"});
    ASSERT_EQ(d->lineModel()->rowCount(), 3);
    EXPECT_DOUBLE_EQ(d->lineModel()->line(2).amount, 6);
    EXPECT_EQ(d->lineModel()->line(2).storageId, 1);

    shown.clear();
    EXPECT_TRUE(d->save());
    EXPECT_EQ(shown, (QStringList{"保存成功"}));
    // Goods 2 keeps its second unit (6 pieces at 2); the two goods 1 lines have none.
    EXPECT_EQ(lines(), (QStringList{"2/1 0.5@24 个 6@2", "1/2 2@3  0@0", "1/1 6@3  0@0"}));
    // 3 − 0.5 = 2.5 boxes; 5 − 2 = 3; 10 − 6 = 4.
    EXPECT_EQ(balance(2, 1), 2.5);
    EXPECT_EQ(balance(1, 2), 3);
    EXPECT_EQ(balance(1, 1), 4);
    // Money due: 0.5 × 24 + 2 × 3 + 6 × 3 = 12 + 6 + 18 = 36.
    EXPECT_EQ(db().scalar("SELECT ShouldReceive FROM ShipmentBill").toDouble(), 36);
    const int billId = d->savedBillId();

    // The stock limit: 12 from 总仓 where 4 are left plus the 6 of this bill. No stops the save.
    ini().WriteIni("System", "ShipmentAmount", "1");
    // Row 2 is the 总仓 line of goods 1: 12 wanted against 4 left plus this bill's 6, so 10
    // available.
    setAmount(*d, 2, 12);
    shown.clear();
    answers = {false};
    // No to the question: save() returns false and the stock is untouched.
    EXPECT_FALSE(d->save());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], QStringLiteral("螺丝(总仓): 出库数量大于了库存数量，是否继续?"));
    EXPECT_EQ(balance(1, 1), 4);
    answers = {true};
    EXPECT_TRUE(d->save());
    // Yes: 4 + 6 − 12 = −2.
    EXPECT_EQ(balance(1, 1), -2);
    // Back to 10: the bill's own 12 count as available, so nothing is asked.
    setAmount(*d, 2, 10);
    shown.clear();
    EXPECT_TRUE(d->save());
    EXPECT_EQ(shown, (QStringList{"保存成功"}));
    // −2 + 12 − 10 = 0.
    EXPECT_EQ(balance(1, 1), 0);
    // 修改 of that line confirms its 10 without a question: the bill gives them back when saved.
    d->lineGrid()->view()->setCurrentIndex(d->lineModel()->index(2, 0));
    // The line dialog is accepted as soon as it opens, so the line keeps its 10.
    d->setDialogHook([](QDialog *dialog) { QTimer::singleShot(0, [dialog] { dialog->accept(); }); });
    shown.clear();
    d->editLine();
    EXPECT_EQ(shown, QStringList{});
    EXPECT_DOUBLE_EQ(d->lineModel()->line(2).amount, 10);
    d->close();

    // Deleted from the register: every balance is back.
    ShipmentRegisterWindow reg(ctx, ShipmentHooks{});
    reg.setPrompter(recordingPrompter());
    // searchAll() selects the only bill, the one just saved.
    reg.searchAll();
    ASSERT_EQ(reg.currentBillId(), billId);
    EXPECT_EQ(reg.lineGrid()->model()->rowCount(), 3);
    EXPECT_EQ(reg.billGrid()->currentValue("CustomerName").toString(), QStringLiteral("华东五金"));
    // Yes to the delete confirmation.
    answers = {true};
    reg.deleteCurrent();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ShipmentBill").toInt(), 0);
    EXPECT_TRUE(lines().isEmpty());
    // Balances are back at the opening stock: 10, 5 and 3.
    EXPECT_EQ(balance(1, 1), 10);
    EXPECT_EQ(balance(1, 2), 5);
    EXPECT_EQ(balance(2, 1), 3);
}

TEST_F(ShipmentScreensTest, RegisterAddsASaleByDefaultAndAZeroStockPairAsks)
{
    // Stock check on, so the empty pair below asks.
    ini().WriteIni("System", "ShipmentAmount", "1");
    // A typed customer that does not exist is created on Yes (the partner editor's part).
    ShipmentHooks hooks;
    QStringList created;
    // Called when a typed customer is not found and the user says Yes; it records kind and name,
    // inserts the customer and returns its id and name.
    hooks.createPartner = [&](QWidget *, int kind, const QString &name) -> std::optional<PickedCounterpart> {
        created << QStringLiteral("%1 %2").arg(kind).arg(name);
        return PickedCounterpart{int(db().insertReturningId("INSERT INTO CustomerInfo (CustomerName, CustomerKind) VALUES (?, 2)",
                                                            "CustomerID", {name})),
                                 name};
    };
    ShipmentRegisterWindow reg(ctx, hooks);
    reg.setPrompter(recordingPrompter());
    int kindSeen = 0;
    reg.setEditorHook([&](ShipmentBillDialog *dialog) {
        // Read when the editor opens, before the deferred steps run; TB_Add opens kind 2.
        kindSeen = dialog->bill().shipmentTypeId;
        QTimer::singleShot(0, [this, dialog] {
            commitText(dialog->counterpart()->edit(), QStringLiteral("门市散客"));
            BillLine line;
            line.goodsId = 2;
            line.goodsName = QStringLiteral("螺母");
            line.storageId = 2;    // no 螺母 in 分仓
            // The amount is left at the line's default; the balance below shows 1 issued.
            dialog->lineModel()->appendLine(line);
            // The first Yes creates the customer, the second passes the stock question.
            answers = {true, true};
            dialog->save();
            dialog->close();
        });
    });
    QTest::mouseClick(reg.findChild<QToolButton *>("TB_Add"), Qt::LeftButton);
    EXPECT_EQ(kindSeen, 2);
    EXPECT_EQ(shown, (QStringList{"客户名称“门市散客”不存在，是否新建?", "螺母(分仓): 出库数量大于了库存数量，是否继续?", "保存成功"}));
    EXPECT_EQ(created, QStringList{"2 门市散客"});
    // No 螺母 in 分仓: 0 − 1 = −1.
    EXPECT_EQ(balance(2, 2), -1);
    EXPECT_EQ(reg.billGrid()->model()->rowCount(), 1);
    EXPECT_EQ(reg.billGrid()->currentValue("CustomerName").toString(), QStringLiteral("门市散客"));
    // The export title has the customer name followed by spaces, then the address label.
    EXPECT_TRUE(reg.billExportTitle().contains(QStringLiteral("\r\n客户:门市散客             送货地址:")));

    // The customer filter matches part of the name.
    reg.findChild<QLineEdit *>("Edt_Customer")->setText(QStringLiteral("散客"));
    reg.searchAll();
    EXPECT_EQ(reg.billGrid()->model()->rowCount(), 1);
    reg.findChild<QLineEdit *>("Edt_GoodsName")->setText(QStringLiteral("螺丝"));
    reg.searchAll();
    // The bill holds only 螺母, so the goods filter 螺丝 finds nothing.
    EXPECT_EQ(reg.billGrid()->model()->rowCount(), 0);

    // 出库类别名称维护 renames a kind; the list shows the new name.
    {
        // The table, key column and name column the dialog edits.
        const StockInRegisterQueries::KindTable kinds{"ShipmentType", "ShipmentTypeID", "ShipmentTypeName"};
        StockTypeNamesDialog names(ctx, kinds, "TFm_ShipmentType", QStringLiteral("出库类别名称"));
        EXPECT_EQ(names.windowTitle(), QStringLiteral("出库类别名称维护"));
        // Row 1 is the kind the bill carries, as the list check below shows.
        names.grid()->view()->selectRow(1);
        names.rename(QStringLiteral("门市销售"));
    }
    reg.findChild<QLineEdit *>("Edt_GoodsName")->clear();
    reg.searchAll();
    EXPECT_EQ(reg.billGrid()->currentValue("ShipmentTypeName").toString(), QStringLiteral("门市销售"));

    // A kind from an old settings file outside 1-5 is a sales delivery too.
    ini().WriteIni("System", "ShipmentType", "8");
    kindSeen = 0;
    reg.setEditorHook([&](ShipmentBillDialog *dialog) {
        kindSeen = dialog->bill().shipmentTypeId;
        QTimer::singleShot(0, [dialog] { dialog->close(); });
    });
    // addDefault() opens the kind from settings; 8 falls back to 2.
    reg.addDefault();
    EXPECT_EQ(kindSeen, 2);
}

// 实收 reads as money like 应收. Another workstation deletes the bill behind the register's back,
// while its editor is open or before 删除: the register says so and drops it from the list.
TEST_F(ShipmentScreensTest, RegisterShowsRealReceiveAsMoneyAndRefusesABillDeletedElsewhere)
{
    // Bills are saved and removed through the service, without the register knowing.
    ShipmentBillService service(db(), ctx.session);
    const auto storeBill = [&] {
        ShipmentBill bill = service.newBill(2, QDate::currentDate());
        bill.customerId = 1;
        bill.customerName = QStringLiteral("华东五金");
        BillLine line;
        line.goodsId = 1;
        line.storageId = 1;
        line.unitPrice = 1234.5;
        // No amount is set, so the line's default is used.
        bill.lines = {line};
        // Paid equals due, 1234.5, so both columns can be checked against one text.
        bill.realReceive = 1234.5;
        return service.save(bill, service.rules(ini(), ctx.decimals), QDate::currentDate()).id;
    };
    ShipmentRegisterWindow reg(ctx, ShipmentHooks{});
    reg.setPrompter(recordingPrompter());
    const int edited = storeBill();
    const auto numberOf = [this](int id) {
        return db().scalar("SELECT ShipmentBillCode FROM ShipmentBill WHERE ShipmentBillID = ?", {id}).toString();
    };
    const QString editedNumber = numberOf(edited);
    reg.searchAll();
    ASSERT_EQ(reg.currentBillId(), edited);
    QueryModel *bills = reg.billGrid()->model();
    for (const char *field : {"ShouldReceive", "RealReceive"})
        EXPECT_EQ(bills->data(bills->index(0, bills->columnOf(field))).toString(), QStringLiteral("1,234.50")) << field;

    reg.setEditorHook([&](ShipmentBillDialog *dialog) {
        QTimer::singleShot(0, [&, dialog] {
            // Removed while its editor is open.
            service.remove(edited);
            dialog->close();
        });
    });
    shown.clear();
    // Once the editor closes, the register finds the bill gone, shows the message and drops the
    // row.
    reg.editCurrent();
    // Named by its number, not by the kind's internal name and key.
    EXPECT_EQ(shown, QStringList{QStringLiteral("单据不存在: 出库单 ") + editedNumber});
    EXPECT_EQ(bills->rowCount(), 0);

    const int deleted = storeBill();
    const QString deletedNumber = numberOf(deleted);
    reg.searchAll();
    ASSERT_EQ(reg.currentBillId(), deleted);
    // Removed after it was listed and before the delete.
    service.remove(deleted);
    shown.clear();
    answers = {true};
    reg.deleteCurrent();
    // The confirmation comes first; the missing bill is found only when the delete runs.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("您确信要删除此出库单吗\n出库单号：") + deletedNumber, QStringLiteral("单据不存在: 出库单 ") + deletedNumber}));
    EXPECT_EQ(bills->rowCount(), 0);
    // Both bills are gone, so 总仓 again holds the 10 received.
    EXPECT_EQ(balance(1, 1), 10);
}

TEST_F(ShipmentScreensTest, PrintUnitAndAllGoodsPicker)
{
    // Kind 3 is the issue for use.
    auto d = newBill(3);
    EXPECT_EQ(d->findChild<QLabel *>("Lbl_Title")->text(), QStringLiteral("出库单(领用出库)"));
    // All goods: 螺母 without stock in the first storage, listed with stock 0.
    d->setDialogHook([](QDialog *dialog) {
        QTimer::singleShot(0, [dialog] {
            if (auto *picker = qobject_cast<ShipmentGoodsPicker *>(dialog)) {
                EXPECT_EQ(picker->goodsGrid()->model()->rowCount(), 2);
                picker->keyBox()->setText(QStringLiteral("螺母"));
                picker->search();
                EXPECT_EQ(picker->goodsGrid()->currentValue("Amount").toDouble(), 0);
                picker->addCurrent();
                picker->accept();
            } else if (auto *confirm = qobject_cast<GoodsLineDialog *>(dialog)) {
                confirm->amountEdit()->setText(QStringLiteral("1"));
                confirm->accept();
            }
        });
    });
    // false lists all goods, not only those in stock.
    d->pickGoodsInStock(false);
    ASSERT_EQ(d->lineModel()->rowCount(), 1);
    EXPECT_EQ(d->lineModel()->line(0).storageId, 1);
    // The print unit starts as 螺母's own unit 箱.
    EXPECT_EQ(d->lineModel()->line(0).extra.value("SubUnitName").toString(), QStringLiteral("箱"));

    d->lineGrid()->view()->setCurrentIndex(d->lineModel()->index(0, 0));
    d->setDialogHook([](QDialog *dialog) {
        QTimer::singleShot(0, [dialog] {
            auto *units = qobject_cast<GoodsUnitPicker *>(dialog);
            ASSERT_NE(units, nullptr);
            // Row 1 of the unit list is 个.
            units->grid()->view()->selectRow(1);
            units->choose();
        });
    });
    d->pickPrintUnit();
    EXPECT_EQ(d->lineModel()->line(0).extra.value("SubUnitName").toString(), QStringLiteral("个"));
    // Choosing a print unit leaves the amount as it was.
    EXPECT_DOUBLE_EQ(d->lineModel()->line(0).amount, 1);
}

}

namespace {

TEST_F(ShipmentScreensTest, ASecondUnitWithoutRateCannotBeChosen)
{
    // Goods 1 gets the second unit 箱 with rate 0.
    db().exec("UPDATE GoodsInfo SET HasSubUnit = 1, SubUnitID = 1, SubUnitRate = 0 WHERE GoodsID = 1");
    const std::optional<GoodsRow> goods = GoodsLookup(db()).byId(1);
    ASSERT_TRUE(goods);
    BillLine line = ShipmentGoods(db()).lineFor(*goods, 1);
    int units = -1;
    // The last argument runs in place of exec(): it inspects the dialog and returns the result
    // code, so nothing waits on a modal loop.
    confirmIssue(ctx, line, &*goods, false, recordingPrompter(), nullptr, [&](QDialog &dialog) {
        units = static_cast<GoodsLineDialog &>(dialog).unitBox()->count();
        return int(QDialog::Rejected);
    });
    // Only the goods' own unit is offered; the second unit without a rate is left out.
    EXPECT_EQ(units, 1);
}

}

namespace {

// 螺丝 in 总仓 came in two batches: L-OLD (10, expired yesterday) and L-NEW (4, good for 90 days).
TEST_F(ShipmentScreensTest, IssuingByBatchOffersTheOpenBatchesAndAsksBeforeAnExpiredOne)
{
    const QDate today = QDate::currentDate();
    // The 10 in 总仓 from SetUp become batch L-OLD, expired yesterday.
    db().exec("UPDATE StockDetail SET BatchNo = 'L-OLD', PeriodOfValidity = ? WHERE GoodsID = 1 AND StorageID = 1",
              {Database::dateParam(today.addDays(-1))});
    StockInBillService stockIn(db(), ctx.session);
    StockInBill receipt = stockIn.newBill(1, today);
    receipt.providerId = 2;
    receipt.providerName = QStringLiteral("供货商");
    receipt.storageId = 1;
    BillLine fresh;
    fresh.goodsId = 1;
    fresh.storageId = 1;
    fresh.amount = 4;
    fresh.unitPrice = 2;
    fresh.batchNo = QStringLiteral("L-NEW");
    fresh.periodOfValidity = today.addDays(90);
    receipt.lines = {fresh};
    stockIn.save(receipt, stockIn.rules(ini(), ctx.decimals), today);
    // Rebuilds goods 1's batch layers so both batches are seen with their remainders.
    BatchLayers(db(), ctx.session).RebuildGoodsBatches(1);

    const std::optional<GoodsRow> goods = GoodsLookup(db()).byId(1);
    ASSERT_TRUE(goods);
    BillLine line = ShipmentGoods(db()).lineFor(*goods, 1);
    // First in, first out keeps the box away.
    bool boxShown = true;
    confirmIssue(ctx, line, &*goods, false, recordingPrompter(), nullptr, [&](QDialog &dialog) {
        boxShown = static_cast<GoodsLineDialog &>(dialog).batchBox() != nullptr;
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(boxShown);

    // With issue by batch on, the dialog offers a batch box.
    ctx.session.IssueByBatchNo = true;
    QStringList entries;
    int firstTry = -1;
    // No to the first question about the expired batch, then Yes.
    answers = {false, true};
    ASSERT_TRUE(confirmIssue(ctx, line, &*goods, false, recordingPrompter(), nullptr, [&](QDialog &dialog) {
        auto &d = static_cast<GoodsLineDialog &>(dialog);
        for (int i = 0; i < d.batchBox()->count(); ++i)
            entries << d.batchBox()->itemText(i);
        // Index 1 is L-OLD, the expired batch; index 0 is first in, first out.
        d.batchBox()->setCurrentIndex(1);
        d.amountEdit()->setText(QStringLiteral("2"));
        d.accept();
        // After No the dialog stays open and its result is Rejected.
        firstTry = d.result();
        d.accept();
        // After Yes it is accepted, and this result is what confirmIssue() returns.
        return d.result();
    }));
    // Each batch entry shows its number, remainder and valid-until date, with a mark on the
    // expired one.
    EXPECT_EQ(entries, QStringList({QStringLiteral("先进先出"),
                                    QStringLiteral("L-OLD  剩余 10  有效期至 %1  已过期").arg(formatDate(today.addDays(-1))),
                                    QStringLiteral("L-NEW  剩余 4  有效期至 %1").arg(formatDate(today.addDays(90)))}));
    EXPECT_EQ(firstTry, int(QDialog::Rejected));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.at(0).startsWith(QStringLiteral("批次 L-OLD 已过期"))) << shown.at(0).toStdString();
    // The accepted batch is written to the line.
    EXPECT_EQ(line.batchNo, QStringLiteral("L-OLD"));
}

}
