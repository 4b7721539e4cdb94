/*
 * Drives the reference-data and access screens through their widgets: the unit list, the storage
 * list with its user choice, the department picker and editor, role and user editing with the
 * resulting rights checked at login, a password change followed by login, and the bin screens
 * opened from the main window under the storage right. The fixture logs in the built-in
 * administrator. withModal acts on a modal window from a timer while that window's own event loop
 * runs. click, trigger and type find widgets by object name, and text is inserted rather than
 * key-clicked so non-ASCII names can be entered.
 */
#include "UiTestSupport.h"
#include "access/ChangePasswordDialog.h"
#include "access/CheckListTable.h"
#include "access/LoginService.h"
#include "access/RoleScreens.h"
#include "access/UserScreens.h"
#include "access/UserSelectDialog.h"
#include "app/ClassifierScreenWiring.h"
#include "app/LoginDialog.h"
#include "app/MainMenuTable.h"
#include "app/MainWindow.h"
#include "reference/BinScreens.h"
#include "reference/ClassifierList.h"
#include "reference/DepartmentScreens.h"
#include "reference/SelectDepartment.h"
#include "reference/StorageScreens.h"
#include "reference/UnitScreens.h"
#include "widgets/DataGrid.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// The built-in administrator is logged in.
class ClassifierScreensTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // If base setup failed, the login is skipped.
        if (HasFatalFailure())
            return;
        // loginUsers runs first; the administrator must then log in with an empty password.
        LoginService(db()).loginUsers();
        ASSERT_EQ(LoginService(db()).login("Admin", {}, ctx.session), LoginService::Result::Ok);
    }

    // Runs start(), which shows a modal window; once a T is the active modal window, act(T*) runs.
    template <class T>
    void withModal(const std::function<void()> &start, const std::function<void(T *)> &act)
    {
        bool acted = false;
        QTimer driver;
        // Polls every 5 ms. The timer is stopped before act runs, so act runs once even when it
        // opens another modal window itself (nested withModal).
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (auto *window = qobject_cast<T *>(QApplication::activeModalWidget())) {
                driver.stop();
                acted = true;
                act(window);
            }
        });
        driver.start(5);
        // start() blocks in the modal loop until act closes the window; if a window of type T
        // never appears, acted stays false and the test fails.
        start();
        EXPECT_TRUE(acted);
    }

    static void click(QWidget *parent, const char *name)
    {
        auto *button = parent->findChild<QAbstractButton *>(QString::fromLatin1(name));
        // A missing widget fails the test and skips the click; the ASSERT returns only from this
        // helper.
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void trigger(QWidget *parent, const char *name)
    {
        auto *action = parent->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    // Typed as an input method hands over text (key clicks know only ASCII).
    static void type(QLineEdit *edit, const QString &text)
    {
        // Clearing first makes insert replace the whole text.
        edit->clear();
        edit->insert(text);
    }

    QStringList unitNames()
    {
        QStringList names;
        // Ordered by SortNum, then id, which is the order the move actions change.
        QSqlQuery q = db().exec("SELECT GoodsUnitName FROM GoodsUnit ORDER BY SortNum, GoodsUnitID");
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
};

TEST_F(ClassifierScreensTest, UnitListAddsMovesAndCancels)
{
    std::unique_ptr<ClassifierList> list(createUnitList(ctx));
    list->setPrompter(recordingPrompter());
    // Two units are added through the editor, and Enter confirms each one.
    for (const QString name : {"个", "箱"}) {
        withModal<UnitEditor>([&] { trigger(list.get(), "TB_Add"); }, [&](UnitEditor *editor) {
            type(editor->nameEdit(), name);
            QTest::keyClick(editor->nameEdit(), Qt::Key_Return);   // Enter = 确定
        });
    }
    EXPECT_EQ(unitNames(), (QStringList{"个", "箱"}));
    EXPECT_EQ(list->grid()->model()->rowCount(), 2);
    // After adding, the newest unit, 箱, is the current row.
    EXPECT_EQ(list->grid()->currentValue("GoodsUnitName").toString(), QString("箱"));

    // A blank name is refused and the editor stays open; Esc then leaves everything as it was.
    withModal<UnitEditor>([&] { trigger(list.get(), "TB_Add"); }, [&](UnitEditor *editor) {
        // A name of spaces only is refused; the editor stays open with focus on the name, and Esc
        // then cancels.
        type(editor->nameEdit(), "   ");
        click(editor, "Btn_OK");
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(shown.value(0), QString("商品单位名称不能为空,请输入!"));
        EXPECT_EQ(editor->focusWidget(), editor->nameEdit());
        QTest::keyClick(editor, Qt::Key_Escape);
    });
    EXPECT_EQ(unitNames(), (QStringList{"个", "箱"}));

    // Moving up swaps the sort order and the current row follows 箱; at the top, a second move
    // changes nothing.
    trigger(list.get(), "TB_MoveUp");
    EXPECT_EQ(unitNames(), (QStringList{"箱", "个"}));
    EXPECT_EQ(list->grid()->currentValue("GoodsUnitName").toString(), QString("箱"));
    trigger(list.get(), "TB_MoveUp");     // already first
    EXPECT_EQ(unitNames(), (QStringList{"箱", "个"}));

    // 修改 on the current row, 删除 after the question.
    withModal<UnitEditor>([&] { trigger(list.get(), "TB_Edit"); }, [&](UnitEditor *editor) {
        EXPECT_EQ(editor->nameEdit()->text(), QString("箱"));
        type(editor->remarkEdit(), "纸箱");
        click(editor, "Btn_OK");
    });
    EXPECT_EQ(db().scalar("SELECT Remark FROM GoodsUnit WHERE GoodsUnitName = '箱'").toString(), QString("纸箱"));
    shown.clear();
    // The delete question is answered yes, so the current row, 箱, is deleted.
    answers = {true};
    trigger(list.get(), "TB_Delete");
    EXPECT_EQ(shown, QStringList{"您确认要删除所选记录吗?"});
    EXPECT_EQ(unitNames(), QStringList{"个"});
}

TEST_F(ClassifierScreensTest, StorageRefusalsAndUserChoice)
{
    const int clerk = addUser("clerk", 1);
    const int keeper = addUser("keeper", 1);
    // The table below lists only 所有人, clerk and keeper (three rows), so boss is not offered.
    addUser("boss", 0);        // unrestricted users are not offered
    // LicenseToID "0" stands for all users and is shown as 所有人.
    db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID, LicenseToName) VALUES ('总仓', '0', '所有人')");
    // A stock row for storage 1 puts the storage in use.
    db().exec("INSERT INTO GoodsStock (GoodsID, StorageID, Amount) VALUES (1, 1, 0.5)");

    // The selection dialog given "0": 所有人 ticked, every user unticked.
    {
        UserSelectDialog dialog(ctx, "0");
        CheckListTable *table = dialog.table();
        ASSERT_EQ(table->rowCount(), 3);
        // Row 0 is the 所有人 entry (id 0), and it is the only one ticked for "0".
        EXPECT_EQ(table->rowId(0), 0);
        EXPECT_TRUE(table->isChecked(0));
        EXPECT_FALSE(table->isChecked(1));
        EXPECT_FALSE(table->isChecked(2));
    }

    std::unique_ptr<ClassifierList> list(createStorageList(ctx));
    list->setPrompter(recordingPrompter());
    // The yes answer is queued, but the refusal comes before any question, so only the refusal is
    // shown.
    answers = {true};
    trigger(list.get(), "TB_Delete");
    EXPECT_EQ(shown, (QStringList{"该仓库正在使用中， 不能被删除！"}));    // refused before asking

    withModal<StorageEditor>([&] { trigger(list.get(), "TB_Edit"); }, [&](StorageEditor *editor) {
        // The license edit is read-only and changes only through chooseUsers.
        EXPECT_TRUE(editor->licenseEdit()->isReadOnly());
        EXPECT_EQ(editor->licenseEdit()->text(), QString("所有人"));
        // Cancelling the selection changes nothing; confirming replaces the list.
        withModal<UserSelectDialog>([&] { editor->chooseUsers(); }, [&](UserSelectDialog *dialog) {
            // Unticking and then cancelling keeps the list at {0}.
            dialog->table()->setChecked(0, false);
            click(dialog, "Btn_Cancel");
        });
        EXPECT_EQ(editor->licenseIds(), QList<int>{0});
        withModal<UserSelectDialog>([&] { editor->chooseUsers(); }, [&](UserSelectDialog *dialog) {
            CheckListTable *table = dialog->table();
            table->setChecked(0, false);
            // keeper is ticked before clerk, yet the text and the stored ids both read clerk
            // before keeper.
            table->setChecked(table->rowOf(keeper), true);
            table->setChecked(table->rowOf(clerk), true);
            click(dialog, "Btn_OK");
        });
        EXPECT_EQ(editor->licenseEdit()->text(), QString("clerk名,keeper名"));
        click(editor, "Btn_OK");
    });
    EXPECT_EQ(db().scalar("SELECT LicenseToID FROM StorageInfo").toString(), QString("%1,%2").arg(clerk).arg(keeper));
    EXPECT_EQ(list->grid()->currentValue("LicenseToName").toString(), QString("clerk名,keeper名"));
}

TEST_F(ClassifierScreensTest, DepartmentPickerAnswersTheChoice)
{
    // 生产部 (parent 0) and 销售部 (parent NULL) are both top-level; 车间 sits under id 1, giving two
    // top-level items.
    db().exec("INSERT INTO DeptInfo (DeptName, DeptCode, ParentDeptID) VALUES ('生产部', 'D1', 0), ('车间', 'D2', 1), ('销售部', 'D3', NULL)");
    QString name = "stale";
    withModal<DepartmentDialog>([&] { EXPECT_EQ(SelectDepartment(ctx, nullptr, name), -1); },
                                [&](DepartmentDialog *dialog) { trigger(dialog, "TB_Exit"); });
    EXPECT_EQ(name, QString());

    withModal<DepartmentDialog>([&] { EXPECT_EQ(SelectDepartment(ctx, nullptr, name), 2); }, [&](DepartmentDialog *dialog) {
        QTreeWidget *tree = dialog->tree();
        EXPECT_EQ(tree->topLevelItemCount(), 2);
        EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(1), QString("车间"));
        // Selecting id 2 and choosing returns 2 and its name.
        ASSERT_TRUE(dialog->selectDepartment(2));
        trigger(dialog, "TB_Select");
    });
    EXPECT_EQ(name, QString("车间"));

    // A clerk without the department right only picks: double-click chooses, no editing.
    addUser("clerk", 1, {1});
    ASSERT_EQ(LoginService(db()).login("clerk", {}, ctx.session), LoginService::Result::Ok);
    withModal<DepartmentDialog>([&] { EXPECT_EQ(SelectDepartment(ctx, nullptr, name), 3); }, [&](DepartmentDialog *dialog) {
        EXPECT_FALSE(dialog->findChild<QAction *>("TB_Add")->isEnabled());
        ASSERT_TRUE(dialog->selectDepartment(3));
        emit dialog->tree()->itemDoubleClicked(dialog->tree()->currentItem(), 1);
    });
    EXPECT_EQ(name, QString("销售部"));
    // Logs back in as the administrator for the editing part.
    ASSERT_EQ(LoginService(db()).login("Admin", {}, ctx.session), LoginService::Result::Ok);

    // The editor keeps a department out of its own sub-tree, and 保存并添加 stays open for the next.
    DepartmentDialog dialog(ctx, false);
    dialog.setPrompter(recordingPrompter());
    ASSERT_TRUE(dialog.selectDepartment(1));
    // Editing 生产部: its own child, 车间 (2), is not offered as a parent, while 销售部 (3) is.
    withModal<DepartmentEditor>([&] { trigger(&dialog, "TB_Edit"); }, [&](DepartmentEditor *editor) {
        EXPECT_LT(editor->parentCombo()->findData(2), 0);
        EXPECT_GE(editor->parentCombo()->findData(3), 0);
        QTest::keyClick(editor, Qt::Key_Escape);
    });
    withModal<DepartmentEditor>([&] { trigger(&dialog, "TB_Add"); }, [&](DepartmentEditor *editor) {
        // Both new departments go under 销售部; save-and-add clears the name each time, and Cancel
        // closes after the second.
        editor->parentCombo()->setCurrentIndex(editor->parentCombo()->findData(3));
        for (const QString n : {"华东区", "华南区"}) {
            type(editor->nameEdit(), n);
            click(editor, "Btn_SaveAndAdd");
            EXPECT_TRUE(editor->nameEdit()->text().isEmpty());
        }
        click(editor, "Btn_Cancel");
    });
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DeptInfo WHERE ParentDeptID = 3").toInt(), 2);
    // Top-level item 1 is 销售部, now with two children.
    EXPECT_EQ(dialog.tree()->topLevelItem(1)->childCount(), 2);
    shown.clear();
    answers = {true};
    ASSERT_TRUE(dialog.selectDepartment(1));
    // The question is answered yes, then the delete is refused because 生产部 still has 车间 under it.
    trigger(&dialog, "TB_Delete");
    EXPECT_EQ(shown, (QStringList{"您确信要删除当前记录吗?", "该部门下有子部门，不能被删除！"}));

    // The tree's column widths come back the next time.
    dialog.tree()->setColumnWidth(1, 222);
    // The width is stored when the dialog closes and restored by the next dialog.
    dialog.reject();
    DepartmentDialog again(ctx, false);
    EXPECT_EQ(again.tree()->columnWidth(1), 222);
}

