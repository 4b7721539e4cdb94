/*
 * Tests the system tables through SysParams, Rights, StorageAccess and UpgradeLog, plus NewGuid,
 * on a fresh schema whose rows are inserted by plain SQL.
 */
#include "TestDatabase.h"
#include "access/Rights.h"
#include "access/Session.h"
#include "data/StorageAccess.h"
#include "data/SysParams.h"
#include "data/UpgradeLog.h"

class SystemTablesTest : public DbTest {};

TEST_F(SystemTablesTest, SysParamRules)
{
    SysParams params(db());
    // SetSysParam only updates a name that has been read first: this set adds no row, and neither
    // does the first set of "Quote".
    params.SetSysParam("Never", "5");   // never read: nothing to update
    EXPECT_FALSE(db().scalar("SELECT ParamName FROM SysParam WHERE ParamName = 'Never'").isValid());
    EXPECT_EQ(params.GetSysParam("StockReportSortIndex"), QString());
    params.SetSysParam("StockReportSortIndex", "3");
    EXPECT_EQ(params.GetSysParamInt("StockReportSortIndex", 0), 3);
    EXPECT_EQ(params.GetSysParamInt("Empty", 7), 7);
    params.SetSysParam("Empty", "abc");
    // A stored text that is not a number reads as 0; the default 7 is used only while the name is
    // missing.
    EXPECT_EQ(params.GetSysParamInt("Empty", 7), 0);
    params.SetSysParam("Quote", "it's");
    EXPECT_EQ(params.GetSysParam("Quote"), QString());   // never read before the set
    params.GetSysParam("Quote");
    params.SetSysParam("Quote", "it's");
    EXPECT_EQ(params.GetSysParam("Quote"), QString("it's"));
}

TEST_F(SystemTablesTest, HasRight)
{
    // The assertions rely on these users getting IDs 1, 2 and 3 in insertion order.
    db().exec("INSERT INTO UserInfo (UserName, LoginName, UserType, IsValid) VALUES ('甲', 'a', 0, 1), ('乙', 'b', 1, 1), ('丙', 'c', 1, 1)");
    db().exec("INSERT INTO RoleRight (RoleID, RightID) VALUES (1, 1), (2, 1), (2, 5)");
    db().exec("INSERT INTO UserRole (UserID, RoleID) VALUES (3, 1), (3, 2)");
    Rights rights(db());
    // A user of type 0 has every right, even without roles; a type 1 user has only the union of
    // the rights of the roles that user holds.
    EXPECT_TRUE(rights.HasRight(1, 0, 61));     // unrestricted without roles
    EXPECT_FALSE(rights.HasRight(2, 1, 1));     // restricted without roles
    EXPECT_TRUE(rights.HasRight(3, 1, 1));      // two roles give the same right
    EXPECT_TRUE(rights.HasRight(3, 1, 5));
    EXPECT_FALSE(rights.HasRight(3, 1, 61));
    EXPECT_EQ(rights.rightsOfUser(3), (QSet<int>{1, 5}));
}

TEST_F(SystemTablesTest, AllowedStorages)
{
    // The expectations take these storages as IDs 1–4. LicenseToID is '0' for every user, a comma
    // list, NULL, or the single ID 30.
    db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('全员', '0'), ('三五', '3,5'), ('空', NULL), ('三十', '30')");
    StorageAccess access(db());
    Session s;
    // The list always starts with 0. User 30 sees storage 4 but not 2, and user 3 sees 2 but not
    // 4, so IDs are matched whole. Only user 1 sees the NULL storage 3.
    const struct { int user; const char *expected; } cases[] = {
        {1, "0,1,2,3,4"}, {3, "0,1,2"}, {5, "0,1,2"}, {4, "0,1"}, {30, "0,1,4"},
    };
    for (auto c : cases) {
        s.UserID = c.user;
        EXPECT_EQ(access.GetAllowedStorageIDs(s), QString(c.expected)) << c.user;
    }
    EXPECT_EQ(access.GetFirstStorageID(), 1);
    db().exec("DELETE FROM StorageInfo");
    EXPECT_EQ(access.GetAllowedStorageIDs(s), QString("0"));
    EXPECT_EQ(access.GetFirstStorageID(), 0);
}

TEST_F(SystemTablesTest, UpgradeLogAndGuid)
{
    UpgradeLog log(db());
    EXPECT_FALSE(log.IsUpgradeDone("2011053101"));
    log.MarkUpgradeDone("2011053101", "更新拼音缩写");
    EXPECT_TRUE(log.IsUpgradeDone("2011053101"));
    log.WriteUpdateLog(0, 1, "StockDetail", "12", "GoodsID", "3", "4", "合并商品");
    EXPECT_EQ(db().scalar("SELECT Remark FROM UpdateLog").toString(), QString("合并商品"));
    const QString guid = NewGuid();
    // 38 characters: 32 hex digits, four dashes and the two braces.
    EXPECT_EQ(guid.size(), 38);
    EXPECT_TRUE(guid.startsWith('{') && guid.endsWith('}'));
    EXPECT_NE(guid, NewGuid());
}
