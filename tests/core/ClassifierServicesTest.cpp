/*
 * Checks the reference-data services (units, colours, storages, bins, departments) on a test
 * database with the built-in administrator logged in. Each save validates and trims the name,
 * refusing bad input with a FieldError naming the field. Each remove looks for rows that still
 * refer to the record and refuses with a RuleError naming them. Writes are checked against the
 * session. Further tests cover unit ordering by swapped sort numbers, the department tree's
 * handling of cycles, how a storage's user list feeds StorageAccess, and the per-bin stock query.
 * Raw inserts through db() create states the services themselves would not write.
 */
#include "TestDatabase.h"
#include "access/Session.h"
#include "data/StorageAccess.h"
#include "reference/BinService.h"
#include "reference/ClassifierGuard.h"
#include "reference/ColourService.h"
#include "reference/DepartmentService.h"
#include "reference/StorageService.h"
#include "reference/UnitService.h"
#include <functional>

// The built-in administrator is logged in unless a test says otherwise.
class ClassifierServicesTest : public AdminDbTest
{
protected:

    // Inserts and returns the generated value of the key column, as an int.
    int insert(const QString &sql, const QString &key, const QVariantList &params)
    {
        return int(db().insertReturningId(sql, key, params));
    }

    // Unit ids in the order UnitService::listSql returns them, read from its first column.
    QList<int> unitOrder()
    {
        QList<int> ids;
        QSqlQuery q = db().exec(UnitService::listSql());
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }
};

