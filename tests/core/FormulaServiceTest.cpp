/*
 * Tests the formula service against a stock database: material budgets measured against stock, a
 * claim that hides material details from other users and refuses their changes, lines found by
 * their content, and validation messages. The fixture builds two logged-in sessions (user 5 owns
 * formulas, user 7 is the other user) and one product goods. Each test builds a formula through
 * formula(), which saves the header and then its lines. refusal() turns an expected DbError into
 * its message, so a refusal can be compared as text.
 */
#include "ReportRows.h"
#include "StockFixture.h"
#include "access/Rights.h"
#include "production/FormulaBudget.h"
#include "production/FormulaService.h"
#include <QSqlRecord>

namespace {

class FormulaServiceTest : public StockDbTest
{
protected:
    void SetUp() override
    {
        StockDbTest::SetUp();
        // When the base set-up skips the test, the sessions and product keep their defaults and
        // the test body does not run.
        if (IsSkipped())
            return;
        owner = user(5);
        other = user(7);
        product = fx->goods(QStringLiteral("成品漆"));
    }
    // UserType is left at its default here; the last claim test sets UserType to 1 to get a user
    // whose remove is refused.
    static Session user(int id)
    {
        Session s;
        s.LoggedIn = true;
        s.UserID = id;
        return s;
    }
    // The header is saved first because saveLine needs its id. A std::nullopt old line makes each
    // saveLine call add a new line.
    int formula(FormulaService &service, const QList<FormulaLine> &lines)
    {
        Formula f = service.newFormula(QDate(2025, 4, 1));
        f.name = QStringLiteral("白漆");
        f.goodsId = product;
        const int id = service.save(f);
        for (const FormulaLine &line : lines)
            service.saveLine(id, std::nullopt, line);
        return id;
    }
    // Percentage is fixed at 25, so lines built here compare equal exactly when their goods,
    // amount and remark match.
    static FormulaLine line(int goods, double amount, const QString &remark = {})
    {
        FormulaLine l;
        l.goodsId = goods;
        l.amount = amount;
        l.percentage = 25;
        l.remark = remark;
        return l;
    }
    // Writes the balance row directly, one row per goods and storage, so no stock posting is
    // involved.
    void stock(int goods, int storage, double amount)
    {
        db().exec(QStringLiteral("INSERT INTO GoodsStock (GoodsID, StorageID, Amount) VALUES (?, ?, ?)"), {goods, storage, amount});
    }
    // Runs the statement only to read its column names, lower-cased so the checks below do not
    // depend on how the SQL spells them.
    QStringList fieldsOf(const BoundSql &sql)
    {
        QSqlQuery q = db().exec(sql.sql, sql.params);
        QStringList names;
        for (int i = 0; i < q.record().count(); ++i)
            names << q.record().fieldName(i).toLower();
        return names;
    }
    // Only DbError is caught; any other exception escapes and fails the test. An empty result
    // means the work was not refused.
    static QString refusal(const std::function<void()> &work)
    {
        try {
            work();
        } catch (const DbError &e) {
            return e.message();
        }
        return {};
    }
    Session owner, other;
    int product = 0;
};

// 10 units of a product needing 0.5 of a material each, against several stock situations.
TEST_F(FormulaServiceTest, BudgetComparesNeedWithStockOfAllStorages)
{
    // Each case gets its own material named after the case, so the name column identifies the
    // case's row. The need is 10 × 0.5 = 5, and stock is summed over storages; for example, two
    // storages give 2 + 3.01 = 5.01, a remainder of 0.01 and the flag 是. With negative stock, 8 +
    // (−3) = 5 leaves 0 and gives 否, so 是 appears only when stock exceeds the need.
    const struct { const char *name; QList<std::pair<int, double>> stocks; const char *row; } cases[] = {
        {"刚好够", {{1, 5}}, "刚好够 5 5 0 否"},
        {"多一点", {{1, 5.01}}, "多一点 5 5.01 0.01 是"},
        {"两个仓库", {{1, 2}, {2, 3.01}}, "两个仓库 5 5.01 0.01 是"},
        {"零库存行", {{1, 0}}, "零库存行 5 0 -5 否"},
        {"无库存", {}, "无库存 5 0 -5 否"},
        {"负库存", {{1, 8}, {2, -3}}, "负库存 5 5 0 否"},
    };
    FormulaService service(db(), owner);
    QList<FormulaLine> lines;
    QStringList expected;
    for (const auto &c : cases) {
        const int goods = fx->goods(QString::fromUtf8(c.name));
        for (const auto &[storage, amount] : c.stocks)
            stock(goods, storage, amount);
        lines << line(goods, 0.5);
        expected << QString::fromUtf8(c.row);
    }
    const int id = formula(service, lines);
    QStringList rows = reportRows(db(), FormulaBudget::sql(service, id, 10),
                                  {"SourceGoodsName", "SourceAmount", "StockAmount", "SourceRetainAmount", "IsProduce"});
    // The remainder's binary noise is not the point: two decimals as the grid shows them.
    for (QString &row : rows) {
        QStringList parts = row.split(QLatin1Char(' '));
        // Column 3 is the remainder; 5.01 − 5 comes out near 0.0099999 in double, and ×100,
        // rounding and ÷100 turn it into 0.01.
        parts[3] = QString::number(qRound64(parts[3].toDouble() * 100) / 100.0);
        row = parts.join(QLatin1Char(' '));
    }
    // Both lists are sorted, so the order of the report rows does not matter.
    rows.sort();
    expected.sort();
    EXPECT_EQ(rows, expected);
    // The header columns carry the product and the quantity 10 passed to the budget statement.
    EXPECT_EQ(reportRows(db(), FormulaBudget::sql(service, id, 10), {"GoodsName", "ProduceAmount"}).value(0), "成品漆 10");
}

TEST_F(FormulaServiceTest, ClaimHidesMaterialsFromOthersAndRefusesTheirChanges)
{
    const int material = fx->goods(QStringLiteral("钛白粉"));
    stock(material, 1, 3);
    FormulaService mine(db(), owner);
    const int id = formula(mine, {line(material, 0.5)});
    // The owner's claim records its UserID, which is why claimHolder() returns 5.
    mine.setClaim(true);
    EXPECT_EQ(mine.claimHolder(), 5);

    FormulaService theirs(db(), other);
    EXPECT_TRUE(theirs.claimedByOther());
    EXPECT_FALSE(mine.claimedByOther());
    // For the other user the line statement drops the material details but keeps the goods code.
    const QStringList lineFields = fieldsOf(theirs.linesSql(id));
    for (const char *hidden : {"goodsname", "spec", "model", "amount", "percentage"})
        EXPECT_FALSE(lineFields.contains(QLatin1String(hidden))) << hidden;
    EXPECT_TRUE(lineFields.contains(QStringLiteral("goodcode")));
    const QStringList budgetFields = fieldsOf(FormulaBudget::sql(theirs, id, 2));
    for (const QString &hidden : FormulaBudget::protectedFields())
        EXPECT_FALSE(budgetFields.contains(hidden.toLower())) << qPrintable(hidden);
    // Here the need is 2 × 0.5 = 1 against 3 in stock, so the flag is still shown even though the
    // protected columns are gone.
    EXPECT_EQ(reportRows(db(), FormulaBudget::sql(theirs, id, 2), {"StockAmount", "IsProduce"}), QStringList{"3 是"});
    EXPECT_TRUE(fieldsOf(mine.linesSql(id)).contains(QStringLiteral("amount")));

    // All six calls by the non-holder, reading lines and releasing the claim included, get this
    // same message.
    const QString refused = QStringLiteral("您没有查看配方权限！");
    Formula f = theirs.load(id);
    f.name = QStringLiteral("改名");
    EXPECT_EQ(refusal([&] { theirs.save(f); }), refused);
    EXPECT_EQ(refusal([&] { theirs.remove(id); }), refused);
    EXPECT_EQ(refusal([&] { theirs.saveLine(id, std::nullopt, line(material, 1)); }), refused);
    EXPECT_EQ(refusal([&] { theirs.removeLine(id, line(material, 0.5)); }), refused);
    EXPECT_EQ(refusal([&] { theirs.lines(id); }), refused);
    EXPECT_EQ(refusal([&] { theirs.setClaim(false); }), refused);
    // The owner still sees the one original line, so none of the refused calls wrote anything.
    EXPECT_EQ(mine.lines(id), QList<FormulaLine>{line(material, 0.5)});

    // Once the claim is released, claimHolder() returns 0 and the other user sees the amount
    // column again.
    mine.setClaim(false);
    EXPECT_EQ(theirs.claimHolder(), 0);
    EXPECT_FALSE(theirs.claimedByOther());
    EXPECT_TRUE(fieldsOf(theirs.linesSql(id)).contains(QStringLiteral("amount")));

    Session restricted = user(9);
    restricted.UserType = 1;
    FormulaService noRight(db(), restricted);
    // Only a non-empty message is checked here, not its text; the next check confirms the formula
    // was not removed.
    EXPECT_NE(refusal([&] { noRight.remove(id); }), QString());
    EXPECT_EQ(mine.lines(id).size(), 1);
}

TEST_F(FormulaServiceTest, LinesAreFoundByContentAndGoWithTheirFormula)
{
    const int a = fx->goods(QStringLiteral("树脂"));
    const int b = fx->goods(QStringLiteral("溶剂"));
    FormulaService service(db(), owner);
    // Two equal lines: changing or deleting one leaves the other.
    const int id = formula(service, {line(a, 1), line(b, 2), line(a, 1)});
    // A second formula shows that removing the first one leaves other formulas' lines alone.
    const int kept = formula(service, {line(b, 9)});
    // The old line's content picks the line to change; only the first equal line is replaced, and
    // it keeps its position.
    service.saveLine(id, line(a, 1), line(a, 1.5, QStringLiteral("加热")));
    EXPECT_EQ(service.lines(id), (QList<FormulaLine>{line(a, 1.5, QStringLiteral("加热")), line(b, 2), line(a, 1)}));
    service.removeLine(id, line(a, 1));
    EXPECT_EQ(service.lines(id), (QList<FormulaLine>{line(a, 1.5, QStringLiteral("加热")), line(b, 2)}));
    // A line changed meanwhile by another workstation is not found.
    EXPECT_EQ(refusal([&] { service.removeLine(id, line(a, 1)); }), QStringLiteral("该记录已不存在，可能已被其他用户删除!"));

    // Removing a formula deletes its detail rows as well as its header row.
    service.remove(id);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ProduceFormulaDetail WHERE FormulaID = ?"), {id}).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ProduceFormula WHERE FormulaID = ?"), {id}).toInt(), 0);
    EXPECT_EQ(service.lines(kept), QList<FormulaLine>{line(b, 9)});
}

TEST_F(FormulaServiceTest, ValidationNamesTheMissingField)
{
    FormulaService service(db(), owner);
    Formula unnamed = service.newFormula(QDate(2025, 4, 1));
    // A name of blanks counts as no name.
    unnamed.name = QStringLiteral("  ");
    EXPECT_EQ(refusal([&] { service.save(unnamed); }), QStringLiteral("请输入配方名称!"));
    // The refused save wrote no header row.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ProduceFormula")).toInt(), 0);

    const int id = formula(service, {});
    // Goods id 0 counts as no goods selected.
    FormulaLine noGoods = line(0, 1);
    FormulaLine noAmount = line(fx->goods(QStringLiteral("色浆")), 1);
    // The amount is optional in the line; reset() leaves it unset, which is refused.
    noAmount.amount.reset();
    const struct { FormulaLine line; QString message; } cases[] = {
        {noGoods, QStringLiteral("请选择商品!")},
        {noAmount, QStringLiteral("请输入数量!")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(refusal([&] { service.saveLine(id, std::nullopt, c.line); }), c.message);
    // Neither refused line was stored.
    EXPECT_TRUE(service.lines(id).isEmpty());
}

} // namespace
