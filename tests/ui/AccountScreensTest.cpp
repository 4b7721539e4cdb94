/*
 * Drives the receivable and payable account screens against a test database: recording an account,
 * settling part of its balance, auditing and un-auditing it, hiding settled records, printing the
 * list, and generating accounts from the stock-out and stock-in registers. The fixture seeds one
 * customer of each kind and logs in user 1. The helpers return hooks that the window calls with
 * its own editor or settlement dialog, so each dialog is filled and confirmed inside the window's
 * call. Messages are checked through shown, and queued answers decide the confirmation questions,
 * so each check clears shown first.
 */
#include "UiTestSupport.h"
#include "accounts/AccountEditDialog.h"
#include "accounts/AccountsWindow.h"
#include "accounts/SettlementDialog.h"
#include "reports/OptionalDateEdit.h"
#include "reports/ReportPreviewWindow.h"
#include "stockin/StockInRegisterWindow.h"
#include "stockout/ShipmentRegisterWindow.h"
#include "widgets/DataGrid.h"
#include "widgets/NumberEdit.h"
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

// Every test starts with user 1 logged in and exactly one partner per account side.
class AccountScreensTest : public UiTest
{
protected:
    void SetUp() override
    {
        // Runs before the inserts below, which use db().
        UiTest::SetUp();
        ctx.session.UserID = 1;
        ctx.session.LoggedIn = true;
        // Kind 2 is the partner partnerId returns for receivables and kind 1 the one for payables;
        // each kind occurs once, so the lookup below is unambiguous.
        db().exec("INSERT INTO CustomerInfo (CustomerName, CustomerKind) VALUES ('东方商行', 2), ('南山工厂', 1)");
    }
    int partnerId(AccountSide side)
    {
        // Receivable maps to kind 2 (东方商行) and Payable to kind 1 (南山工厂), matching the names the
        // first test expects in the grid.
        return db().scalar("SELECT CustomerID FROM CustomerInfo WHERE CustomerKind = ?",
                           {side == AccountSide::Receivable ? 2 : 1}).toInt();
    }
    // Fills the editor (the partner through "…") and confirms it.
    static std::function<void(AccountEditDialog *)> fillRecord(int partner, const QString &should, const QString &real)
    {
        // Captures by value because the hook runs later, inside addRecord, after fillRecord has
        // returned.
        return [=](AccountEditDialog *d) {
            // Replaces the partner chooser, so pickPartner below takes the given id at once; the
            // choice carries an empty name string.
            d->setPartnerPicker([partner] { return PartnerChoice{partner, QString()}; });
            d->findChild<OptionalDateEdit *>("Edt_HappenDate")->setValue(QDate(2025, 3, 1));
            d->findChild<OptionalDateEdit *>("Edt_DueDate")->setValue(QDate(2025, 4, 1));
            d->findChild<QLineEdit *>("Edt_BillNo")->setText(QStringLiteral("HT-7"));
            // Must follow setPartnerPicker; otherwise pickPartner would use the screen's own
            // chooser.
            d->pickPartner();
            // With should 1000 and real 300, the balance the test expects after saving is 1000 -
            // 300 = 700.
            d->findChild<NumberEdit *>("Edt_Should")->setText(should);
            d->findChild<NumberEdit *>("Edt_Real")->setText(real);
            d->findChild<QPushButton *>("Btn_OK")->click();
        };
    }
    // Confirms a settlement of the given amount; the man field is read back as PayMan or
    // ReceiveMan, depending on the side.
    static std::function<void(SettlementDialog *)> fillEntry(const QString &money)
    {
        return [=](SettlementDialog *d) {
            d->findChild<NumberEdit *>("Edt_Money")->setText(money);
            d->findChild<QLineEdit *>("Edt_Man")->setText(QStringLiteral("王五"));
            d->findChild<QPushButton *>("Btn_OK")->click();
        };
    }
    // Reads the current row's field as a double for EXPECT_DOUBLE_EQ comparisons.
    static double value(DataGrid *grid, const QString &field) { return grid->currentValue(field).toDouble(); }
};

