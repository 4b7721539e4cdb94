/*
 * Gives each UI test its own temporary folder and SQLite database with the full schema, opened
 * through the test's AppContext. It also creates users with role rights and builds a prompter that
 * records every message and answers questions from the answers list. commitText sends text the way
 * an input method commits it.
 */
#include "UiTestSupport.h"
#include <QApplication>
#include <QInputMethodEvent>
#include "data/Schema.h"

void UiTest::SetUp()
{
    // An ASSERT in SetUp only ends SetUp; tests that must stop check HasFatalFailure afterwards.
    ASSERT_TRUE(home.isValid());
    // The temporary folder serves as both the program and the data directory.
    ctx.paths = AppPaths::forProgramDir(home.path(), home.path());
    ctx.paths.prepare();
    ctx.db = std::make_unique<Database>(DbConfig::sqlite(ctx.paths.DatabasePath));
    ctx.db->open();
    Schema::create(*ctx.db);
}

void UiTest::TearDown()
{
    // Closes the database before the fixture's temporary folder is removed.
    ctx.db.reset();
}

int UiTest::addUser(const QString &loginName, int userType, const QList<int> &rights, int isValid)
{
    // The display name is the login name with 名 added, with an empty password and department 0.
    const int userId = int(db().insertReturningId(
        QStringLiteral("INSERT INTO UserInfo (UserName, LoginName, UserType, IsValid, PassWord, DeptID) VALUES (?, ?, ?, ?, '', 0)"),
        QStringLiteral("UserID"), {loginName + QStringLiteral("名"), loginName, userType, isValid}));
    // With no rights the user gets no role; otherwise one role named after the login is created,
    // linked to the user and given one RoleRight row per listed right.
    if (!rights.isEmpty()) {
        const int roleId = int(db().insertReturningId(QStringLiteral("INSERT INTO RoleInfo (RoleName) VALUES (?)"),
                                                      QStringLiteral("RoleID"), {loginName}));
        db().exec(QStringLiteral("INSERT INTO UserRole (UserID, RoleID) VALUES (?, ?)"), {userId, roleId});
        for (int right : rights)
            db().exec(QStringLiteral("INSERT INTO RoleRight (RoleID, RightID) VALUES (?, ?)"), {roleId, right});
    }
    return userId;
}

Prompter UiTest::recordingPrompter()
{
    Prompter p;
    p.information = [this](QWidget *, const QString &text) { shown << text; };
    p.error = [this](QWidget *, const QString &text) { shown << text; };
    p.question = [this](QWidget *, const QString &text) {
        shown << text;
        // Answers are used in order and a question with none left gets No.
        return answers.isEmpty() ? false : answers.takeFirst();
    };
    return p;
}

void commitText(QWidget *widget, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}
