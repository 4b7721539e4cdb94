/*
 * Tests login, password hashing and user deactivation against a test database. LoginService lists
 * active users, creates an Admin account when the user table is empty, checks trimmed passwords
 * against PBKDF2 hashes or legacy scrambled text, and rehashes weaker stored values after a good
 * login. PasswordHash is checked for its work factor and for rejecting damaged or out-of-range
 * stored hashes. UserAccounts is checked for refusing to deactivate administrators.
 */
#include "TestDatabase.h"
#include "access/LoginService.h"
#include "access/PasswordHash.h"
#include "access/Rights.h"
#include "access/Session.h"
#include "access/UserAccounts.h"

// Hashes in these tests use a low work factor so the suite stays fast; one test checks the real one.
constexpr int kFast = 1000;

// Replaces the third '$'-separated part of a stored hash, the iteration count, to build hashes
// with counts that hash() would not produce.
QString withIterations(const QString &stored, const QString &iterations)
{
    QStringList parts = stored.split('$');
    parts[2] = iterations;
    return parts.join('$');
}

class LoginTest : public DbTest
{
protected:
    QString storedPassword(const QString &loginName)
    {
        return db().scalar("SELECT PassWord FROM UserInfo WHERE LoginName = ?", {loginName}).toString();
    }
    // The login names that a fresh service would offer on the login screen.
    QStringList offeredNames()
    {
        QStringList names;
        for (const LoginUser &u : LoginService(db(), kFast).loginUsers())
            names << u.loginName;
        return names;
    }
};

TEST_F(LoginTest, BootstrapsAdministratorInEmptyTable)
{
    // The empty table gets user 1, Admin, named 系统管理员, with a blank password and right 61.
    LoginService login(db(), kFast);
    const QList<LoginUser> users = login.loginUsers();
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].userId, 1);
    EXPECT_EQ(users[0].loginName, QString("Admin"));
    Session s;
    EXPECT_EQ(login.login("Admin", "  ", s), LoginService::Result::Ok);   // the password is trimmed
    EXPECT_TRUE(s.LoggedIn);
    EXPECT_EQ(s.UserName, QString("系统管理员"));
    EXPECT_TRUE(s.hasRight(61));
    EXPECT_EQ(login.loginUsers().size(), 1);   // not created twice
}

TEST_F(LoginTest, DeactivatedUsersNeverBringBackAPasswordlessAdministrator)
{
    // Both users are inactive, but the table is not empty, so no Admin is created and logging in
    // as Admin fails.
    db().exec("INSERT INTO UserInfo (UserName, LoginName, UserType, IsValid, PassWord) VALUES "
              "('管理员', 'boss', 0, 0, ?), ('张三', 'zhang', 1, 0, '')",
              {PasswordHash::hash("Secret", kFast)});
    EXPECT_EQ(offeredNames(), QStringList{});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM UserInfo").toInt(), 2);
    Session s;
    EXPECT_EQ(LoginService(db(), kFast).login("Admin", "", s), LoginService::Result::WrongPassword);
    EXPECT_FALSE(s.LoggedIn);
}

TEST_F(LoginTest, ChecksPasswordAndHidesInvalidUsers)
{
    db().exec("INSERT INTO DeptInfo (DeptName) VALUES ('仓储部')");
    db().exec("UPDATE CompanyInfo SET ShortName = '澄岚'");
    db().exec("INSERT INTO UserInfo (UserName, LoginName, UserType, IsValid, DeptID, PassWord) VALUES "
              "('张三', 'zhang', 1, 1, 1, ?), ('李四', 'li', 1, 0, 1, ''), ('王五', 'wang', 1, 1, 1, ?)",
              {PasswordHash::hash("Secret", kFast), ScrambleText("old")});
    LoginService login(db(), kFast);
    // Only the active users zhang and wang are offered.
    EXPECT_EQ(offeredNames(), (QStringList{"zhang", "wang"}));

    Session s;
    EXPECT_EQ(login.login("", "x", s), LoginService::Result::NoUserChosen);
    EXPECT_EQ(login.login("zhang", "secret", s), LoginService::Result::WrongPassword);   // case-sensitive
    EXPECT_EQ(login.login("li", "", s), LoginService::Result::WrongPassword);           // invalid user
    EXPECT_FALSE(s.LoggedIn);
    EXPECT_EQ(login.login("zhang", " Secret ", s), LoginService::Result::Ok);
    EXPECT_EQ(s.DeptName, QString("仓储部"));
    EXPECT_EQ(s.CompanyShortName, QString("澄岚"));
    EXPECT_FALSE(s.hasRight(1));

    // A legacy scrambled password is accepted once and replaced by a hash.
    Session w;
    EXPECT_EQ(login.login("wang", "old", w), LoginService::Result::Ok);
    // The legacy password was rehashed with the service's work factor of 1000.
    EXPECT_EQ(PasswordHash::iterationsOf(storedPassword("wang")), kFast);
    EXPECT_EQ(login.login("wang", "old", w), LoginService::Result::Ok);
    // After the rehash, the scrambled text itself no longer works as a password.
    EXPECT_EQ(login.login("wang", ScrambleText("old"), w), LoginService::Result::WrongPassword);
}