TEST_F(ClassifierScreensTest, RolesAndUsersEditedOnScreenGrantRightsAtLogin)
{
    std::unique_ptr<ClassifierList> roles(createRoleList(ctx));
    roles->setPrompter(recordingPrompter());
    withModal<RoleEditor>([&] { trigger(roles.get(), "TB_Add"); }, [&](RoleEditor *editor) {
        // OK without a name is refused with the message below.
        click(editor, "Btn_OK");       // no name yet
        EXPECT_EQ(shown.value(0), QString("请输入角色名称!"));
        type(editor->nameEdit(), "仓管");
        CheckListTable *rights = editor->rightTable();
        EXPECT_EQ(rights->rowCount(), 27);
        // Right 1 is ticked directly, and right 61 by pressing Space on the current row.
        rights->setChecked(rights->rowOf(1), true);
        rights->setCurrentCell(rights->rowOf(61), 0);
        QTest::keyClick(rights, Qt::Key_Space);      // Space ticks the current row
        click(editor, "Btn_OK");
    });
    // The only role, so the scalar returns its id.
    const int roleId = db().scalar("SELECT RoleID FROM RoleInfo").toInt();

    std::unique_ptr<ClassifierList> users(createUserList(ctx));
    users->setPrompter(recordingPrompter());
    // The administrator record opens no editor.
    shown.clear();
    // The administrator is the current row, so edit is refused without opening an editor.
    trigger(users.get(), "TB_Edit");
    EXPECT_EQ(shown, QStringList{"系统管理员记录不能被修改!"});
    withModal<UserEditor>([&] { trigger(users.get(), "TB_Add"); }, [&](UserEditor *editor) {
        type(editor->userNameEdit(), "张三");
        type(editor->loginNameEdit(), "zhang");
        type(editor->passwordEdit(), "pw1");
        editor->roleTable()->setChecked(editor->roleTable()->rowOf(roleId), true);
        editor->hideGoodsNameBox()->setChecked(true);
        click(editor, "Btn_OK");
    });
    EXPECT_EQ(users->grid()->model()->rowCount(), 2);
    // The footer shows the row count: the administrator and 张三.
    EXPECT_EQ(users->grid()->footerText("UserName"), QString("2"));

    Session s;
    // The new user gets rights 1 and 61 through the role, but not 2; the hide-goods-name box is
    // stored as 1.
    ASSERT_EQ(LoginService(db()).login("zhang", "pw1", s), LoginService::Result::Ok);
    EXPECT_TRUE(s.hasRight(1));
    EXPECT_TRUE(s.hasRight(61));
    EXPECT_FALSE(s.hasRight(2));
    EXPECT_EQ(db().scalar("SELECT NotAllowViewGoodName FROM UserInfo WHERE LoginName = 'zhang'").toInt(), 1);
}

