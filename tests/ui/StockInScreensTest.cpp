/*
 * Drives the stock-in screens end to end on a seeded database. The bill dialog is covered for
 * typing, picking, scanning, validation, saving, editing, read-only sent bills and changes made by
 * other workstations. The register window is covered for periods, search, kinds, stock-type names,
 * exports and deletion, and the line dialog for unit conversion. A call that opens a modal dialog
 * blocks in that dialog's loop, so the dialog is driven from a zero-delay timer set before the
 * call; onNextModal and exportThroughWizard wrap that pattern. Chinese text arrives through
 * input-method commit events, and prompts go to the recording prompter, whose shown list tests
 * compare and whose answers they preload.
 */
#include "UiTestSupport.h"
#include "stockin/StockInBillDialog.h"
#include "stockin/StockInRegisterWindow.h"
#include "stockin/StockTypeNamesDialog.h"
#include "documents/GoodsLookup.h"
#include "widgets/BarCodeConfirmDialog.h"
#include "widgets/DataGrid.h"
#include "widgets/ExportWizard.h"
#include "stockin/StockInBillService.h"
#include "widgets/GoodsLineDialog.h"
#include "widgets/GoodsPickerDialog.h"
#include "widgets/GoodsPopupDialog.h"
#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QCompleter>
#include <QInputDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QInputMethodEvent>
#include <QToolButton>

namespace {

// Runs f on the modal dialog of type T that the next call opens.
template <typename T>
void onNextModal(std::function<void(T *)> f)
{
    // The timer fires inside the modal loop that the next call enters. Popup-style windows are
    // reported by activePopupWidget and not as the active modal widget, so that one is checked
    // first. The ASSERT only ends the lambda, leaving the dialog open.
    QTimer::singleShot(0, [f] {
        QWidget *top = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
        auto *dialog = qobject_cast<T *>(top);
        ASSERT_NE(dialog, nullptr);
        f(dialog);
    });
}

// Types text the way an input method commits Chinese (QTest::keyClicks takes ASCII only).
void typeText(QWidget *widget, const QString &text)
{
    // The event carries only a commit string, so the widget inserts the text as if composition had
    // just finished. It is sent synchronously, and the text is in place when this returns.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

// Two storages, a supplier, a department, and three goods: 螺丝 (bar code 690001), 螺母 with a
// second unit (1 箱 = 12 个) and a shelf life of 30 days, and a retired one.
class StockInScreensTest : public UiTest
{
protected:
    void SetUp() override
    {
        // Both the supplier and the department are the first rows of their tables, which is why
        // later tests expect providerId 1 for either. Goods 3 has IsValid 0, and goods 2 has the
        // sub-unit rate of 12, a stock price of 24 and a keep-quality term of 30.
        UiTest::SetUp();
        ctx.session.UserID = 1;
        ctx.session.UserName = QStringLiteral("管理员");
        ctx.session.LoggedIn = true;
        db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '0'), ('分仓', '0')");
        db().exec("INSERT INTO GoodsUnit (GoodsUnitName) VALUES ('箱'), ('个')");
        db().exec("INSERT INTO GoodsType (GoodsTypeID, GoodsTypeName, ParentGoodsTypeID) VALUES (1, '五金', 0), (2, '紧固件', 1)");
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, BarCode, GoodsTypeID, GoodsUnitID, StockPrice, IsValid, PY) "
                  "VALUES (1, '螺丝', 'A-01', '690001', 2, 2, 2, 1, 'LS')");
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, GoodsTypeID, GoodsUnitID, HasSubUnit, SubUnitID, SubUnitRate, "
                  "StockPrice, KeepQualityTerm, IsValid, PY) VALUES (2, '螺母', 'A-02', 1, 1, 1, 2, 12, 24, 30, 1, 'LM')");
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, IsValid) VALUES (3, '螺丝旧款', 'A-03', 0)");
        db().exec("INSERT INTO CustomerInfo (CustomerName, CustomerKind) VALUES ('华东五金', 1)");
        db().exec("INSERT INTO DeptInfo (DeptName) VALUES ('装配车间')");
    }

    std::unique_ptr<StockInBillDialog> newBill(int kind = 1)
    {
        // The dialog is shown and made the active window so that focus, focusWidget and key clicks
        // behave as in use. The caller owns it through the returned pointer.
        auto dialog = std::make_unique<StockInBillDialog>(ctx, StockInHooks{});
        dialog->setPrompter(recordingPrompter());
        dialog->openNew(kind);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        return dialog;
    }

    double balance(int goods, int storage)
    {
        return db().scalar("SELECT COALESCE(SUM(Amount), 0) FROM GoodsStock WHERE GoodsID = ? AND StorageID = ?", {goods, storage}).toDouble();
    }

    QStringList lines()
    {
        // Rows are rendered as "goods/storage amount@price" in DetailID order, for example "1/1
        // 10@2". QString::arg of a double drops trailing zeros, so 2.5 reads "2.5".
        QSqlQuery q = db().exec("SELECT GoodsID, StorageID, Amount, UnitPrice FROM StockDetail ORDER BY DetailID");
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1/%2 %3@%4").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toDouble()).arg(q.value(3).toDouble());
        return rows;
    }

    static void setLineStorage(StockInBillDialog &d, int row, int storage)
    {
        BillLineModel *m = d.lineModel();
        // The storage is written through setData, the same path a cell edit takes, so the model's
        // checks and totals run. The ASSERT ends only this helper.
        ASSERT_TRUE(m->setData(m->index(row, m->columnOf("StorageID")), storage));
    }
};