TEST_F(LoginTest, WeakerHashIsReplacedAtTheNextGoodLoginOnly)
{
    // Stored with 100 iterations, below the service's 1000.
    db().exec("INSERT INTO UserInfo (UserName, LoginName, UserType, IsValid, PassWord) VALUES ('张三', 'zhang', 1, 1, ?)",
              {PasswordHash::hash("Secret", 100)});
    const QString weak = storedPassword("zhang");
    LoginService login(db(), kFast);
    Session s;
    EXPECT_EQ(login.login("zhang", "wrong", s), LoginService::Result::WrongPassword);
    // A wrong password never rewrites the stored hash.
    EXPECT_EQ(storedPassword("zhang"), weak);
    EXPECT_EQ(login.login("zhang", "Secret", s), LoginService::Result::Ok);
    const QString upgraded = storedPassword("zhang");
    EXPECT_EQ(PasswordHash::iterationsOf(upgraded), kFast);
    EXPECT_TRUE(PasswordHash::verify("Secret", upgraded));
    EXPECT_EQ(login.login("zhang", "Secret", s), LoginService::Result::Ok);
    EXPECT_EQ(storedPassword("zhang"), upgraded);   // strong enough: left alone
    // A stronger stored hash is not weakened either.
    LoginService(db(), kFast * 2).setPassword(s.UserID, "Secret");
    const QString strong = storedPassword("zhang");
    EXPECT_EQ(login.login("zhang", "Secret", s), LoginService::Result::Ok);
    EXPECT_EQ(storedPassword("zhang"), strong);
}

TEST(PasswordHashTest, WorkFactorAndRefusedIterationCounts)
{
    const QString fast = PasswordHash::hash("Secret", kFast);
    EXPECT_EQ(PasswordHash::iterationsOf(fast), kFast);
    EXPECT_TRUE(PasswordHash::verify("Secret", fast));
    EXPECT_FALSE(PasswordHash::verify("secret", fast));
    // The real work factor is not derived here: a second per run would slow the suite.
    EXPECT_EQ(PasswordHash::kIterations, 600000);
    // needsRehash compares against kIterations: 599999 needs a rehash, 600000 does not.
    EXPECT_TRUE(PasswordHash::needsRehash(withIterations(PasswordHash::hash("Secret", kFast), "599999")));
    EXPECT_FALSE(PasswordHash::needsRehash(withIterations(PasswordHash::hash("Secret", kFast), "600000")));
    EXPECT_TRUE(PasswordHash::needsRehash(ScrambleText("old")));
    EXPECT_FALSE(PasswordHash::needsRehash(QString()));   // no password: nothing to hash
    // Hashing an empty password gives an empty string, which matches a user with no password.
    EXPECT_TRUE(PasswordHash::hash(QString()).isEmpty());

    // Counts a crafted row could hold: refused at once, never derived.
    for (const char *count : {"10000001", "2147483647", "99999999999", "0", "-5", "x"})
        EXPECT_FALSE(PasswordHash::verify("Secret", withIterations(fast, count))) << count;
    // Damaged parts are a wrong password, not a crash.
    for (const char *damaged : {"PBKDF2$sha256$1000", "PBKDF2$md5$1000$c2FsdA==$a2V5", "PBKDF2$sha256$1000$$"})
        EXPECT_FALSE(PasswordHash::verify("Secret", damaged)) << damaged;
}

TEST_F(LoginTest, UserOneStaysActive)
{
    // Called first so that the bootstrap makes Admin user 1 before the other users are added.
    LoginService(db(), kFast).loginUsers();   // Admin, user 1
    db().exec("INSERT INTO UserInfo (UserName, LoginName, UserType, IsValid) VALUES "
              "('张三', 'zhang', 1, 1), ('老板', 'boss', 0, 1), ('无类型', 'none', NULL, 1)");
    UserAccounts accounts(db());
    // error is the expected RuleError text ("the system administrator record cannot be deleted"),
    // or null when deactivation must succeed.
    const struct { const char *login; const char *error; } cases[] = {
        {"Admin", "系统管理员记录不能被删除!"},
        {"boss", "系统管理员记录不能被删除!"},
        {"zhang", nullptr},
        {"none", nullptr},
    };
    for (const auto &c : cases) {
        const int id = db().scalar("SELECT UserID FROM UserInfo WHERE LoginName = ?", {QString(c.login)}).toInt();
        try {
            accounts.deactivate(id);
            EXPECT_EQ(c.error, nullptr) << c.login;
        } catch (const RuleError &e) {
            // An error thrown for a case that must succeed is compared against an empty string, so
            // it fails with its message shown.
            EXPECT_EQ(e.message(), QString(c.error ? c.error : "")) << c.login;
        }
    }
    // zhang and none were deactivated, leaving only the two administrators offered.
    EXPECT_EQ(offeredNames(), (QStringList{"Admin", "boss"}));
    EXPECT_THROW(accounts.deactivate(999), RuleError);
    // The rule a user editor calls before saving a row.
    EXPECT_THROW(UserAccounts::checkActive(1, false), RuleError);
    EXPECT_NO_THROW(UserAccounts::checkActive(1, true));
    EXPECT_NO_THROW(UserAccounts::checkActive(2, false));
}
