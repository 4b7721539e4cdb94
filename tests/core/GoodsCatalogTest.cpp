/*
 * Tests the goods reference data: the tree of goods types, the catalogue's quick search, retiring,
 * listing by type, totals, moving and flags, search criteria with price bands, and saving goods
 * under duplicate rules, settings and validation. idsOf wraps any list statement in an outer
 * SELECT of GoodsID, so each test compares goods ids in the statement's own order. GoodsTypesTest
 * and GoodsItemsTest run on DbTest. GoodsCatalogTest runs on StockDbTest, which provides the fx
 * helper and the ledger.
 */
#include "StockFixture.h"
#include "data/Ini.h"
#include "data/Schema.h"
#include "reference/GoodsCatalog.h"
#include "reference/GoodsItems.h"
#include "reference/GoodsSearch.h"
#include "reference/GoodsSettings.h"
#include "reference/GoodsTypes.h"
#include <QTemporaryDir>

namespace {
// The GoodsIDs a list statement returns, in its order.
QList<int> idsOf(Database &db, const BoundSql &stmt)
{
    // The wrapped statement must return a GoodsID column; its parameters bind unchanged because
    // the outer text adds no placeholder.
    QSqlQuery q = db.exec(QStringLiteral("SELECT GoodsID FROM (") + stmt.sql + QStringLiteral(") q"), stmt.params);
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}
}

class GoodsTypesTest : public DbTest {};

TEST_F(GoodsTypesTest, CatalogueStartCreatesFirstTypeUnitsAndValidFlags)
{
    // The goods is inserted without IsValid; the final check shows that preparing the catalogue
    // sets it to 1.
    db().exec("INSERT INTO GoodsInfo (GoodsName) VALUES ('无标记')");
    GoodsTypes types(db());
    types.prepareCatalogue();
    types.prepareCatalogue();   // a second opening adds nothing
    // Two preparations still leave exactly one type.
    ASSERT_EQ(types.all().size(), 1);
    EXPECT_EQ(types.all().first().name, QStringLiteral("新类别"));
    EXPECT_EQ(types.all().first().parentId, 0);
    QSqlQuery q = db().exec("SELECT GoodsUnitName FROM GoodsUnit ORDER BY SortNum");
    QStringList units;
    while (q.next())
        units << q.value(0).toString();
    EXPECT_EQ(units, QStringList({"支", "包", "个", "件", "套"}));
    EXPECT_EQ(db().scalar("SELECT IsValid FROM GoodsInfo").toInt(), 1);
}

TEST_F(GoodsTypesTest, TreeCommandsAndTheirGuards)
{
    GoodsTypes types(db());
    // addSibling(0) creates a top-level type.
    const int top = types.addSibling(0);
    const int child = types.addChild(top);
    const int grandChild = types.addChild(child);
    const int sibling = types.addSibling(child);
    // The subtree lists the type itself first, and here both children come before the grandchild.
    EXPECT_EQ(types.subtree(top), QList<int>({top, child, sibling, grandChild}));

    // Blanks around the name are trimmed, and a name of blanks is refused.
    types.rename(child, QStringLiteral(" 螺钉 "));
    EXPECT_EQ(types.name(child), QStringLiteral("螺钉"));
    EXPECT_THROW(types.rename(child, "  "), RuleError);

    // A type with sub-types, or with valid goods, stays; retired goods do not hold it.
    try {
        // child still has grandChild beneath it.
        types.remove(child);
        FAIL();
    } catch (const RuleError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("该类别下有下级分类，不能删除！"));
    }
    // sibling gets a valid goods and grandChild a retired one, so only sibling is held.
    db().exec("INSERT INTO GoodsInfo (GoodsName, GoodsTypeID, IsValid) VALUES ('在用', ?, 1), ('停用', ?, 0)",
              {sibling, grandChild});
    try {
        types.remove(sibling);
        FAIL();
    } catch (const RuleError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("该类别不为空，不能删除！"));
    }
    // grandChild's only goods is retired, so the removal succeeds and name() then returns empty
    // for the removed id.
    types.remove(grandChild);
    EXPECT_TRUE(types.name(grandChild).isEmpty());

    // 上移一级 moves under the grandparent; a top-level type stays.
    const int deep = types.addChild(child);
    // deep sits under child, which is under top: the first move puts it under top, the second
    // makes it top-level, and the third reports no move.
    EXPECT_TRUE(types.moveUp(deep));
    EXPECT_EQ(db().scalar("SELECT ParentGoodsTypeID FROM GoodsType WHERE GoodsTypeID = ?", {deep}).toInt(), top);
    EXPECT_TRUE(types.moveUp(deep));
    EXPECT_EQ(db().scalar("SELECT ParentGoodsTypeID FROM GoodsType WHERE GoodsTypeID = ?", {deep}).toInt(), 0);
    EXPECT_FALSE(types.moveUp(deep));
}

