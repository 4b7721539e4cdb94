/*
 * Checks the login dialog through its widgets: the user combo Edt_User, the password field
 * Edt_Pass and the button Btn_OK. openDialog builds a dialog over the test database and session,
 * with the recording prompter and the low hash work factor. choose selects a user, types the
 * password with simulated key clicks and clicks OK. The tests then read the dialog result, the
 * session, the remembered LoginName setting and any shown messages.
 */
#include "UiTestSupport.h"
#include "access/LoginService.h"
#include "access/PasswordHash.h"
#include "access/Rights.h"
#include "app/LoginDialog.h"
#include "data/UserSettings.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Hashes here use a low work factor so the suite stays fast.
constexpr int kFast = 1000;

class LoginDialogTest : public UiTest
{
protected:
    std::unique_ptr<LoginDialog> openDialog()
    {
        auto dialog = std::make_unique<LoginDialog>(db(), ctx.session);
        dialog->setPrompter(recordingPrompter());
        // The dialog uses kFast iterations, so a hash stored with fewer iterations is rewritten at
        // kFast on a good login, as the last test checks.
        dialog->setHashIterations(kFast);
        return dialog;
    }
    static QStringList offered(LoginDialog &dialog)
    {
        auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("Edt_User"));
        QStringList names;
        for (int i = 0; i < combo->count(); ++i)
            names << combo->itemText(i);
        return names;
    }
    static void choose(LoginDialog &dialog, const QString &user, const QString &password)
    {
        auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("Edt_User"));
        combo->setCurrentIndex(combo->findText(user));
        auto *pass = dialog.findChild<QLineEdit *>(QStringLiteral("Edt_Pass"));
        // The field is cleared first because choose may run twice on one dialog and keyClicks
        // appends to what is already typed.
        pass->clear();
        QTest::keyClicks(pass, password);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("Btn_OK")), Qt::LeftButton);
    }
};

TEST_F(LoginDialogTest, EmptyUserTableOffersAdministratorWithEveryRight)
{
    auto dialog = openDialog();
    EXPECT_EQ(dialog->objectName(), QStringLiteral("TFm_Login"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("用户登录"));
    EXPECT_EQ(offered(*dialog), QStringList{QStringLiteral("Admin")});
    EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("Edt_Pass"))->echoMode(), QLineEdit::Password);

    // With an empty UserInfo table only Admin is offered, and an empty password logs in as user 1
    // with every right.
    choose(*dialog, QStringLiteral("Admin"), QString());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(ctx.session.LoggedIn);
    EXPECT_EQ(ctx.session.UserID, 1);
    EXPECT_EQ(ctx.session.UserName, QStringLiteral("系统管理员"));
    EXPECT_TRUE(ctx.session.hasRight(RightId::OpeningStock));
    EXPECT_EQ(ReadUserSetting(QStringLiteral("LoginName")), QStringLiteral("Admin"));
}

TEST_F(LoginDialogTest, WrongPasswordKeepsDialogOpenUntilTheRightOne)
{
    const int zhang = addUser(QStringLiteral("zhang"), 1);
    LoginService(db(), kFast).setPassword(zhang, QStringLiteral("Secret"));
    auto dialog = openDialog();

    // A different letter case is rejected: the dialog stays open, shows 密码错误！ and leaves the
    // session logged out.
    choose(*dialog, QStringLiteral("zhang"), QStringLiteral("secret"));
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(shown, QStringList{QStringLiteral("密码错误！")});
    EXPECT_FALSE(ctx.session.LoggedIn);

    // The same password padded with spaces is accepted, so surrounding whitespace is not part of
    // the comparison.
    choose(*dialog, QStringLiteral("zhang"), QStringLiteral(" Secret "));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(ctx.session.UserID, zhang);
    EXPECT_EQ(ReadUserSetting(QStringLiteral("LoginName")), QStringLiteral("zhang"));
}

TEST_F(LoginDialogTest, OffersOnlyActiveUsersAndPreselectsTheRememberedOne)
{
    addUser(QStringLiteral("li"), 1);
    // The user added with a trailing 0 is left out of the offered list below.
    addUser(QStringLiteral("retired"), 1, {}, 0);
    addUser(QStringLiteral("wang"), 1);

    WriteUserSetting(QStringLiteral("LoginName"), QStringLiteral("wang"));
    auto dialog = openDialog();
    EXPECT_EQ(offered(*dialog), (QStringList{QStringLiteral("li"), QStringLiteral("wang")}));
    EXPECT_EQ(dialog->findChild<QComboBox *>(QStringLiteral("Edt_User"))->currentText(), QStringLiteral("wang"));

    // A remembered name that is no longer offered falls back to the first offered user.
    WriteUserSetting(QStringLiteral("LoginName"), QStringLiteral("retired"));
    auto second = openDialog();
    EXPECT_EQ(second->findChild<QComboBox *>(QStringLiteral("Edt_User"))->currentText(), QStringLiteral("li"));
}

TEST_F(LoginDialogTest, WeakerHashIsUpgradedAndEveryUserInactiveOffersNobody)
{
    const int zhang = addUser(QStringLiteral("zhang"), 0);
    // The password is stored with a tenth of the dialog's work factor; after a successful login
    // the stored hash reports kFast iterations.
    LoginService(db(), kFast / 10).setPassword(zhang, QStringLiteral("Secret"));
    auto dialog = openDialog();
    choose(*dialog, QStringLiteral("zhang"), QStringLiteral("Secret"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const QString stored = db().scalar(QStringLiteral("SELECT PassWord FROM UserInfo WHERE UserID = ?"), {zhang}).toString();
    EXPECT_EQ(PasswordHash::iterationsOf(stored), kFast);

    // Deactivated outside the program: no password-less Admin appears, the dialog says why.
    db().exec(QStringLiteral("UPDATE UserInfo SET IsValid = 0"));
    auto none = openDialog();
    EXPECT_EQ(offered(*none), QStringList{});
    // The earlier messages are cleared so that only the message from this click is compared.
    shown.clear();
    QTest::mouseClick(none->findChild<QPushButton *>(QStringLiteral("Btn_OK")), Qt::LeftButton);
    EXPECT_NE(none->result(), QDialog::Accepted);
    EXPECT_EQ(shown, QStringList{QStringLiteral("没有可登录的用户，请联系系统管理员！")});
}