TEST_F(ClassifierScreensTest, ChangedPasswordLogsIn)
{
    const int userId = addUser("zhang", 1);
    LoginService(db()).setPassword(userId, "old");
    Session session;
    ASSERT_EQ(LoginService(db()).login("zhang", "old", session), LoginService::Result::Ok);
    // The session becomes zhang's, so the dialog checks his old password.
    ctx.session = session;

    ChangePasswordDialog dialog(ctx);
    dialog.setPrompter(recordingPrompter());
    dialog.show();
    type(dialog.oldPasswordEdit(), "wrong");
    type(dialog.newPasswordEdit(), "new");
    type(dialog.confirmationEdit(), "new");
    // A wrong old password is refused before the new passwords are compared.
    click(&dialog, "Btn_OK");
    EXPECT_EQ(shown, QStringList{"旧密码输入有误，请重新输入！"});
    type(dialog.oldPasswordEdit(), "old");
    type(dialog.confirmationEdit(), "neu");
    // A mismatched confirmation is refused.
    click(&dialog, "Btn_OK");
    EXPECT_EQ(shown.last(), QString("新密码与确认新密码不一致，请重新输入！"));
    type(dialog.confirmationEdit(), "new");
    // Return confirms; success also accepts the dialog.
    QTest::keyClick(dialog.confirmationEdit(), Qt::Key_Return);
    EXPECT_EQ(shown.last(), QString("密码修改成功！"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // The login dialog takes the new password and no longer the old one.
    Session next;
    LoginDialog login(db(), next);
    login.setPrompter(recordingPrompter());
    auto *user = login.findChild<QComboBox *>("Edt_User");
    user->setCurrentIndex(user->findText("zhang"));
    auto *pass = login.findChild<QLineEdit *>("Edt_Pass");
    type(pass, "old");
    // The old password no longer logs in; the new one does, with zhang's id.
    click(&login, "Btn_OK");
    EXPECT_FALSE(next.LoggedIn);
    type(pass, "new");
    click(&login, "Btn_OK");
    EXPECT_TRUE(next.LoggedIn);
    EXPECT_EQ(next.UserID, userId);
}

TEST_F(ClassifierScreensTest, BinScreensOpenFromTheMenuOnceAndFollowTheStorageRight)
{
    // Both bin entries depend on right 20.
    EXPECT_EQ(MainMenuTable::rightFor("N_GoodsSection"), 20);
    EXPECT_EQ(MainMenuTable::rightFor("N_GoodsSectionQuery"), 20);
    db().exec("INSERT INTO StorageInfo (StorageName) VALUES ('总仓')");
    db().exec("INSERT INTO GoodsSectionInfo (GoodsSectionName, StorageID) VALUES ('A1', 1), ('B2', 1)");
    db().exec("INSERT INTO GoodsInfo (GoodsName) VALUES ('螺丝')");
    // Bin A1 gets +2; bin B2 gets +1 and -1, so its rest is 0.
    db().exec("INSERT INTO GoodsSectionChangeDetail (GoodsID, GoodsSectionID, Amount) VALUES (1, 1, 2), (1, 2, 1), (1, 2, -1)");

    MainWindow main(ctx);
    main.setPrompter(recordingPrompter());
    AttachClassifierScreens(main, ctx);
    main.EnableByRights();
    // Triggered twice, the query still opens a single sub-window.
    for (int i = 0; i < 2; ++i)
        main.action("N_GoodsSectionQuery")->trigger();
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
    auto *inquiry = main.existingChild<BinStockWindow>();
    ASSERT_NE(inquiry, nullptr);
    EXPECT_EQ(inquiry->grid()->model()->rowCount(), 2);
    // Hiding zero stock drops B2 and leaves A1: in 2, out 0, rest 2; the footer matches because
    // only A1 remains.
    inquiry->showZeroAction()->setChecked(false);
    EXPECT_EQ(inquiry->grid()->model()->rowCount(), 1);
    // The quantities read as quantities, footer included.
    const QueryModel *stock = inquiry->grid()->model();
    const std::pair<const char *, const char *> quantities[] = {{"StockIn", "2.00"}, {"StockOut", "0.00"}, {"Rest", "2.00"}};
    for (const auto &[field, text] : quantities) {
        EXPECT_EQ(stock->data(stock->index(0, stock->columnOf(field))).toString(), QString(text)) << field;
        EXPECT_EQ(inquiry->grid()->footerText(field), QString(text)) << field;
    }
    main.action("N_GoodsSection")->trigger();
    auto *bins = main.existingChild<BinWindow>();
    ASSERT_NE(bins, nullptr);
    EXPECT_EQ(bins->list()->grid()->model()->rowCount(), 2);
    trigger(bins, "TB_Exit");
    // Processes events so the close takes effect before the lookup.
    QApplication::processEvents();
    EXPECT_EQ(main.existingChild<BinWindow>(), nullptr);

    // A user without the storage right gets neither entry.
    addUser("clerk", 1, {19});
    ASSERT_EQ(LoginService(db()).login("clerk", {}, ctx.session), LoginService::Result::Ok);
    main.EnableByRights();
    EXPECT_FALSE(main.action("N_GoodsSection")->isEnabled());
    EXPECT_FALSE(main.action("N_GoodsSectionQuery")->isEnabled());
    EXPECT_TRUE(main.action("N_GoodsUnit")->isEnabled());
}
