/*
 * Tests the user, role, login and password services against a test database. Each test starts
 * logged in as the administrator and works through the services: it edits roles and users, then
 * checks the stored rows and the rights a fresh login gets. It also checks the exact messages of
 * refused edits.
 */
#include "TestDatabase.h"
#include "access/LoginService.h"
#include "access/PasswordHash.h"
#include "access/RoleService.h"
#include "access/Session.h"
#include "access/UserService.h"
#include "reference/ClassifierGuard.h"
#include <QSqlRecord>

// The built-in administrator (user 1, created by the first login list) is logged in.
class AccessServicesTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Without m_test the setup stops here, before any database work.
        if (!m_test)
            return;
        LoginService(db()).loginUsers();
        // The administrator logs in with an empty password and must be user 1.
        ASSERT_EQ(LoginService(db()).login("Admin", {}, admin), LoginService::Result::Ok);
        ASSERT_EQ(admin.UserID, 1);
    }

    Session loginAs(const QString &name, const QString &password)
    {
        Session s;
        // EXPECT rather than ASSERT: a failed login reports the name, and the test goes on with an
        // empty session.
        EXPECT_EQ(LoginService(db()).login(name, password, s), LoginService::Result::Ok) << name.toStdString();
        return s;
    }

    QString storedPassword(int userId)
    {
        return textValue(db().scalar("SELECT PassWord FROM UserInfo WHERE UserID = ?", {userId}));
    }

    static UserRecord person(int id, const QString &name, const QString &login, int deptId = 0)
    {
        UserRecord user;
        user.id = id;
        user.userName = name;
        user.loginName = login;
        user.deptId = deptId;
        return user;
    }

    Session admin;
};

TEST_F(AccessServicesTest, RightsComeFromRolesEditedInTheEditors)
{
    RoleService roles(db(), admin);
    UserService users(db(), admin);
    // Right 999 is dropped on save, leaving only rights 1 and 3.
    const int stockRole = roles.save({0, "仓管", "入库和盘点", {1, 3, 999}});   // 999 is no right of the catalogue
    const int queryRole = roles.save({0, "查询", {}, {5}});
    EXPECT_EQ(roles.load(stockRole).rights, (QSet<int>{1, 3}));
    UserRecord clerk;
    clerk.userName = "张三";
    clerk.loginName = "zhang";
    // The unknown role 4242 is dropped in the same way; the password "  secret " is trimmed, so
    // the login uses "secret".
    clerk.roleIds = {stockRole, queryRole, 4242};
    const int clerkId = users.save(clerk, "  secret ");
    EXPECT_EQ(users.load(clerkId).roleIds, (QList<int>{stockRole, queryRole}));

    Session s = loginAs("zhang", "secret");
    // A user saved through the editor logs in with UserType 1.
    EXPECT_EQ(s.UserType, 1);
    for (int right : {1, 3, 5})
        EXPECT_TRUE(s.hasRight(right)) << right;
    // Rights 2, 14 and 61 come from none of this user's roles.
    for (int right : {2, 14, 61})
        EXPECT_FALSE(s.hasRight(right)) << right;

    // Changes reach the user at his next login, not in the running session.
    roles.save({stockRole, "仓管", {}, {1, 61}});
    roles.remove(queryRole);
    EXPECT_TRUE(s.hasRight(5));
    EXPECT_FALSE(s.hasRight(61));
    s = loginAs("zhang", "secret");
    EXPECT_TRUE(s.hasRight(61));
    EXPECT_FALSE(s.hasRight(3));
    EXPECT_FALSE(s.hasRight(5));
    // Removing a role also deletes its RoleRight rows.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RoleRight WHERE RoleID = ?", {queryRole}).toInt(), 0);

    // Editing users and roles is a right of its own, checked by the services.
    EXPECT_THROW(UserService(db(), s).save(person(0, "李四", {})), RuleError);
    EXPECT_THROW(RoleService(db(), s).remove(stockRole), RuleError);
    EXPECT_THROW(UserService(db(), s).remove(clerkId), RuleError);
}