TEST_F(AccountScreensTest, RecordSettlementAuditAndListFlowOnBothScreens)
{
    // Both sides run the same steps; SCOPED_TRACE labels any failure with the side it happened on.
    for (AccountSide side : {AccountSide::Receivable, AccountSide::Payable}) {
        SCOPED_TRACE(side == AccountSide::Receivable ? "receivables" : "payables");
        const bool receivable = side == AccountSide::Receivable;
        AccountsWindow window(ctx, side, AccountsHooks{});
        window.setPrompter(recordingPrompter());
        DataGrid *grid = window.grid();
        EXPECT_EQ(window.objectName(), receivable ? QStringLiteral("TFm_AccountReceivable") : QStringLiteral("TFm_AccountPayable"));

        window.setEditorHook(fillRecord(partnerId(side), QStringLiteral("1000"), QStringLiteral("300")));
        // The editor hook fills and confirms the dialog, giving one row whose balance is 700.
        window.addRecord();
        ASSERT_EQ(grid->model()->rowCount(), 1);
        EXPECT_EQ(grid->currentValue("PartnerName").toString(), receivable ? QStringLiteral("东方商行") : QStringLiteral("南山工厂"));
        EXPECT_DOUBLE_EQ(value(grid, "Balance"), 700);

        shown.clear();
        window.setSettlementHook(fillEntry(QStringLiteral("700.01")));
        // 700.01 exceeds the balance of 700 by 0.01, so it is refused with exactly one message and
        // nothing is stored.
        window.addSettlement();
        EXPECT_EQ(shown, QStringList{receivable ? QStringLiteral("收款金额不能大于应收帐款中的余额!")
                                                : QStringLiteral("付款金额不能大于应付帐款中的余额!")});
        window.setSettlementHook(fillEntry(QStringLiteral("200")));
        // 200 is accepted: one settlement row, and the balance falls to 700 - 200 = 500.
        window.addSettlement();
        EXPECT_EQ(window.settlementGrid()->model()->rowCount(), 1);
        EXPECT_EQ(window.settlementGrid()->currentValue(side == AccountSide::Receivable ? "PayMan" : "ReceiveMan").toString(),
                  QStringLiteral("王五"));
        EXPECT_DOUBLE_EQ(value(grid, "Balance"), 500);

        // Audited: frozen, and the pop-up offers 取消审核 instead of 审核.
        shown.clear();
        // Once audited (ExamState 1), edit, delete and add-settlement are each refused.
        // deleteSettlement first asks its question, answered yes, and only then refuses, which
        // gives the six messages in that order.
        window.auditRecord();
        EXPECT_EQ(grid->currentValue("ExamState").toInt(), 1);
        window.editRecord();
        window.deleteRecord();
        window.addSettlement();
        answers = {true};
        window.deleteSettlement();
        EXPECT_EQ(shown, (QStringList{"审核成功!", "已审核记录,不能再做修改!", "已审核记录,不能被删除!", "已审核记录,不能再做修改!",
                                      "您确认要删除当前记录吗?", "已审核记录,不能再做修改!"}));
        // The pop-up sets its entries' enabled state on aboutToShow, so the signal is emitted by
        // hand before the actions are read.
        emit window.popup()->aboutToShow();
        EXPECT_FALSE(window.findChild<QAction *>("TB_Audit")->isEnabled());
        EXPECT_TRUE(window.findChild<QAction *>("TB_CancelAudit")->isEnabled());
        EXPECT_FALSE(window.findChild<QAction *>("TB_ViewBill")->isEnabled());    // not linked
        shown.clear();
        // Un-auditing lifts the freeze, so the next settlement is accepted.
        window.cancelAudit();
        EXPECT_EQ(shown, QStringList{"取消审核成功!"});

        // The rest settled: the record leaves the list until 显示全部 is down.
        window.setSettlementHook(fillEntry(QStringLiteral("500")));
        // 500 brings the balance to 0, and a settled record drops out of the default list, leaving
        // no rows.
        window.addSettlement();
        EXPECT_EQ(grid->model()->rowCount(), 0);
        // With 显示全部 on, the settled record returns together with both of its settlements (200 and
        // 500).
        window.findChild<QPushButton *>("Btn_ShowAll")->click();
        ASSERT_EQ(grid->model()->rowCount(), 1);
        EXPECT_EQ(window.settlementGrid()->model()->rowCount(), 2);
        window.printList();
        // The preview is a child of the window; the last one is taken in case more than one
        // exists.
        const QList<ReportPreviewWindow *> previews = window.findChildren<ReportPreviewWindow *>();
        ASSERT_FALSE(previews.isEmpty());
        const ReportDocument &printed = previews.last()->document();
        EXPECT_EQ(printed.layout().title, receivable ? QStringLiteral("应收列表") : QStringLiteral("应付列表"));
        EXPECT_EQ(printed.rowCount(), 1);
        EXPECT_TRUE(printed.options().labelTexts.value(kSubTitleLabel).startsWith(QStringLiteral("打印日期：")));
        answers = {true};
        // Deleting the current settlement gives its amount back. The balance is computed from the
        // settlement that remains rather than a fixed number; for example, if 500 is deleted, 200
        // remains and the balance is 500.
        window.deleteSettlement();
        ASSERT_EQ(window.settlementGrid()->model()->rowCount(), 1);
        EXPECT_DOUBLE_EQ(value(grid, "Balance"), 700 - value(window.settlementGrid(), receivable ? "ReceiveMoney" : "PayMoney"));
        answers = {true};
        window.deleteRecord();
        EXPECT_EQ(grid->model()->rowCount(), 0);
    }
}