// Each case: rows that refer to the record, then the delete; the message names what uses it, and
// without the rows the same delete goes through.
TEST_F(ClassifierServicesTest, DeleteGuardsNameWhatUsesTheRecord)
{
    // A case passes when the delete throws exactly the expected message. When expected is empty,
    // the delete must succeed.
    struct Case
    {
        const char *name;
        QStringList refs;                               // statements run before the delete
        std::function<void()> remove;
        QString expected;                               // the refusal
    };
    // Each lambda deletes record 1 of its kind, which the per-case seed below creates.
    auto unit = [this] { UnitService(db(), admin).remove(1); };
    auto colour = [this] { ColourService(db(), admin).remove(1); };
    auto storage = [this] { StorageService(db(), admin).remove(1); };
    auto bin = [this] { BinService(db(), admin).remove(1); };
    auto dept = [this] { DepartmentService(db(), admin).remove(1); };
    const QString unitUsed = QStringLiteral("该商品单位已被商品资料使用，不能删除！");
    const QString storageInUse = QStringLiteral("该仓库正在使用中， 不能被删除！");
    // Stock of 0.5 or −2 blocks a storage, but zero balances do not. Only a valid user blocks a
    // department. Only ShipmentTypeID 3 and StockTypeID 3 treat the counterpart id as a
    // department. A colour must match the whole name.
    const Case cases[] = {
        {"unit as base unit", {"INSERT INTO GoodsInfo (GoodsName, GoodsUnitID) VALUES ('螺丝', 1)"}, unit, unitUsed},
        {"unit as second unit", {"INSERT INTO GoodsInfo (GoodsName, GoodsUnitID, SubUnitID) VALUES ('螺丝', 9, 1)"}, unit, unitUsed},
        {"unit of opening stock", {"INSERT INTO StockInit (GoodsID, UnitID) VALUES (1, 1)"}, unit,
         "该商品单位已被库存初始化使用，不能删除！"},
        {"colour of goods", {"INSERT INTO GoodsInfo (GoodsName, Color) VALUES ('螺丝', '红''色')"}, colour,
         "该颜色已被商品资料使用，不能删除！"},
        {"storage with stock", {"INSERT INTO GoodsStock (GoodsID, StorageID, Amount) VALUES (1, 1, 0.5)"}, storage, storageInUse},
        {"storage with negative stock", {"INSERT INTO GoodsStock (GoodsID, StorageID, Amount) VALUES (1, 1, -2)"}, storage, storageInUse},
        {"storage of bills", {"INSERT INTO StockBill (StockBillCode, StorageID) VALUES ('RK', 1)",
                              "INSERT INTO ShipmentDetail (ShipmentBillID, StorageID) VALUES (1, 1)",
                              "INSERT INTO GoodsStock (GoodsID, StorageID, Amount) VALUES (1, 1, 0)"},
         storage, "该仓库已被入库单、出库单使用，不能删除！"},
        {"storage as transfer target", {"INSERT INTO GoodsMove (MoveCode, SourceStorageID, DestStorageID) VALUES ('DB', 2, 1)"},
         storage, "该仓库已被调拨单使用，不能删除！"},
        {"storage of the ledger", {"INSERT INTO StockHistory (OperTypeID, GoodsID, StorageID, Amount) VALUES (11, 1, 1, 0)"},
         storage, "该仓库已被出入库流水使用，不能删除！"},
        {"storage holding bins", {"INSERT INTO GoodsSectionInfo (GoodsSectionName, StorageID) VALUES ('A1', 1)"}, storage,
         "该仓库已被库位使用，不能删除！"},
        {"bin with movements", {"INSERT INTO GoodsSectionChangeDetail (GoodsID, GoodsSectionID, Amount) VALUES (1, 1, 0)"}, bin,
         "该库位已被库位流水使用，不能删除！"},
        {"bin of a check", {"INSERT INTO GoodsCheckGoodsSection (GUID, GoodsSectionID) VALUES ('{g}', 1)"}, bin,
         "该库位已被盘点单使用，不能删除！"},
        {"department with a sub-department", {"INSERT INTO DeptInfo (DeptName, ParentDeptID) VALUES ('车间', 1)"}, dept,
         "该部门下有子部门，不能被删除！"},
        {"department of an active user", {"INSERT INTO UserInfo (UserName, IsValid, DeptID) VALUES ('甲', 1, 1)"}, dept,
         "该部门已被员工资料使用，不能删除！"},
        {"department as requisitioner", {"INSERT INTO ShipmentBill (ShipmentBillCode, ShipmentTypeID, CustomerID) VALUES ('CK', 3, 1)"},
         dept, "该部门已被出库单使用，不能删除！"},
        {"department as producer", {"INSERT INTO StockBill (StockBillCode, StockTypeID, ProviderID) VALUES ('RK', 3, 1)"}, dept,
         "该部门已被入库单使用，不能删除！"},
        // Rows that look alike but do not refer to the record.
        {"storage with zero balances only", {"INSERT INTO GoodsStock (GoodsID, StorageID, Amount) VALUES (1, 1, 0)"}, storage, {}},
        {"department of a deleted user", {"INSERT INTO UserInfo (UserName, IsValid, DeptID) VALUES ('甲', 0, 1)"}, dept, {}},
        {"customer with the department's number", {"INSERT INTO ShipmentBill (ShipmentBillCode, ShipmentTypeID, CustomerID) VALUES ('CK', 2, 1)"},
         dept, {}},
        {"goods of another colour", {"INSERT INTO GoodsInfo (GoodsName, Color) VALUES ('螺丝', '红')"}, colour, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh database per case keeps one case's rows out of the next, so the seeded ids are 1
        // again.
        m_test = std::make_unique<TestDatabase>();
        db().exec("INSERT INTO GoodsUnit (GoodsUnitName, SortNum) VALUES ('个', 1)");
        // The doubled quote is SQL escaping, so the colour's name contains an apostrophe.
        db().exec("INSERT INTO ColorInfo (ColorName) VALUES ('红''色')");
        db().exec("INSERT INTO StorageInfo (StorageName) VALUES ('总仓')");
        // The bin belongs to storage 2, which is never created. Storage 1 thus holds no bin unless
        // a case adds one.
        db().exec("INSERT INTO GoodsSectionInfo (GoodsSectionName, StorageID) VALUES ('A0', 2)");
        db().exec("INSERT INTO DeptInfo (DeptName, ParentDeptID) VALUES ('生产部', 0)");
        // Row total over all five classifier tables. A successful delete lowers it by exactly one.
        const auto count = [this] {
            return db().scalar("SELECT (SELECT COUNT(*) FROM GoodsUnit) + (SELECT COUNT(*) FROM ColorInfo) + "
                               "(SELECT COUNT(*) FROM StorageInfo) + (SELECT COUNT(*) FROM GoodsSectionInfo) + "
                               "(SELECT COUNT(*) FROM DeptInfo)").toInt();
        };
        for (const QString &sql : c.refs)
            db().exec(sql);
        const int before = count();
        // An allowed delete removes only the one record.
        if (c.expected.isEmpty()) {
            EXPECT_NO_THROW(c.remove());
            EXPECT_EQ(count(), before - 1);
            continue;
        }
        // A refused delete must throw RuleError with the exact message and remove nothing.
        try {
            c.remove();
            ADD_FAILURE() << "not refused";
        } catch (const RuleError &e) {
            EXPECT_EQ(e.message(), c.expected);
        }
        EXPECT_EQ(count(), before);
    }
}

TEST_F(ClassifierServicesTest, ZeroBalancesGoWithTheirStorage)
{
    StorageService storages(db(), admin);
    // Saving with id 0 creates the storage and returns its new id.
    const int id = storages.save({0, "空仓", "K", {}, {}});
    db().exec("INSERT INTO GoodsStock (GoodsID, StorageID, Amount) VALUES (1, ?, 0)", {id});
    // The zero-balance stock row does not block the delete and is deleted along with the storage.
    storages.remove(id);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsStock").toInt(), 0);
}

TEST_F(ClassifierServicesTest, BlankNamesAreRefusedEverywhere)
{
    // Storage 1 exists, so the bin cases with storage 1 fail only on their name. Storage 0 and 99
    // are refused as unknown.
    db().exec("INSERT INTO StorageInfo (StorageName) VALUES ('总仓')");
    const struct
    {
        std::function<void()> save;
        const char *field;
        QString message;
    } cases[] = {
        {[&] { UnitService(db(), admin).save({0, "  ", {}}); }, "GoodsUnitName", "商品单位名称不能为空,请输入!"},
        {[&] { ColourService(db(), admin).save(0, "\t "); }, "ColorName", "颜色名称不能为空,请输入!"},
        {[&] { StorageService(db(), admin).save({0, " ", {}, {}, {}}); }, "StorageName", "请输入库房名称!"},
        {[&] { BinService(db(), admin).save({0, "   ", {}, 1}); }, "GoodsSectionName", "请输入库位名称"},
        {[&] { BinService(db(), admin).save({0, "A1", {}, 0}); }, "StorageID", "请选择所在仓库！ "},
        {[&] { BinService(db(), admin).save({0, "A1", {}, 99}); }, "StorageID", "请选择所在仓库！ "},
        {[&] { DepartmentService(db(), admin).save({0, "  ", {}, {}, 0}); }, "DeptName", "请输入部门名称!"},
        {[&] { UnitService(db(), admin).save({0, QString(51, 'x'), {}}); }, "GoodsUnitName", "名称不能超过50个字符！"},
    };
    for (const auto &c : cases) {
        try {
            // Each save must throw FieldError with the field to focus and the exact message.
            c.save();
            ADD_FAILURE() << c.field << " accepted";
        } catch (const FieldError &e) {
            EXPECT_EQ(e.field(), QString(c.field));
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // No refused save wrote a row. StorageInfo is left out because it holds the seeded row.
    EXPECT_EQ(db().scalar("SELECT (SELECT COUNT(*) FROM GoodsUnit) + (SELECT COUNT(*) FROM ColorInfo) + "
                          "(SELECT COUNT(*) FROM GoodsSectionInfo) + (SELECT COUNT(*) FROM DeptInfo)").toInt(), 0);
    // Names are stored trimmed; a quote is just a character.
    const int id = BinService(db(), admin).save({0, "  O'Neil 架  ", "备注", 1});
    EXPECT_EQ(BinService(db(), admin).load(id).name, QString("O'Neil 架"));
}

TEST_F(ClassifierServicesTest, WritesNeedTheRight)
{
    // A logged-in clerk with the single right 19 may save a unit, but storage and department saves
    // and a bin delete are refused.
    Session clerk;
    clerk.LoggedIn = true;
    clerk.UserID = 7;
    clerk.UserType = 1;
    clerk.Rights = {19};
    EXPECT_NO_THROW(UnitService(db(), clerk).save({0, "箱", {}}));
    EXPECT_THROW(StorageService(db(), clerk).save({0, "总仓", {}, {}, {}}), RuleError);
    EXPECT_THROW(DepartmentService(db(), clerk).save({0, "生产部", {}, {}, 0}), RuleError);
    EXPECT_THROW(BinService(db(), clerk).remove(1), RuleError);
    // Colours belong to user 1 alone, even an unrestricted second administrator may not.
    Session second = admin;
    second.UserID = 2;
    try {
        ColourService(db(), second).save(0, "红");
        ADD_FAILURE();
    } catch (const RuleError &e) {
        EXPECT_EQ(e.message(), QString("只有系统管理员可以使用“商品颜色维护”！"));
    }
    // Logged out with no rights, even the unit save is refused.
    clerk.LoggedIn = false;
    clerk.Rights = {};
    EXPECT_THROW(UnitService(db(), clerk).save({0, "包", {}}), RuleError);
}

TEST_F(ClassifierServicesTest, UnitsSortLastAndMoveBySwapping)
{
    UnitService units(db(), admin);
    const int a = units.save({0, "个", {}});
    const int b = units.save({0, "箱", {}});
    const int c = units.save({0, "包", "小包"});
    EXPECT_EQ(unitOrder(), (QList<int>{a, b, c}));
    // A new unit takes its own id as SortNum, so it sorts last.
    EXPECT_EQ(db().scalar("SELECT SortNum FROM GoodsUnit WHERE GoodsUnitID = ?", {c}).toInt(), c);
    // Moving the first unit up or the last one down returns false and changes nothing.
    EXPECT_FALSE(units.move(a, -1));
    EXPECT_FALSE(units.move(c, 1));
    EXPECT_EQ(unitOrder(), (QList<int>{a, b, c}));
    // A move swaps sort numbers with the neighbour: c and b change places.
    EXPECT_TRUE(units.move(c, -1));
    EXPECT_EQ(unitOrder(), (QList<int>{a, c, b}));
    EXPECT_TRUE(units.move(a, 1));
    EXPECT_EQ(unitOrder(), (QList<int>{c, a, b}));
    // Editing keeps the place.
    units.save({a, "只", {}});
    EXPECT_EQ(unitOrder(), (QList<int>{c, a, b}));
    // Rows written without a sort number by other tools still move.
    db().exec("UPDATE GoodsUnit SET SortNum = NULL");
    EXPECT_EQ(unitOrder(), (QList<int>{a, b, c}));
    EXPECT_TRUE(units.move(c, -1));
    EXPECT_EQ(unitOrder(), (QList<int>{a, c, b}));
    EXPECT_TRUE(units.move(a, 1));
    EXPECT_EQ(unitOrder(), (QList<int>{c, a, b}));
}

TEST_F(ClassifierServicesTest, DepartmentTreeHasNoCycles)
{
    DepartmentService depts(db(), admin);
    const int top = depts.save({0, "总部", "01", {}, 0});
    const int plant = depts.save({0, "工厂", "02", {}, top});
    const int shop = depts.save({0, "车间", "03", {}, plant});
    const int sales = depts.save({0, "销售部", "04", {}, 0});
    // A row with a NULL parent, as another tool might write.
    db().exec("INSERT INTO DeptInfo (DeptName, ParentDeptID) VALUES ('无上级', NULL)");

    QList<QPair<QString, int>> shown;
    for (const DepartmentNode &n : depts.tree())
        shown.append({n.record.name, n.depth});
    // Depth-first: each department follows its parent with depth one more. The NULL-parent row is
    // listed at the top level.
    EXPECT_EQ(shown, (QList<QPair<QString, int>>{{"总部", 0}, {"工厂", 1}, {"车间", 2}, {"销售部", 0}, {"无上级", 0}}));
    // After tree() has run, no NULL parent is left in the table.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DeptInfo WHERE ParentDeptID IS NULL").toInt(), 0);

    // Below itself or one of its own sub-departments is refused; elsewhere is fine.
    for (int parent : {top, plant, shop}) {
        try {
            depts.save({top, "总部", "01", {}, parent});
            ADD_FAILURE() << parent;
        } catch (const FieldError &e) {
            EXPECT_EQ(e.field(), QString("ParentDeptID"));
        }
    }
    // A parent that does not exist is refused as a FieldError.
    EXPECT_THROW(depts.save({0, "新部门", {}, {}, 999}), FieldError);
    // Moves plant, together with its child shop, under sales. subtree() returns the root first,
    // then its descendants.
    depts.save({plant, "工厂", "02", {}, sales});
    EXPECT_EQ(depts.load(plant).parentId, sales);
    EXPECT_EQ(depts.subtree(sales), (QList<int>{sales, plant, shop}));

    // A circle written by another tool: every department still shows once.
    db().exec("UPDATE DeptInfo SET ParentDeptID = ? WHERE DeptID = ?", {shop, sales});
    QList<int> ids;
    for (const DepartmentNode &n : depts.tree())
        ids << n.record.id;
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids.size(), 5);
    EXPECT_EQ(QSet<int>(ids.begin(), ids.end()).size(), 5);

    // Deleting the sub-department first lets the parent go.
    db().exec("UPDATE DeptInfo SET ParentDeptID = 0 WHERE DeptID = ?", {sales});
    // plant still has shop below it, so it cannot be deleted yet.
    EXPECT_THROW(depts.remove(plant), RuleError);
    depts.remove(shop);
    depts.remove(plant);
    EXPECT_FALSE(db().scalar("SELECT DeptID FROM DeptInfo WHERE DeptID = ?", {plant}).isValid());
}

TEST_F(ClassifierServicesTest, StorageUsersFeedAllowedStorages)
{
    // The expected names show that users 2 and 4 are 张三 and 王五.
    const QStringList names{"管理员", "张三", "李四", "王五"};
    for (const QString &name : names)
        insert("INSERT INTO UserInfo (UserName, IsValid, UserType) VALUES (?, 1, 1)", "UserID", {name});
    StorageService storages(db(), admin);
    // {0} grants every user, stored as "0" with the name 所有人. An empty list grants nobody.
    const int open = storages.save({0, "公共仓", {}, {}, {0}});
    const int some = storages.save({0, "成品仓", {}, {}, {2, 4}});
    const int none = storages.save({0, "新仓", {}, {}, {}});
    EXPECT_EQ(textValue(db().scalar("SELECT LicenseToName FROM StorageInfo WHERE StorageID = ?", {some})), QString("张三,王五"));
    EXPECT_EQ(textValue(db().scalar("SELECT LicenseToID FROM StorageInfo WHERE StorageID = ?", {open})), QString("0"));
    EXPECT_EQ(textValue(db().scalar("SELECT LicenseToName FROM StorageInfo WHERE StorageID = ?", {open})), QString("所有人"));

    StorageAccess access(db());
    Session s;
    const auto allowed = [&](int user) {
        s.UserID = user;
        return access.GetAllowedStorageIDs(s);
    };
    // Each list starts with 0. User 1 gets every storage, including the one granted to nobody.
    EXPECT_EQ(allowed(1), QString("0,%1,%2,%3").arg(open).arg(some).arg(none));
    EXPECT_EQ(allowed(2), QString("0,%1,%2").arg(open).arg(some));
    EXPECT_EQ(allowed(3), QString("0,%1").arg(open));
    // Taking a user off the list takes the storage away from him.
    storages.save({some, "成品仓", {}, {}, {4}});
    EXPECT_EQ(allowed(2), QString("0,%1").arg(open));
    EXPECT_EQ(allowed(4), QString("0,%1,%2").arg(open).arg(some));
    // Emptying the open storage's list leaves user 3 with only "0".
    storages.save({open, "公共仓", {}, {}, {}});
    EXPECT_EQ(allowed(3), QString("0"));
    // Spaces are trimmed, and non-numbers, negatives and repeats are dropped, keeping first-seen
    // order.
    EXPECT_EQ(StorageService::parseIds(" 3, x,5,3,-1"), (QList<int>{3, 5}));
    // Ids of no user are dropped, so the two lists always match.
    storages.save({none, "新仓", {}, {}, {99, 3, 3}});
    EXPECT_EQ(storages.load(none).licenseTo, QList<int>{3});
    EXPECT_EQ(textValue(db().scalar("SELECT LicenseToName FROM StorageInfo WHERE StorageID = ?", {none})), QString("李四"));
}

TEST_F(ClassifierServicesTest, BinStockSumsMovementsPerBinAndGoods)
{
    db().exec("INSERT INTO StorageInfo (StorageName) VALUES ('总仓')");
    db().exec("INSERT INTO GoodsSectionInfo (GoodsSectionName, StorageID) VALUES ('A''1', 1), ('B2', 1)");
    db().exec("INSERT INTO GoodsInfo (GoodsName, GoodCode, IsValid) VALUES ('螺丝''钉', 'G1', 1), ('纸箱', 'G2', 0)");
    // Goods 9 and bin 7 do not exist. Goods 2 is marked invalid yet is still listed.
    const struct { int goods, bin; double amount; } moves[] = {
        {1, 1, 5}, {1, 1, -2}, {1, 2, 1}, {1, 2, -1}, {2, 2, 0.3}, {9, 7, 4},
    };
    for (auto m : moves)
        db().exec("INSERT INTO GoodsSectionChangeDetail (GoodsID, GoodsSectionID, StorageID, Amount) VALUES (?, ?, 1, ?)",
                  {m.goods, m.bin, m.amount});
    // Formats each row as goods/bin with its in, out and rest, ordered by bin and then goods.
    const auto rows = [&](const BinStockFilter &filter) {
        const BoundSql stmt = BinService::stockQuery(filter);
        QSqlQuery q = db().exec(stmt.sql + " ORDER BY C.GoodsSectionID, C.GoodsID", stmt.params);
        QStringList result;
        while (q.next())
            result << QString("%1/%2 %3 %4 %5").arg(textValue(q.value("GoodsName")), textValue(q.value("GoodsSectionName")))
                          .arg(q.value("StockIn").toDouble()).arg(q.value("StockOut").toDouble()).arg(q.value("Rest").toDouble());
        return result;
    };
    // A movement whose goods and bin are gone keeps its row with empty names.
    EXPECT_EQ(rows({}), (QStringList{"螺丝'钉/A'1 5 2 3", "螺丝'钉/B2 1 1 0", "纸箱/B2 0.3 0 0.3", "/ 4 0 4"}));
    // A false third member leaves out the row whose rest is 0.
    EXPECT_EQ(rows({{}, {}, false}), (QStringList{"螺丝'钉/A'1 5 2 3", "纸箱/B2 0.3 0 0.3", "/ 4 0 4"}));
    // Goods filter "丝'" matches part of the name, and the apostrophe is matched as a plain
    // character.
    EXPECT_EQ(rows({"丝'", {}, true}), (QStringList{"螺丝'钉/A'1 5 2 3", "螺丝'钉/B2 1 1 0"}));
    // The bin filter is trimmed before it matches.
    EXPECT_EQ(rows({{}, " A'1 ", true}), (QStringList{"螺丝'钉/A'1 5 2 3"}));
    // "%" is matched as a plain character, so nothing matches.
    EXPECT_EQ(rows({"%", {}, true}), QStringList{});
}