class GoodsCatalogTest : public StockDbTest {};

TEST_F(GoodsCatalogTest, QuickSearchNeedsEveryWordInNameCodePinyinOrBarCode)
{
    const struct { const char *name, *code, *barCode; } goods[] = {
        {"红色螺丝钉", "LS-01", "690001"}, {"蓝色螺丝钉", "LS-02", ""}, {"红色纸箱", "ZX-01", ""},
        {"百分之50%", "P_1", ""}, {"单引号'件", "Q-1", ""},
    };
    for (const auto &g : goods) {
        // Goods are saved through GoodsItems so that the pinyin column is filled, which the
        // initials cases rely on; ids 1 to 5 follow this order.
        GoodsRecord r = GoodsItems(db()).newRecord(1);
        r.set("GoodsName", QString::fromUtf8(g.name));
        r.set("GoodCode", QString::fromUtf8(g.code));
        r.set("BarCode", QString::fromUtf8(g.barCode));
        GoodsItems(db()).save(r, GoodsSettings{}, fx->session);
    }
    // The retired goods is missing from every expected list, the empty key included.
    db().exec("INSERT INTO GoodsInfo (GoodsName, IsValid) VALUES ('红色停用', 0)");
    // An empty key lists every valid goods; a key whose words match no single goods gives nothing.
    const struct { const char *key; QList<int> ids; } cases[] = {
        {"红色 螺丝", {1}},           // both words
        {"  螺丝   ls-0 ", {1, 2}},    // extra blanks, code case-blind
        {"hslsd", {1}},               // pinyin initials of 红色螺丝钉
        {"HS ZX", {3}},               // initials and code
        {"6900", {1}},                // bar code
        {"50%", {4}}, {"%", {4}}, {"P_", {4}}, {"_", {4}},   // wildcards are plain characters
        {"'", {5}},
        {"红色 纸箱 螺丝", {}},
        {"", {1, 2, 3, 4, 5}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(idsOf(db(), GoodsCatalog(db()).quickSearch(QString::fromUtf8(c.key))), c.ids) << c.key;
}

TEST_F(GoodsCatalogTest, RetireRefusesGoodsWithStockAnywhereAndKeepsDocuments)
{
    const int busy = fx->goods("有库存");
    const int empty = fx->goods("已出清");
    const int unused = fx->goods("未用");
    ledger->PostStockIn(fx->stockIn(1, {{busy, 1, 5, 2}, {empty, 2, 3, 1}}));
    ledger->PostStockOut(fx->stockOut(2, {{empty, 2, 3, 1}}));
    fx->setBalance(unused, 1, 1e-12);   // a floating-point residue is no stock

    // The refusal list holds one message, the one for busy; empty and unused are retired.
    const GoodsRetireResult result = GoodsCatalog(db()).retire({busy, empty, unused}, fx->session);
    EXPECT_EQ(result.retired, QList<int>({empty, unused}));
    EXPECT_EQ(result.refusals, QStringList({"商品有库存正在使用中，不能被删除;"}));
    EXPECT_EQ(db().scalar("SELECT IsValid FROM GoodsInfo WHERE GoodsID = ?", {busy}).toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT IsValid FROM GoodsInfo WHERE GoodsID = ?", {empty}).toInt(), 0);
    // Retiring keeps the goods' stock detail row.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockDetail WHERE GoodsID = ?", {empty}).toInt(), 1);
    // An empty quick search lists only busy, so both retired goods are gone from the list.
    EXPECT_EQ(idsOf(db(), GoodsCatalog(db()).quickSearch({})), QList<int>({busy}));
}

TEST_F(GoodsCatalogTest, ListByTypeMoveAndFlags)
{
    GoodsTypes types(db());
    const int top = types.addSibling(0);
    const int sub = types.addChild(top);
    db().exec("INSERT INTO GoodsInfo (GoodsName, GoodsTypeID, IsValid) VALUES ('甲', ?, 1), ('乙', ?, 1), ('丙', ?, 1)",
              {top, sub, sub});
    // byType lists goods of that type only, not of its sub-types.
    EXPECT_EQ(idsOf(db(), GoodsCatalog::byType(top)), QList<int>({1}));   // that type only
    // Each goods gets lower 2 and top 10, and sub holds two goods, so the totals are 4 and 20.
    db().exec("UPDATE GoodsInfo SET LowerStorage = 2, TopStorage = 10");
    const GoodsCatalog::Totals totals = GoodsCatalog(db()).totals(GoodsCatalog::typeCondition(sub));
    EXPECT_EQ(totals.count, 2);
    EXPECT_DOUBLE_EQ(totals.lowerStorage, 4);
    EXPECT_DOUBLE_EQ(totals.topStorage, 20);
    GoodsCatalog catalog(db());
    Session session;
    session.LoggedIn = true;
    catalog.moveToType({2, 3}, top, session);   // 父节点(…) stands for the type itself
    EXPECT_EQ(idsOf(db(), GoodsCatalog::byType(top)), QList<int>({1, 2, 3}));
    // Type 999 does not exist.
    EXPECT_THROW(catalog.moveToType({1}, 999, session), RuleError);

    // Goods 1 and 2 are flagged red, then 2 is cleared, which leaves one row.
    catalog.setFlag({1, 2}, "clRed", session);
    catalog.clearFlag({2}, session);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsInfo WHERE Flag = 1 AND FlagColor = 'clRed'").toInt(), 1);

    EXPECT_EQ(GoodsCatalog::flagColors().size(), 16);
    EXPECT_EQ(GoodsCatalog::flagColor("clNavy"), QColor(0, 0, 128));
    EXPECT_EQ(GoodsCatalog::flagColor("255"), QColor(255, 0, 0));        // a colour number, red in the low byte
    // In this hex form blue is the third byte from the low end, giving (0, 0, 255).
    EXPECT_EQ(GoodsCatalog::flagColor("$00FF0000"), QColor(0, 0, 255));
    EXPECT_EQ(GoodsCatalog::flagColor("不是颜色"), QColor(0, 255, 255));  // aqua
}

TEST_F(GoodsCatalogTest, SearchConditionsBindEveryTextAndCoverTheTypeSubtree)
{
    GoodsTypes types(db());
    const int top = types.addSibling(0);
    const int sub = types.addChild(top);
    const int other = types.addSibling(0);
    // The % in 'A%1' and the _ in '10_mm' let the code and spec cases show that wildcards match
    // only themselves; 'A21' and '10mm' would match if they were treated as patterns.
    db().exec("INSERT INTO GoodsInfo (GoodsName, GoodCode, Spec, Model, ProducingArea, Color, UnitPrice, CustomField7, "
              "GoodsTypeID, IsValid) VALUES "
              "('O''Brien 扳手', 'A%1', '10_mm', 'X', '上海', '多色', 999.99, '', ?, 1), "
              "('扳手', 'A21', '10mm', 'Y', '北京', '白', 1000, '批次7', ?, 1), "
              "('钳子', 'B', '', '', '', '', 250000, '', ?, 1)",
              {top, sub, other});
    // find passes the criteria through GoodsSearch::condition and GoodsCatalog::listSql, then
    // reads the ids.
    const auto find = [&](const GoodsSearchCriteria &c) { return idsOf(db(), GoodsCatalog::listSql(GoodsSearch::condition(db(), c))); };
    GoodsSearchCriteria c;
    EXPECT_TRUE(c.isEmpty());
    EXPECT_TRUE(GoodsSearch::condition(db(), c).isEmpty());
    // Unlike byType, the type criterion covers the whole subtree: goods 1 under top and goods 2
    // under sub, but not goods 3.
    c.goodsTypeId = top;
    EXPECT_EQ(find(c), QList<int>({1, 2}));
    // The name criterion is added to the type criterion, and the apostrophe matches literally.
    c.goodsName = "O'Brien";
    EXPECT_EQ(find(c), QList<int>({1}));
    c = {};
    c.goodCode = "A%";
    EXPECT_EQ(find(c), QList<int>({1}));
    c.goodCode.clear();
    c.spec = "0_";
    EXPECT_EQ(find(c), QList<int>({1}));
    c = {};
    c.producingArea = "北";
    c.color = "白";
    // Producing area and colour match by containment, and model "y" matches 'Y', so the model
    // match ignores case.
    c.model = "y";
    EXPECT_EQ(find(c), QList<int>({2}));
    c = {};
    // The custom text is trimmed and found within CustomField7's '批次7'.
    c.customText = " 批次 ";
    EXPECT_EQ(find(c), QList<int>({2}));

    // Entry 0 is empty, meaning no band; priceBand is an index into this list.
    const QStringList bands = GoodsSearch::priceBands();
    ASSERT_EQ(bands.size(), 11);
    EXPECT_EQ(bands.at(0), QString());
    c = {};
    c.priceBand = int(bands.indexOf(QStringLiteral("1000以下")));
    // 999.99 falls below 1000, 250000 falls in its band, and no goods costs more than 10000000.
    EXPECT_EQ(find(c), QList<int>({1}));
    c.priceBand = int(bands.indexOf(QStringLiteral("1000－5000")));
    EXPECT_EQ(find(c), QList<int>({2}));   // the lower bound belongs to the band
    c.priceBand = int(bands.indexOf(QStringLiteral("200000－500000")));
    EXPECT_EQ(find(c), QList<int>({3}));
    c.priceBand = int(bands.indexOf(QStringLiteral("10000000以上")));
    EXPECT_EQ(find(c), QList<int>());

    // No criterion text reaches the statement itself.
    c = {};
    // The criterion is bound as a parameter, so its text stays a value and matches no goods.
    c.goodsName = "x' OR 1=1 --";
    const BoundSql stmt = GoodsSearch::condition(db(), c);
    EXPECT_FALSE(stmt.sql.contains("OR 1=1"));
    EXPECT_EQ(find(c), QList<int>());
}

class GoodsItemsTest : public DbTest
{
protected:
    // A non-zero goodsId reloads that goods, otherwise a new record of type 1 is made; the four
    // fields set here are the ones the duplicate rules compare.
    int save(const QString &name, const QString &code, const QString &spec, const QString &model,
             const GoodsSettings &rules = {}, int goodsId = 0)
    {
        GoodsRecord r = goodsId ? GoodsItems(db()).load(goodsId) : GoodsItems(db()).newRecord(1);
        r.set("GoodsName", name);
        r.set("GoodCode", code);
        r.set("Spec", spec);
        r.set("Model", model);
        return GoodsItems(db()).save(r, rules, session);
    }
    Session session = [] {
        Session s;
        s.LoggedIn = true;
        return s;
    }();
    // Only RuleError is caught; an empty result means the save was accepted.
    static QString failure(const std::function<void()> &work)
    {
        try {
            work();
        } catch (const RuleError &e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(GoodsItemsTest, DuplicateRulesFollowTheSettings)
{
    const QString duplicate = QStringLiteral("该商品已经存在，不能重复录入!");
    const int first = save("螺丝", "A1", "M3", "X");
    // Default rules: name, code, specification and model together.
    EXPECT_EQ(failure([&] { save("螺丝", "A1", "M3", "X"); }), duplicate);
    EXPECT_GT(save("螺丝", "A1", "M3", "Y"), first);    // only the model differs
    // Saving a goods again is not a duplicate of itself.
    EXPECT_EQ(save("螺丝", "A1", "M3", "X", {}, first), first);

    // Spec and model are ignored, so the same name and code A1 is a duplicate, while code A2 is
    // not.
    GoodsSettings nameAndCode;
    nameAndCode.specRepeat = nameAndCode.modelRepeat = false;
    EXPECT_EQ(failure([&] { save("螺丝", "A1", "M4", "Z", nameAndCode); }), duplicate);
    EXPECT_TRUE(failure([&] { save("螺丝", "A2", "M4", "Z", nameAndCode); }).isEmpty());

    GoodsSettings off;
    // notAllowRepeat false turns the duplicate check off entirely.
    off.notAllowRepeat = false;
    EXPECT_TRUE(failure([&] { save("螺丝", "A1", "M3", "X", off); }).isEmpty());

    // An empty code and a NULL code are the same; a retired goods is no duplicate.
    db().exec("INSERT INTO GoodsInfo (GoodsName, IsValid) VALUES ('垫片', 1), ('旧件', 0)");
    // The inserted 垫片 row has NULL code, spec and model, and saving with empty strings still
    // matches it.
    EXPECT_EQ(failure([&] { save("垫片", "", "", ""); }), duplicate);
    EXPECT_TRUE(failure([&] { save("旧件", "", "", ""); }).isEmpty());
}

TEST_F(GoodsItemsTest, SettingsReadDefaultsAndWriteAllKeys)
{
    // The ini file does not exist yet, so reading it gives the defaults, all true.
    QTemporaryDir dir;
    const Ini ini(dir.filePath("Tessary.ini"));
    const GoodsSettings defaults = GoodsSettings::read(ini);
    EXPECT_TRUE(defaults.notAllowRepeat && defaults.codeRepeat && defaults.specRepeat && defaults.modelRepeat);
    GoodsSettings s;
    s.specRepeat = false;
    s.modelRepeat = false;
    s.write(ini);
    const GoodsSettings back = GoodsSettings::read(ini);
    EXPECT_FALSE(back.specRepeat || back.modelRepeat);
    EXPECT_TRUE(back.notAllowRepeat && back.codeRepeat);
    // Writing also stores the GoodsNameRepeat key as "1".
    EXPECT_EQ(ini.ReadIni("Goods", "GoodsNameRepeat"), QStringLiteral("1"));
}

TEST_F(GoodsItemsTest, SaveChecksFieldsAndRewritesPinyin)
{
    EXPECT_EQ(failure([&] { save("  ", "", "", ""); }), QStringLiteral("商品名称不能为空,请输入!"));
    GoodsItems items(db());
    // The type given to newRecord is stored, as the later GoodsTypeID check shows.
    GoodsRecord r = items.newRecord(4);
    r.set("GoodsName", "中国螺丝");
    r.set("HasSubUnit", 1);
    // A sub-unit switched on without a sub-unit id is reported against SubUnitID first.
    EXPECT_EQ(items.validate(r, {}).first().field, QStringLiteral("SubUnitID"));
    r.set("SubUnitID", 2);
    r.set("SubUnitRate", 12.0);
    // One character over the 50-character limit of a custom field.
    r.set("CustomField3", QString(51, QLatin1Char('x')));
    EXPECT_EQ(items.validate(r, {}).first().message, QStringLiteral("自定义字段3不能超过50个字符!"));
    r.set("CustomField3", "批号");
    const int id = items.save(r, {}, session);
    // PY is rewritten from the name on save, here as upper-case initials.
    EXPECT_EQ(db().scalar("SELECT PY FROM GoodsInfo WHERE GoodsID = ?", {id}).toString(), QStringLiteral("ZGLS"));
    GoodsRecord stored = items.load(id);
    EXPECT_EQ(intValue(stored.value("GoodsTypeID")), 4);
    EXPECT_EQ(intValue(stored.value("IsValid")), 1);
    EXPECT_DOUBLE_EQ(doubleValue(stored.value("SubUnitRate")), 12.0);
    EXPECT_TRUE(Database::toDateTime(stored.value("AddDate")).isValid());
    stored.set("GoodsName", "abc");
    db().exec("UPDATE GoodsInfo SET Flag = 1, IsValid = 0 WHERE GoodsID = ?", {id});   // meanwhile elsewhere
    items.save(stored, {}, session);
    EXPECT_EQ(db().scalar("SELECT Flag + IsValid FROM GoodsInfo WHERE GoodsID = ?", {id}).toInt(), 1);
    // A Latin name is stored in PY as typed, in lower case here.
    EXPECT_EQ(db().scalar("SELECT PY FROM GoodsInfo WHERE GoodsID = ?", {id}).toString(), QStringLiteral("abc"));

    // 复制添加: a new goods with the same values.
    GoodsRecord copy = items.copyOf(id);
    // copyOf gives an unsaved record carrying the source's values; changing the model keeps it
    // from being a duplicate.
    EXPECT_TRUE(copy.isNew());
    EXPECT_EQ(copy.text("CustomField3"), QStringLiteral("批号"));
    copy.set("Model", "另一型号");
    EXPECT_GT(items.save(copy, {}, session), id);
    // Loading a goods id that does not exist throws RuleError.
    EXPECT_THROW(items.load(999), RuleError);
}