TEST_F(StockInScreensTest, PurchaseReceiptTypedPickedScannedSavedEditedAndDeleted)
{
    auto d = newBill();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("入库单"));
    EXPECT_EQ(d->findChild<QLabel *>("Lbl_Title")->text(), QStringLiteral("入库单(采购收货入库)"));
    // The bill code is RK, the two-digit kind, today's date and a six-digit sequence that starts
    // at 000001 on an empty table.
    EXPECT_EQ(d->findChild<QLineEdit *>("Edt_StockBillCode")->text(),
              QStringLiteral("RK-01-") + QDate::currentDate().toString("yyyyMMdd") + QStringLiteral("-000001"));
    EXPECT_FALSE(d->counterpartButton()->isVisibleTo(d.get()));

    // The validations, in their order.
    d->findChild<QComboBox *>("Cmb_Storage")->setCurrentIndex(2);    // 多个仓库
    ASSERT_EQ(d->storageBox()->currentData().toInt(), -99);
    // The first save stops on the missing supplier. After the name is typed, it resolves to
    // supplier 1 and the second save stops on the missing lines, so the supplier is checked before
    // the lines.
    QTest::mouseClick(d->findChild<QPushButton *>("SB_Save"), Qt::LeftButton);
    typeText(d->counterpartEdit(), QStringLiteral("华东五金"));
    QTest::mouseClick(d->findChild<QPushButton *>("SB_Save"), Qt::LeftButton);
    EXPECT_EQ(shown, (QStringList{"请选择供货商", "请输入入库商品"}));
    EXPECT_EQ(d->bill().providerId, 1);

    // Typed: a new line, the goods by its name through the pop-up, then the quantity.
    BillLineView *view = d->lineGrid()->view();
    d->lineModel()->appendLine(BillLine{});
    // The cell editor opens on the goods-name column of the empty appended line and takes the
    // focus, so typeText lands in it.
    view->editCell(0, "GoodsName");
    typeText(d->focusWidget(), QStringLiteral("螺丝"));
    QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    // The pop-up opens once the cell's editor has closed.
    onNextModal<GoodsPopupDialog>([](GoodsPopupDialog *popup) {
        EXPECT_EQ(popup->grid()->model()->rowCount(), 1);    // 螺丝 only: the retired one is not offered
        // Enter in the search box takes the one highlighted goods.
        QTest::keyClick(popup->searchBox(), Qt::Key_Return);
    });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();    // the next cell's editor opens once the pop-up has gone
    // Several storages: the line's storage comes next (Enter keeps the first), then the quantity.
    EXPECT_EQ(d->lineModel()->fieldOf(view->currentIndex().column()), QStringLiteral("StorageID"));
    QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    // The quantity is typed into the editor that the storage Enter moved to. The final Enter
    // commits it, and the line then holds amount 10 and the goods' stock price 2 as its unit
    // price.
    QTest::keyClicks(d->focusWidget(), QStringLiteral("10"));
    QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    ASSERT_EQ(d->lineModel()->rowCount(), 1);
    EXPECT_EQ(d->lineModel()->line(0).goodsId, 1);
    EXPECT_EQ(d->lineModel()->line(0).amount, 10);
    EXPECT_EQ(d->lineModel()->line(0).unitPrice, 2);
    // Any editor that Enter left open is closed first, so the direct storage write below is not
    // overwritten by a pending edit.
    view->commitEditing();
    setLineStorage(*d, 0, 1);

    // Picked: 螺母 counted in its second unit (30 个 at 2 = 2.5 箱 at 24).
    onNextModal<GoodsPickerDialog>([](GoodsPickerDialog *picker) {
        // "lm" matches the PY code LM of 螺母, so letter case does not matter to the search.
        picker->keyBox()->setText(QStringLiteral("lm"));
        picker->search();
        EXPECT_EQ(picker->goodsGrid()->model()->rowCount(), 1);
        picker->setConfirmHook([](QDialog *dialog) {
            QTimer::singleShot(0, [dialog] {
                auto *confirm = static_cast<GoodsLineDialog *>(dialog);
                // Index 1 of the unit box is the sub unit. The shown price becomes 24 / 12 = 2,
                // and 30 pieces are stored as 30 / 12 = 2.5 boxes at 24.
                confirm->unitBox()->setCurrentIndex(1);
                EXPECT_EQ(confirm->priceEdit()->text(), QStringLiteral("2"));
                confirm->amountEdit()->setText(QStringLiteral("30"));
                confirm->accept();
            });
        });
        // addCurrent runs the confirm hook's dialog for the highlighted goods before the picker
        // itself is accepted.
        picker->addCurrent();
        picker->accept();
    });
    QTest::mouseClick(d->findChild<QPushButton *>("SB_Select"), Qt::LeftButton);
    ASSERT_EQ(d->lineModel()->rowCount(), 2);
    EXPECT_DOUBLE_EQ(d->lineModel()->line(1).amount, 2.5);
    EXPECT_DOUBLE_EQ(d->lineModel()->line(1).unitPrice, 24);
    setLineStorage(*d, 1, 2);

    // Scanned twice into 分仓: one line of 2; the scanner field keeps the focus.
    QLineEdit *barCode = d->barCodeEdit();
    for (int scan = 0; scan < 2; ++scan) {
        onNextModal<BarCodeConfirmDialog>([](BarCodeConfirmDialog *confirm) {
            // Each scan opens a confirm dialog for the scanned goods. The storage is set to 2, and
            // Enter accepts the default amount. Two such scans merge into one line of 2, not two
            // lines.
            confirm->storageBox()->setCurrentIndex(confirm->storageBox()->findData(2));
            QTest::keyClick(confirm->amountEdit(), Qt::Key_Return);
        });
        barCode->setFocus();
        barCode->setText(QStringLiteral("690001"));
        QTest::keyClick(barCode, Qt::Key_Return);
        // After each scan the field keeps the focus with its text selected, so the next scan
        // overwrites it.
        EXPECT_EQ(d->focusWidget(), barCode);
        EXPECT_EQ(barCode->selectedText(), QStringLiteral("690001"));
    }
    ASSERT_EQ(d->lineModel()->rowCount(), 3);
    EXPECT_EQ(d->lineModel()->line(2).amount, 2);
    EXPECT_EQ(d->lineModel()->line(2).storageId, 2);
    // Should-pay is 10 × 2 + 2.5 × 24 + 2 × 2 = 20 + 60 + 4 = 84.00.
    EXPECT_EQ(d->findChild<QLineEdit *>("Edt_ShouldPay")->text(), QStringLiteral("84.00"));

    // Saved twice: one header, no duplicated lines.
    shown.clear();
    // The second save updates the same bill, leaving one StockBill row and no repeated detail
    // rows.
    EXPECT_TRUE(d->save());
    EXPECT_TRUE(d->save());
    EXPECT_EQ(shown, (QStringList{"保存成功", "保存成功"}));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockBill").toInt(), 1);
    EXPECT_EQ(lines(), (QStringList{"1/1 10@2", "2/2 2.5@24", "1/2 2@2"}));
    EXPECT_EQ(balance(1, 1), 10);
    EXPECT_EQ(balance(1, 2), 2);
    const int billId = d->savedBillId();
    ASSERT_GT(billId, 0);

    // Edited: the typed line moves to 分仓; 总仓 drops back.
    setLineStorage(*d, 0, 2);
    EXPECT_TRUE(d->isDirty());
    EXPECT_TRUE(d->save());
    EXPECT_EQ(balance(1, 1), 0);
    EXPECT_EQ(balance(1, 2), 12);
    // The bill was saved unchanged, so closing asks nothing; answers is empty here.
    d->close();
    EXPECT_FALSE(d->isVisible());

    // Deleted from the register: the bill, its lines and its stock are gone.
    StockInRegisterWindow reg(ctx, StockInHooks{});
    reg.setPrompter(recordingPrompter());
    // searchAll makes the only bill current and loads its three lines into the lower grid.
    reg.searchAll();
    ASSERT_EQ(reg.currentBillId(), billId);
    EXPECT_EQ(reg.lineGrid()->model()->rowCount(), 3);
    answers = {true};
    // With the confirmation answered Yes, the bill, its details and the stock of both goods in
    // storage 2 go, and both grids empty.
    reg.deleteCurrent();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockBill").toInt(), 0);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(balance(1, 2), 0);
    EXPECT_EQ(balance(2, 2), 0);
    EXPECT_EQ(reg.billGrid()->model()->rowCount(), 0);
    EXPECT_EQ(reg.lineGrid()->model()->rowCount(), 0);
}