TEST_F(AccessServicesTest, UserEditorRules)
{
    UserService users(db(), admin);
    UserRecord user;
    user.userName = "张三";
    user.loginName = "zhang";
    user.notAllowViewGoodName = true;
    // The password is stored hashed, and the view flag and UserType 1 are written as given.
    const int id = users.save(user, "abc");
    const QString hash = storedPassword(id);
    EXPECT_TRUE(PasswordHash::isHashed(hash));
    EXPECT_EQ(db().scalar("SELECT NotAllowViewGoodName FROM UserInfo WHERE UserID = ?", {id}).toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT UserType FROM UserInfo WHERE UserID = ?", {id}).toInt(), 1);

    // A blank password box keeps the stored password.
    user.id = id;
    user.userName = "张三丰";
    user.notAllowViewGoodName = false;
    users.save(user, "   ");
    EXPECT_EQ(storedPassword(id), hash);
    // The old password still logs in after the save with a blank password box.
    loginAs("zhang", "abc");

    // The administrator record, a blank name and a login name already in use are refused.
    const struct { UserRecord record; QString message; } refused[] = {
        {person(1, "管理员", "Admin"), "系统管理员记录不能被修改!"},
        {person(0, "  ", "x"), "请输入姓名!"},
        {person(0, "李四", "zhang"), "登录名“zhang”已被其他员工使用，请换一个！"},
    };
    // Each record must throw RuleError with exactly its message; a save that does not throw is a
    // failure.
    for (const auto &r : refused) {
        try {
            users.save(r.record, "pw");
            ADD_FAILURE() << r.message.toStdString();
        } catch (const RuleError &e) {
            EXPECT_EQ(e.message(), r.message);
        }
    }

    // The list never carries the password.
    QSqlQuery list = db().exec(UserService::listSql());
    const QSqlRecord record = list.record();
    for (int i = 0; i < record.count(); ++i)
        EXPECT_NE(record.fieldName(i).toLower(), QString("password"));
    int rows = 0;
    while (list.next())
        ++rows;
    // Two rows remain, the administrator and 张三, since none of the refused records was saved.
    EXPECT_EQ(rows, 2);
}

TEST_F(AccessServicesTest, DeletingUsers)
{
    UserService users(db(), admin);
    const int role = RoleService(db(), admin).save({0, "仓管", {}, {1}});
    UserRecord user = person(0, "张三", "zhang");
    user.roleIds = {role};
    const int zhang = users.save(user);
    const int li = users.save(person(0, "李四", "li"));
    const int wang = users.save(person(0, "王五", "wang"));
    // li appears in both storages' LicenseToID, once in the list "3,li" and once alone, so the
    // message names both storages.
    db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', ?), ('分仓', ?)",
              {QString("3,%1").arg(li), QString("%1").arg(li)});
    // A ProduceFormulaRight entry naming wang blocks his deletion.
    db().exec("INSERT INTO SysParam (ParamName, ParamValue) VALUES ('ProduceFormulaRight', ?)", {QString::number(wang)});

    const struct { int id; QString message; } refused[] = {
        {1, "系统管理员记录不能被删除!"},
        {li, "该员工在库房“总仓”、“分仓”的授权用户中，请先在库房管理中取消授权，再删除！"},
        {wang, "该员工设置了“只能本人维护配方”，请先取消该设置，再删除！"},
    };
    for (const auto &r : refused) {
        try {
            users.remove(r.id);
            ADD_FAILURE() << r.id;
        } catch (const RuleError &e) {
            EXPECT_EQ(e.message(), r.message);
        }
    }
    // An unrestricted user other than user 1 is an administrator record too.
    db().exec("UPDATE UserInfo SET UserType = 0 WHERE UserID = ?", {wang});
    EXPECT_THROW(users.remove(wang), RuleError);

    users.remove(zhang);
    // Deletion marks the user invalid rather than deleting the row, and his role links remain.
    EXPECT_EQ(db().scalar("SELECT IsValid FROM UserInfo WHERE UserID = ?", {zhang}).toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM UserRole WHERE UserID = ?", {zhang}).toInt(), 1);
    Session gone;
    // A deleted user's login is refused as WrongPassword.
    EXPECT_EQ(LoginService(db()).login("zhang", {}, gone), LoginService::Result::WrongPassword);
    // Once deleted, the login name is free again.
    EXPECT_NO_THROW(users.save(person(0, "张小三", "zhang")));
    // The administrator record is left unchanged by all of the above.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM UserInfo WHERE UserID = 1 AND IsValid = 1 AND UserType = 0").toInt(), 1);
}

TEST_F(AccessServicesTest, ChangePasswordThenLogIn)
{
    const int id = UserService(db(), admin).save(person(0, "张三", "zhang"), "old");
    Session s = loginAs("zhang", "old");
    UserService own(db(), s);
    // The old password is checked before the confirmation; both failures throw FieldError.
    const struct { const char *oldPw, *newPw, *confirm; QString message; } refused[] = {
        {"wrong", "new", "new", "旧密码输入有误，请重新输入！"},
        {"old", "new", "neu", "新密码与确认新密码不一致，请重新输入！"},
    };
    for (const auto &r : refused) {
        try {
            own.changePassword(r.oldPw, r.newPw, r.confirm);
            ADD_FAILURE() << r.message.toStdString();
        } catch (const FieldError &e) {
            EXPECT_EQ(e.message(), r.message);
        }
    }
    // Old, new and confirm are trimmed: " old " matches "old", and both new values become "n'ew
    // pass". The quote inside is kept.
    own.changePassword(" old ", "n'ew pass ", " n'ew pass");
    EXPECT_TRUE(PasswordHash::isHashed(storedPassword(id)));
    loginAs("zhang", "n'ew pass");
    Session again;
    EXPECT_EQ(LoginService(db()).login("zhang", "old", again), LoginService::Result::WrongPassword);
    // An empty new password is accepted: the account then has none.
    own.changePassword("n'ew pass", "", "");
    loginAs("zhang", {});
}

TEST_F(AccessServicesTest, SelectableUsersAreActiveOrdinaryUsers)
{
    UserService users(db(), admin);
    // The department is expected to get id 1, which zhang's record refers to.
    db().exec("INSERT INTO DeptInfo (DeptName, ParentDeptID) VALUES ('仓储部', 0)");
    const UserRecord zhang = person(0, "张三", "zhang", 1);
    users.save(zhang);
    const int li = users.save(person(0, "李四", "li"));
    // li is deleted and the administrator is not an ordinary user, so only 张三 is listed, with his
    // department as the detail.
    users.remove(li);
    const QList<NamedEntry> entries = users.selectableUsers();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, QString("张三"));
    EXPECT_EQ(entries[0].detail, QString("仓储部"));
}
