/*
 * Opens the common-phrase window from a stock-in bill and a shipment bill through their SB_Phrase
 * button, and drives each nested modal dialog from a callback registered before the action that
 * opens it. The fixture logs in user 1, finds actions and push buttons by object name, and reads
 * the stored bill-remark phrases back through a fresh CommonPhraseService. Each bill uses
 * recordingPrompter(), so the tests check the messages it showed through `shown` and supply yes/no
 * replies in order through `answers`.
 */
#include "UiTestSupport.h"
#include "reference/ClassifierList.h"
#include "reference/CommonPhraseService.h"
#include "reference/CommonPhraseWindow.h"
#include "stockin/StockInBillDialog.h"
#include "stockout/ShipmentBillDialog.h"
#include "widgets/DataGrid.h"
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

class CommonPhraseScreensTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ctx.session.UserID = 1;
        ctx.session.LoggedIn = true;
    }

    static void trigger(QWidget *window, const char *name)
    {
        // ASSERT_NE inside a void helper returns only from the helper, so a missing action fails
        // the test but the calling test body keeps running.
        auto *action = window->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    static void click(QWidget *window, const char *name)
    {
        auto *button = window->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Reads the kBillRemark phrases from the database on each call, in the order the service lists
    // them, so the result reflects adds and deletes made through the window.
    QStringList stored()
    {
        QStringList out;
        for (const CommonPhrase &p : CommonPhraseService(db()).list(CommonPhraseService::kBillRemark))
            out << p.content;
        return out;
    }
};

// 添加 refuses an empty phrase and keeps the editor open on it; a saved phrase is listed, and
// Enter on it puts it into the bill's remark.
TEST_F(CommonPhraseScreensTest, AddedPhraseIsChosenIntoTheRemark)
{
    StockInBillDialog bill(ctx, StockInHooks{});
    bill.setPrompter(recordingPrompter());
    bill.openNew(1);
    auto *remark = bill.findChild<QLineEdit *>("Edt_Remark");
    remark->setText("旧备注");
    bool editorShown = false;
    bool chosen = false;
    // The window callback is registered before SB_Phrase is clicked, and the editor callback is
    // registered inside it before TB_Add, so each handler is in place when its dialog opens.
    onModal<CommonPhraseWindow>([&](CommonPhraseWindow *window) {
        EXPECT_EQ(window->windowTitle(), "常用语维护");
        onModal<CommonPhraseEditor>([&](CommonPhraseEditor *editor) {
            editorShown = true;
            EXPECT_EQ(editor->windowTitle(), "常用语编辑");
            // The first OK is pressed with empty content: the editor must stay open with focus on
            // the content box, and it records the single message checked below.
            click(editor, "Btn_OK");
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(editor->focusWidget(), editor->contentEdit());
            editor->contentEdit()->setPlainText("货到付款");
            editor->remarkEdit()->setText("结算");
            click(editor, "Btn_OK");
        });
        trigger(window, "TB_Add");
        QTableView *view = window->list()->grid()->view();
        EXPECT_EQ(view->model()->rowCount(), 1);
        view->setFocus();
        // Return on the only listed row accepts the window; `chosen` records whether it closed as
        // Accepted.
        QTest::keyClick(view, Qt::Key_Return);
        chosen = window->result() == QDialog::Accepted;
    });
    click(&bill, "SB_Phrase");
    EXPECT_TRUE(editorShown);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(shown, QStringList{"请输入常用语!"});
    EXPECT_EQ(stored(), QStringList{"货到付款"});
    // The chosen phrase replaces the earlier remark "旧备注" entirely, and the bill counts as edited.
    EXPECT_EQ(remark->text(), "货到付款");
    EXPECT_TRUE(bill.isDirty());
}

// A cancelled editor stores nothing; 删除 asks first; leaving by 退出 keeps the remark.
TEST_F(CommonPhraseScreensTest, CancelAndExitLeaveTheRemark)
{
    CommonPhraseService(db()).add(CommonPhraseService::kBillRemark, "月结", QString());
    CommonPhraseService(db()).add(CommonPhraseService::kBillRemark, "现结", QString());
    ShipmentBillDialog bill(ctx, ShipmentHooks{});
    bill.setPrompter(recordingPrompter());
    bill.openNew(2);
    auto *remark = bill.findChild<QLineEdit *>("Edt_Remark");
    remark->setText("原备注");
    // The cancelled editor shows no message, so the two replies go to the two delete confirmations
    // in turn: No, then Yes.
    answers = {false, true};
    onModal<CommonPhraseWindow>([&](CommonPhraseWindow *window) {
        onModal<CommonPhraseEditor>([](CommonPhraseEditor *editor) {
            editor->contentEdit()->setPlainText("不会保存");
            click(editor, "Btn_Cancel");
        });
        trigger(window, "TB_Add");
        trigger(window, "TB_Delete");    // answered No
        EXPECT_EQ(stored(), (QStringList{"月结", "现结"}));
        // "月结" was added first and is listed first, so it is the current row that the second
        // delete removes.
        trigger(window, "TB_Delete");    // answered Yes: the first (current) phrase goes
        EXPECT_EQ(stored(), QStringList{"现结"});
        trigger(window, "TB_Exit");
    });
    click(&bill, "SB_Phrase");
    EXPECT_EQ(shown, (QStringList{"您确认删除吗", "您确认删除吗"}));
    EXPECT_EQ(remark->text(), "原备注");
    // Leaving by 退出 returns no phrase, so the remark keeps "原备注" and the bill is not marked dirty.
    EXPECT_FALSE(bill.isDirty());
}