TEST_F(StockInScreensTest, NumbersReadRightAligned)
{
    auto d = newBill();
    BillLine line;
    line.goodsId = 1;
    line.amount = 3;
    line.unitPrice = 2;
    d->lineModel()->appendLine(line);
    BillLineModel *model = d->lineModel();
    for (const char *field : {"RecID", "Amount", "UnitPrice", "TotalPrice"}) {
        const QModelIndex index = model->index(0, model->columnOf(field));
        // Only the horizontal part of the alignment is compared, so any vertical flag the model
        // adds does not matter.
        EXPECT_EQ(Qt::Alignment(model->data(index, Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask, Qt::AlignRight)
            << field;
    }
    for (const char *edit : {"Edt_ShouldPay", "Edt_RealPay"})
        EXPECT_EQ(d->findChild<QLineEdit *>(edit)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight) << edit;
}

TEST_F(StockInScreensTest, CellsRefuseBadNumbersAndLineStoragesAreChecked)
{
    // Kind 3 titles the dialog as production stock-in, and its counterpart is a department.
    auto d = newBill(3);
    EXPECT_EQ(d->findChild<QLabel *>("Lbl_Title")->text(), QStringLiteral("入库单(生产产品入库)"));
    BillLineModel *m = d->lineModel();
    BillLine line;
    line.goodsId = 2;
    line.goodsName = QStringLiteral("螺母");
    m->appendLine(line);
    const QModelIndex amount = m->index(0, m->columnOf("Amount"));
    const QModelIndex price = m->index(0, m->columnOf("UnitPrice"));
    // The amount rejects text, zero, negatives, too many decimals and blank. Each refusal leaves
    // the line unchanged.
    for (const char *bad : {"abc", "0", "-1", "1.234", ""})
        EXPECT_FALSE(m->setData(amount, QString::fromLatin1(bad))) << bad;
    // A price may be 0 but not negative. With a price of 0 the total of 3.5 × 0 shows as a blank
    // cell rather than as 0.
    EXPECT_FALSE(m->setData(price, QStringLiteral("-0.5")));
    EXPECT_TRUE(m->setData(price, QStringLiteral("0")));
    EXPECT_TRUE(m->setData(amount, QStringLiteral("3.5")));
    EXPECT_EQ(m->line(0).amount, 3.5);
    EXPECT_EQ(m->index(0, m->columnOf("TotalPrice")).data().toString(), QString());

    // The production date fills the expiry from the shelf life.
    EXPECT_TRUE(m->setData(m->index(0, m->columnOf("ProduceDate")), QDate(2025, 3, 1)));
    EXPECT_EQ(m->line(0).periodOfValidity, QDate(2025, 3, 31));

    // For this kind the typed name resolves to the department, which is id 1 in its own table.
    typeText(d->counterpartEdit(), QStringLiteral("装配车间"));
    EXPECT_EQ(d->bill().providerId, 1);
    // Choosing several storages shows the per-line storage column. The line has none, so the save
    // is refused with that message.
    d->storageBox()->setCurrentIndex(d->storageBox()->findData(-99));
    EXPECT_FALSE(d->lineGrid()->view()->isColumnHidden(m->columnOf("StorageID")));
    EXPECT_FALSE(d->save());
    EXPECT_EQ(shown.last(), QStringLiteral("有商品没有选择收入仓库,请选择!"));
    // Index 0 is a single storage. It hides the column again, and the saved line takes storage 1
    // with the amount 3.5 and price 0 set above.
    d->storageBox()->setCurrentIndex(0);
    EXPECT_TRUE(d->lineGrid()->view()->isColumnHidden(m->columnOf("StorageID")));
    EXPECT_TRUE(d->save());
    EXPECT_EQ(lines(), QStringList{"2/1 3.5@0"});
}

// A number typed into a cell is taken as typed or refused with a message: never cut or changed.
TEST_F(StockInScreensTest, TypedNumbersAreTakenAsTypedOrRefused)
{
    auto d = newBill();
    BillLine line;
    line.goodsId = 1;
    line.goodsName = QStringLiteral("螺丝");
    line.amount = 2;
    line.unitPrice = 3;
    d->lineModel()->appendLine(line);
    struct Case { const char *field; const char *typed; double amount; double price; QString message; };
    // Each case lists what is typed, the amount and price expected afterwards and the first
    // message. A refusal leaves the earlier 2 and 3 in place, while "1,234.5" is read with its
    // group separator as 1234.5.
    const Case cases[] = {
        {"Amount", "1e20", 2, 3, QStringLiteral("第1行数量：“1e20”不是数字。")},
        {"UnitPrice", "-5", 2, 3, QStringLiteral("第1行单价：不能小于0。")},
        {"Amount", "123456789012345678901", 2, 3, QStringLiteral("第1行数量：必须小于10,000,000,000。")},
        {"UnitPrice", "12.345", 2, 3, QStringLiteral("第1行单价：最多只能有2位小数。")},
        {"Amount", "1,234.5", 1234.5, 3, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        shown.clear();
        d->lineGrid()->view()->editCell(0, QString::fromLatin1(c.field));
        QTest::keyClicks(d->focusWidget(), QString::fromLatin1(c.typed));
        // The editor holds exactly what was typed, so no validator or mask clipped the input
        // before the model judged it.
        EXPECT_EQ(qobject_cast<QLineEdit *>(d->focusWidget())->text(), QString::fromLatin1(c.typed));
        d->lineGrid()->view()->commitEditing();
        // Any handling deferred from the commit runs before the line and the shown messages are
        // read.
        QCoreApplication::processEvents();
        EXPECT_EQ(d->lineModel()->line(0).amount, c.amount);
        EXPECT_EQ(d->lineModel()->line(0).unitPrice, c.price);
        EXPECT_EQ(shown.value(0), c.message);
    }
}

// 5 pieces of 螺母 (12 to the box) are kept as 5 pieces, on stock-in and on stock-out alike.
TEST_F(StockInScreensTest, FivePiecesOfABoxOfTwelveStayFivePieces)
{
    const std::optional<GoodsRow> goods = GoodsLookup(db()).byId(2);
    ASSERT_TRUE(goods);
    // Confirm and Issue modes are checked with the same input. Index 1 of the unit box is the sub
    // unit.
    for (const auto mode : {GoodsLineDialog::Mode::Confirm, GoodsLineDialog::Mode::Issue}) {
        GoodsLineDialog dialog(mode, goods->toLine(), 100, &*goods, QStringLiteral("个"), ctx.decimals);
        dialog.setPrompter(recordingPrompter());
        dialog.unitBox()->setCurrentIndex(1);
        dialog.amountEdit()->setText(QStringLiteral("5"));
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        // The stored amount is 5 / 12 of a box, about 0.416667, and is not rounded to the amount
        // decimals. A rounded 0.42 × 12 = 5.04 would fail this check.
        EXPECT_NEAR(dialog.line().amount * 12, 5, 1e-6);
        if (mode == GoodsLineDialog::Mode::Issue) {
            // Issue mode also keeps the pieces as typed, under SubAmount in the line's extra
            // fields.
            EXPECT_DOUBLE_EQ(dialog.line().extra.value(QStringLiteral("SubAmount")).toDouble(), 5);
        }
    }
    // A rate so large that the count would round to nothing is refused in the dialog.
    GoodsRow tiny = *goods;
    tiny.subUnitRate = 1e9;
    // One piece at a rate of 1e9 is 1e-9 boxes, which the dialog treats as zero and refuses.
    GoodsLineDialog dialog(GoodsLineDialog::Mode::Confirm, tiny.toLine(), 0, &tiny, QStringLiteral("个"), ctx.decimals);
    dialog.setPrompter(recordingPrompter());
    dialog.unitBox()->setCurrentIndex(1);
    dialog.amountEdit()->setText(QStringLiteral("1"));
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(shown.last(), QStringLiteral("数量：必须大于0。"));
}

TEST_F(StockInScreensTest, SentBillsAreReadOnlyAndUnsavedChangesAreAskedAbout)
{
    auto d = newBill();
    typeText(d->counterpartEdit(), QStringLiteral("华东五金"));
    BillLine line;
    line.goodsId = 1;
    d->lineModel()->appendLine(line);
    // Answering No to the discard question keeps the dialog open with its unsaved line.
    answers = {false};
    d->close();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(shown.last(), QStringLiteral("单据已修改但尚未保存,确定放弃修改并关闭吗?"));
    ASSERT_TRUE(d->save());
    EXPECT_EQ(db().scalar("SELECT ProviderName FROM StockBill").toString(), QStringLiteral("华东五金"));
    const int id = d->savedBillId();
    // A change after the save: one question, and Yes closes without storing it.
    QTest::keyClicks(d->findChild<QLineEdit *>("Edt_Remark"), "draft");
    shown.clear();
    answers = {true};
    d->close();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(shown.size(), 1);
    // Answering Yes closes without saving, so the typed remark never reaches StockBill.
    EXPECT_TRUE(textValue(db().scalar("SELECT Remark FROM StockBill")).isEmpty());

    // A bill marked as sent opens read-only for its counterpart, scanner, goods picker and line
    // cells. The remark can still be saved.
    db().exec("UPDATE StockBill SET IsSent = 1");
    StockInBillDialog sent(ctx, StockInHooks{});
    sent.setPrompter(recordingPrompter());
    sent.openExisting(id);
    EXPECT_FALSE(sent.counterpartEdit()->isEnabled());
    EXPECT_FALSE(sent.barCodeEdit()->isEnabled());
    EXPECT_FALSE(sent.findChild<QPushButton *>("SB_Select")->isEnabled());
    EXPECT_FALSE(sent.lineModel()->flags(sent.lineModel()->index(0, 1)) & Qt::ItemIsEditable);
    sent.findChild<QLineEdit *>("Edt_Remark")->setText(QStringLiteral("已核对"));
    EXPECT_TRUE(sent.save());
    EXPECT_EQ(db().scalar("SELECT Remark FROM StockBill").toString(), QStringLiteral("已核对"));

    // Changed on another workstation meanwhile: said so, and read again.
    StockInBillDialog open(ctx, StockInHooks{});
    open.setPrompter(recordingPrompter());
    db().exec("UPDATE StockBill SET IsSent = 0");
    open.openExisting(id);
    db().exec("UPDATE StockDetail SET Amount = 5");
    open.findChild<QLineEdit *>("Edt_Remark")->setText(QStringLiteral("我的"));
    EXPECT_FALSE(open.save());
    EXPECT_EQ(shown.last(), QStringLiteral("此入库单已被其他用户修改,将重新读取!"));
    EXPECT_EQ(open.lineModel()->line(0).amount, 5);
}

TEST_F(StockInScreensTest, RegisterPeriodsSearchAndAddByKind)
{
    // The register reads its period index and its default kind from these settings. With these
    // values its period starts on the first of the current month, and Add opens the editor on kind
    // 3.
    ini().WriteIni("System", "DepostingListIndex", "6");
    ini().WriteIni("System", "StockType", "2");
    StockInRegisterWindow reg(ctx, StockInHooks{});
    reg.setPrompter(recordingPrompter());
    EXPECT_EQ(reg.period().start, QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    int kindSeen = 0;
    // The hook notes the kind the editor opened with. Its zero-delay timer types the department,
    // adds a line for goods 1, saves and closes, all inside the editor's modal loop.
    reg.setEditorHook([&](StockInBillDialog *dialog) {
        kindSeen = dialog->bill().stockTypeId;
        QTimer::singleShot(0, [dialog] {
            typeText(dialog->counterpartEdit(), QStringLiteral("装配车间"));
            BillLine line;
            line.goodsId = 1;
            dialog->lineModel()->appendLine(line);
            dialog->save();
            dialog->close();
        });
    });
    QTest::mouseClick(reg.findChild<QToolButton *>("TB_Add"), Qt::LeftButton);
    EXPECT_EQ(kindSeen, 3);
    EXPECT_EQ(reg.billGrid()->model()->rowCount(), 1);
    EXPECT_EQ(reg.billGrid()->currentValue("CName").toString(), QStringLiteral("装配车间"));
    // The appended line had no amount set, yet it posts 1 to storage 1.
    EXPECT_EQ(balance(1, 1), 1);

    reg.findChild<QLineEdit *>("Edt_Provider")->setText(QStringLiteral("装配"));
    reg.searchAll();
    EXPECT_EQ(reg.billGrid()->model()->rowCount(), 0);    // departments are not searched as suppliers
    reg.findChild<QLineEdit *>("Edt_Provider")->clear();
    reg.findChild<QLineEdit *>("Edt_GoodsName")->setText(QStringLiteral("螺丝"));
    // Enter in the goods-name field runs the search, which finds the bill through its line's
    // goods.
    QTest::keyClick(reg.findChild<QLineEdit *>("Edt_GoodsName"), Qt::Key_Return);
    EXPECT_EQ(reg.billGrid()->model()->rowCount(), 1);
    {
        StockTypeNamesDialog names(ctx);
        names.grid()->view()->selectRow(2);
        names.rename(QStringLiteral("完工入库"));
        EXPECT_EQ(names.grid()->model()->value(2, "StockTypeName").toString(), QStringLiteral("完工入库"));
    }
    reg.refresh();
    EXPECT_EQ(reg.billGrid()->currentValue("StockTypeName").toString(), QStringLiteral("完工入库"));
    // The chosen index is written back to the settings, and this period ends on a Sunday.
    reg.choosePeriod(5);
    EXPECT_EQ(ini().ReadIni("System", "DepostingListIndex"), QStringLiteral("5"));
    EXPECT_EQ(reg.period().end.dayOfWeek(), 7);
    // The export title starts with the bill number. The supplier line follows after a CRLF, with
    // its labels padded to fixed widths.
    EXPECT_TRUE(reg.billExportTitle().startsWith(QStringLiteral("入库单号:RK-03-")));
    EXPECT_TRUE(reg.billExportTitle().contains(QStringLiteral("\r\n供货商:装配车间             送货单号:")));
}


// Runs an export through the wizard into a CSV file and returns its lines.
QStringList exportThroughWizard(const std::function<void()> &start, const QString &path)
{
    // This repeating 5 ms timer accepts any message box that becomes the active modal, so notices
    // from the wizard do not block it. It stops when the function returns and the timer is
    // destroyed.
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->accept();
    });
    boxes.start(5);
    // The zero-delay timer runs inside the wizard that start() opens. It sets the file, steps past
    // the first page, ticks the columns and steps on. If the last step did not close the wizard,
    // it is closed so that start() can return.
    QTimer::singleShot(0, [path] {
        auto *wizard = qobject_cast<ExportWizard *>(QApplication::activeModalWidget());
        ASSERT_NE(wizard, nullptr);
        wizard->setFileName(path);
        QTest::mouseClick(wizard->findChild<QPushButton *>("Btn_Next"), Qt::LeftButton);
        wizard->checkColumns();
        QTest::mouseClick(wizard->findChild<QPushButton *>("Btn_Next"), Qt::LeftButton);
        if (wizard->isVisible())
            wizard->close();
    });
    start();
    QFile file(path);
    // An unwritten file yields an empty list, which the callers' size checks then catch.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Carriage returns are stripped so CRLF and LF files split alike, and SkipEmptyParts drops the
    // empty piece after a trailing newline.
    return QString::fromUtf8(file.readAll()).remove('\r').split('\n', Qt::SkipEmptyParts);
}

// 实付 reads as money like 应付, on screen and in the list's export.
TEST_F(StockInScreensTest, RegisterShowsRealPayAsMoney)
{
    auto d = newBill(3);
    typeText(d->counterpartEdit(), QStringLiteral("装配车间"));
    BillLine line;
    line.goodsId = 1;
    // Should-pay is 57172.1 × 2 = 114344.2, and real-pay is typed to the same value, so both
    // columns must read the same.
    line.amount = 57172.1;
    line.unitPrice = 2;
    d->lineModel()->appendLine(line);
    d->findChild<QLineEdit *>("Edt_RealPay")->setText(QStringLiteral("114344.2"));
    ASSERT_TRUE(d->save());
    StockInRegisterWindow reg(ctx, StockInHooks{});
    reg.setPrompter(recordingPrompter());
    reg.searchAll();
    QueryModel *bills = reg.billGrid()->model();
    ASSERT_EQ(bills->rowCount(), 1);
    for (const char *field : {"ShouldPay", "RealPay"}) {
        SCOPED_TRACE(field);
        // Both the cell and the footer show money with group separators and two decimals.
        EXPECT_EQ(bills->data(bills->index(0, bills->columnOf(field))).toString(), QStringLiteral("114,344.20"));
        EXPECT_EQ(reg.billGrid()->footerText(field), QStringLiteral("114,344.20"));
    }
    const QList<ExportColumn> exported = reg.billGrid()->exportColumns();
    // The export keeps the money format for RealPay, so the exported file reads it the way the
    // screen does.
    const auto realPay = std::find_if(exported.cbegin(), exported.cend(), [](const ExportColumn &c) { return c.field == "RealPay"; });
    ASSERT_NE(realPay, exported.cend());
    EXPECT_EQ(exportFormat(*realPay), FieldFormat::Money);
}

// Another workstation deletes the bill behind the register's back, while its editor is open or
// before 删除: the register says so and drops it from the list.
TEST_F(StockInScreensTest, RegisterRefusesABillDeletedElsewhere)
{
    StockInRegisterWindow reg(ctx, StockInHooks{});
    reg.setPrompter(recordingPrompter());
    // Each stored bill is a kind-3 bill with one line of goods 1. After searchAll it is the
    // register's current bill, which the delete and edit calls below act on.
    const auto storeBill = [&] {
        auto d = newBill(3);
        typeText(d->counterpartEdit(), QStringLiteral("装配车间"));
        BillLine line;
        line.goodsId = 1;
        d->lineModel()->appendLine(line);
        EXPECT_TRUE(d->save());
        reg.searchAll();
        EXPECT_EQ(reg.currentBillId(), d->savedBillId());
        return d->savedBillId();
    };
    // The removal goes through a separate service on the same database, bypassing the register's
    // list and editor.
    const auto deleteElsewhere = [this](int billId) { StockInBillService(db(), ctx.session).remove(billId); };

    const auto numberOf = [this](int id) {
        return db().scalar("SELECT StockBillCode FROM StockBill WHERE StockBillID = ?", {id}).toString();
    };
    const int edited = storeBill();
    const QString editedNumber = numberOf(edited);
    reg.setEditorHook([&](StockInBillDialog *dialog) {
        // Captures by reference are used here, and edited and deleteElsewhere live until the test
        // ends. The bill is removed while its editor is open, then the editor is closed.
        QTimer::singleShot(0, [&, dialog] {
            deleteElsewhere(edited);
            dialog->close();
        });
    });
    shown.clear();
    reg.editCurrent();
    // The register reports the missing bill once, by number, and drops it from the list.
    EXPECT_EQ(shown, QStringList{QStringLiteral("单据不存在: 入库单 ") + editedNumber});
    EXPECT_EQ(reg.billGrid()->model()->rowCount(), 0);

    const int deleted = storeBill();
    const QString deletedNumber = numberOf(deleted);
    deleteElsewhere(deleted);
    shown.clear();
    answers = {true};
    reg.deleteCurrent();
    // The confirmation is asked first; only the delete itself finds the bill gone. Stock in
    // storage 1 returns to 0 because both removals reversed their postings.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("您确信要删除此入库单吗\n入库单号：") + deletedNumber, QStringLiteral("单据不存在: 入库单 ") + deletedNumber}));
    EXPECT_EQ(reg.billGrid()->model()->rowCount(), 0);
    EXPECT_EQ(balance(1, 1), 0);
}

TEST_F(StockInScreensTest, RegisterExportsLinesBillAndDetail)
{
    StockInBillService service(db(), ctx.session);
    StockInRules rules = service.rules(ini(), ctx.decimals);
    for (int kind : {1, 3}) {
        StockInBill bill = service.newBill(kind, QDate::currentDate());
        bill.providerId = 1;
        bill.providerName = kind == 1 ? QStringLiteral("华东五金") : QStringLiteral("装配车间");
        // A header storage of -99 means each line carries its own storage, here storage 1 for
        // goods 1 and storage 2 for goods 2.
        bill.storageId = -99;
        BillLine a, b;
        a.goodsId = 1, a.storageId = 1, a.amount = 2, a.unitPrice = 3;
        b.goodsId = 2, b.storageId = 2, b.amount = 1, b.unitPrice = 24;
        bill.lines = {a, b};
        // Both bills are saved directly through the service, without opening a dialog.
        service.save(bill, rules, QDate::currentDate());
    }
    StockInRegisterWindow reg(ctx, StockInHooks{});
    reg.setPrompter(recordingPrompter());
    reg.searchAll();
    ASSERT_EQ(reg.billGrid()->model()->rowCount(), 2);
    QTemporaryDir dir;

    const QStringList lines = exportThroughWizard([&] { reg.exportLines(); }, dir.filePath("lines.csv"));
    // Line export covers the current bill only: a header and its two lines. The second line is the
    // nut line in storage 2.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0), QStringLiteral("序号,商品名称,商品编码,商品规格,商品型号,品牌,单位,数量,单价,总价,收入仓库"));
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("2,螺母,A-02"))) << lines.at(2).toStdString();
    EXPECT_TRUE(lines.at(2).endsWith(QStringLiteral(",分仓")));

    const QStringList bill = exportThroughWizard([&] { reg.exportBill(); }, dir.filePath("bill.csv"));
    ASSERT_GE(bill.size(), 3);
    // The whole-bill export leaves out the line-storage column that the line export has.
    EXPECT_FALSE(bill.join('\n').contains(QStringLiteral("收入仓库")));

    // 导出明细 exports what is listed, whatever the panel holds since.
    reg.findChild<QLineEdit *>("Edt_Provider")->setText(QStringLiteral("华东"));
    const QStringList detail = exportThroughWizard([&] { reg.exportDetail(); }, dir.filePath("detail.csv"));
    // The provider filter was typed but no search was run, so the detail export still holds both
    // listed bills: a header plus four lines. The kind-3 bill comes first and the RK-01 bill's
    // line is numbered 4.
    ASSERT_EQ(detail.size(), 5);
    EXPECT_TRUE(detail.at(0).startsWith(QStringLiteral("序号,入库单号,入库方式,单位或部门名称,入库日期")));
    EXPECT_TRUE(detail.at(1).contains(QStringLiteral("生产产品入库,装配车间"))) << detail.at(1).toStdString();
    EXPECT_TRUE(detail.at(4).startsWith(QStringLiteral("4,RK-01-")));
}