// A record without a partner is refused, naming that field, and the dialog stays open.
TEST_F(AccountScreensTest, EditorNamesTheFirstMissingFieldAndKeepsItsFocus)
{
    AccountsWindow window(ctx, AccountSide::Receivable, AccountsHooks{});
    window.setPrompter(recordingPrompter());
    window.setEditorHook([this](AccountEditDialog *d) {
        // Shown so that visibility can be checked after the refused OK.
        d->show();
        d->findChild<OptionalDateEdit *>("Edt_HappenDate")->setValue(QDate(2025, 3, 1));
        d->findChild<OptionalDateEdit *>("Edt_DueDate")->setValue(QDate(2025, 3, 9));
        d->findChild<NumberEdit *>("Edt_Should")->setText(QStringLiteral("80"));
        d->findChild<NumberEdit *>("Edt_Real")->setText(QStringLiteral("30"));
        // editingFinished on the real amount recomputes the balance: 80 - 30 = 50.
        emit d->findChild<NumberEdit *>("Edt_Real")->editingFinished();
        EXPECT_EQ(d->findChild<NumberEdit *>("Edt_Balance")->text(), QStringLiteral("50"));
        d->findChild<QPushButton *>("Btn_OK")->click();
        EXPECT_EQ(shown, QStringList{"请选择客户名称!"});
        EXPECT_TRUE(d->isVisible());
        // Rejecting closes the dialog without saving, so the table stays empty.
        d->reject();
    });
    window.addRecord();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM AccountReceivable").toInt(), 0);
}

TEST_F(AccountScreensTest, RegistersMakeOneRecordPerBill)
{
    // A type-2 shipment for the receivable partner: ShouldReceive 90 and RealReceive 10 give the
    // balance of 80 checked at the end.
    db().exec("INSERT INTO ShipmentBill (ShipmentBillCode, ShipmentTypeID, CustomerID, ShipmentDate, ShouldReceive, RealReceive) "
              "VALUES ('CK-1', 2, ?, '2025-03-01 00:00:00', 90, 10)",
              {partnerId(AccountSide::Receivable)});
    db().exec("INSERT INTO StockBill (StockBillCode, StockTypeID, ProviderID, StockDate, ShouldPay, RealPay) "
              "VALUES ('RK-1', 1, ?, '2025-03-01 00:00:00', 60, 0)",
              {partnerId(AccountSide::Payable)});
    ShipmentRegisterWindow shipments(ctx, ShipmentHooks{});
    StockInRegisterWindow stockIns(ctx, StockInHooks{});
    // One row per register: the action that makes the account, the target table, and the success
    // and repeat messages.
    const struct { RegisterFrame *reg; const char *action; const char *table; const char *done; const char *again; } cases[] = {
        {&shipments, "N_MakeReceivable", "AccountReceivable", "已生成应收账款!", "该出库单已生成应收账款，不能重复生成!"},
        {&stockIns, "N_MakePayable", "AccountPayable", "已生成应付账款!", "该入库单已生成应付账款，不能重复生成!"},
    };
    for (const auto &c : cases) {
        c.reg->setPrompter(recordingPrompter());
        // searchAll loads and selects a bill; an id above 0 means a bill is current.
        c.reg->searchAll();
        ASSERT_GT(c.reg->currentBillId(), 0) << c.action;
        QAction *make = c.reg->findChild<QAction *>(QLatin1String(c.action));
        ASSERT_NE(make, nullptr) << c.action;
        shown.clear();
        // Triggered twice: the first call makes the account, the second is refused, so the table
        // holds exactly one row.
        make->trigger();
        make->trigger();
        EXPECT_EQ(shown, (QStringList{QString::fromUtf8(c.done), QString::fromUtf8(c.again)}));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.table))).toInt(), 1);
    }
    // The receivable's screen opens its bill.
    int opened = 0;
    AccountsHooks hooks;
    // The hook records the bill id instead of opening a bill window.
    hooks.openBill = [&opened](QWidget *, int billId) { opened = billId; };
    AccountsWindow window(ctx, AccountSide::Receivable, hooks);
    // TB_ViewBill is enabled here, unlike in the first test, because this record was made from a
    // bill.
    emit window.popup()->aboutToShow();
    ASSERT_TRUE(window.findChild<QAction *>("TB_ViewBill")->isEnabled());
    window.viewBill();
    // The linked bill is the shipment, and its balance is 90 - 10 = 80.
    EXPECT_EQ(opened, shipments.currentBillId());
    EXPECT_DOUBLE_EQ(window.grid()->currentValue("Balance").toDouble(), 80);
}

}