// A typed 供货商 is settled before the save: the one supplier of that name; none asks to create
// one (No refuses); namesakes ask which. A chosen supplier stays chosen while its name does not
// change, even when the drop-down reports the same name.
TEST_F(StockInScreensTest, TypedCounterpartIsCreatedChosenOrRefused)
{
    // Two suppliers share one name, and li is the id of the second of them.
    db().exec("INSERT INTO CustomerInfo (CustomerName, CustomerKind, ContactMan) VALUES ('同名商行', 1, '张'), ('同名商行', 1, '李')");
    const int li = db().scalar("SELECT CustomerID FROM CustomerInfo WHERE ContactMan = '李'").toInt();
    StockInHooks hooks;
    QStringList created;
    // This hook is used in place of a creation window. It records the kind and name it was asked
    // for, inserts the supplier and returns the new id with the name.
    hooks.createPartner = [&](QWidget *, int kind, const QString &name) -> std::optional<PickedCounterpart> {
        created << QStringLiteral("%1 %2").arg(kind).arg(name);
        return PickedCounterpart{int(db().insertReturningId("INSERT INTO CustomerInfo (CustomerName, CustomerKind) VALUES (?, 1)",
                                                            "CustomerID", {name})),
                                 name};
    };
    // Each call builds a fresh dialog with these hooks, types the name, adds a line so the lines
    // check passes, and clears shown so only the save's prompts are compared.
    auto bill = [&](const QString &typed) {
        auto d = std::make_unique<StockInBillDialog>(ctx, hooks);
        d->setPrompter(recordingPrompter());
        d->openNew(1);
        d->show();
        QApplication::setActiveWindow(d.get());
        typeText(d->counterpartEdit(), typed);
        BillLine line;
        line.goodsId = 1;
        d->lineModel()->appendLine(line);
        shown.clear();
        return d;
    };
    const auto stored = [&] {
        // Returns "id name" of the newest bill, so one comparison covers both stored fields.
        return db().scalar("SELECT CAST(ProviderID AS VARCHAR(10)) || ' ' || ProviderName FROM StockBill ORDER BY StockBillID DESC")
            .toString();
    };

    auto d = bill(QStringLiteral("不存在公司"));
    answers = {false};
    // Answering No to creation refuses the save with the missing-supplier prompt and returns focus
    // to the counterpart field.
    EXPECT_FALSE(d->save());
    EXPECT_EQ(shown, (QStringList{"供货商“不存在公司”不存在，是否新建?", "请选择供货商"}));
    EXPECT_EQ(d->focusWidget(), d->counterpartEdit());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockBill").toInt(), 0);
    answers = {true};
    // Answering Yes calls the hook with kind 1 and saves under the new id. That id is above li
    // because the supplier was inserted after the namesakes.
    EXPECT_TRUE(d->save());
    EXPECT_EQ(created, QStringList{"1 不存在公司"});
    EXPECT_EQ(stored(), QStringLiteral("%1 不存在公司").arg(d->bill().providerId));
    EXPECT_GT(d->bill().providerId, li);

    d = bill(QStringLiteral("同名商行"));
    // An ambiguous name leaves providerId at 0 until the save asks which supplier is meant.
    EXPECT_EQ(d->bill().providerId, 0);
    onNextModal<QInputDialog>([](QInputDialog *choose) {
        EXPECT_EQ(choose->objectName(), QStringLiteral("Dlg_ChooseCounterpart"));
        ASSERT_EQ(choose->comboBoxItems().size(), 2);
        // The second item is taken, and the stored id confirms it is li.
        choose->setTextValue(choose->comboBoxItems().at(1));
        choose->accept();
    });
    EXPECT_TRUE(d->save());
    EXPECT_EQ(stored(), QStringLiteral("%1 同名商行").arg(li));

    d = bill(QStringLiteral("华东五金"));
    // The completer then reports the same name, and the chosen id survives it. The save asks
    // nothing and only reports success.
    d->setCounterpart(li, QStringLiteral("同名商行"));    // as the selection window sets it
    emit d->counterpartEdit()->completer()->activated(QStringLiteral("同名商行"));
    EXPECT_EQ(d->bill().providerId, li);
    EXPECT_TRUE(d->save());
    EXPECT_EQ(stored(), QStringLiteral("%1 同名商行").arg(li));
    EXPECT_EQ(shown, QStringList{"保存成功"});
}

}

// A long list read part of the way keeps nothing open: another workstation deletes a listed bill,
// 检索 no longer lists it, and this workstation still saves.
TEST_F(StockInScreensTest, LongRegisterListLeavesTheConnectionFreeForOtherWorkstations)
{
    // The recursive query seeds 299 kind-3 bills dated today at 08:00. The list then holds enough
    // rows that the register reads it only part of the way.
    db().exec("INSERT INTO StockBill (StockBillCode, StockTypeID, StockDate, ProviderID, StorageID, UserID) "
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 299) "
              "SELECT 'RK-T-' || CAST(i AS VARCHAR(10)), 3, ?, 1, 1, 1 FROM n",
              {Database::dateTimeParam(QDateTime(QDate::currentDate(), QTime(8, 0)))});
    // The bill this saves posts 2 of goods 1 to storage 1, and it is the newest in the list.
    const auto saveBill = [this] {
        auto d = newBill(3);
        typeText(d->counterpartEdit(), QStringLiteral("装配车间"));
        BillLine line;
        line.goodsId = 1;
        line.amount = 2;
        d->lineModel()->appendLine(line);
        EXPECT_TRUE(d->save());
        return d->savedBillId();
    };
    const int newest = saveBill();
    StockInRegisterWindow reg(ctx, StockInHooks{});
    reg.setPrompter(recordingPrompter());
    reg.searchAll();
    ASSERT_EQ(reg.currentBillId(), newest);
    ASSERT_TRUE(reg.billGrid()->model()->canFetchMore());    // the list is read part of the way

    // A second connection to the same database file removes the newest bill while the register's
    // list is only partly read.
    Database other(DbConfig::sqlite(ctx.paths.DatabasePath));
    other.open();
    StockInBillService(other, ctx.session).remove(newest);

    reg.searchAll();
    EXPECT_NE(reg.currentBillId(), newest);
    // totalRowCount counts every row the search matches, all 299 seeded bills, not just the rows
    // fetched so far.
    EXPECT_EQ(reg.billGrid()->model()->totalRowCount(), 299);
    shown.clear();
    EXPECT_GT(saveBill(), 0);
    EXPECT_EQ(shown, QStringList{QStringLiteral("保存成功")});
    // The removed bill's 2 was reversed, so the balance is only the new bill's 2.
    EXPECT_EQ(balance(1, 1), 2);
}

// The database gone (server stopped, file lost) while a bill is open: its commands and its cells
// show the error, and the editor stays open with what was typed.
TEST_F(StockInScreensTest, DatabaseErrorsInTheEditorAreShownAndTheEditorStaysOpen)
{
    auto d = newBill();
    BillLine line;
    line.goodsId = 1;
    line.amount = 3;
    // The connection is closed only after the dialog has opened, so only the calls made after this
    // point meet the error.
    db().close();
    shown.clear();
    d->lineModel()->appendLine(line);
    QTest::mouseClick(d->findChild<QPushButton *>("SB_Select"), Qt::LeftButton);    // the picker reads the goods types
    const QModelIndex stock = d->lineModel()->index(0, d->lineModel()->columnOf("StockAmount"));
    // When the lookup fails, the stock cell gives an invalid value instead of a number.
    EXPECT_FALSE(d->lineModel()->data(stock).isValid());
    QCoreApplication::processEvents();
    // Shown is compared after processEvents, so any deferred message is counted: one from the
    // picker and one from the stock cell. The dialog and its typed line stay as they were.
    EXPECT_EQ(shown, (QStringList{"数据库无法连接!", "数据库无法连接!"}));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->lineModel()->rowCount(), 1);
}
