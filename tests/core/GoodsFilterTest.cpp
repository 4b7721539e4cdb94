/*
 * Tests GoodsFilter, which builds a bound, parenthesised WHERE term from rows of field, operator,
 * value and join. The fixture stores four goods, with an empty spec for goods 2, a NULL spec for
 * goods 3 and a NULL model for goods 4, so the emptiness operators meet both forms. matching()
 * runs the term against GoodsInfo under the alias B and returns the ids in order, and row() builds
 * a row that joins with AND unless told otherwise.
 */
#include "TestDatabase.h"
#include "reports/GoodsFilter.h"

using Op = GoodsFilterRow::Operator;
using Join = GoodsFilterRow::Join;

class GoodsFilterTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        const struct { const char *name, *code, *goodsSpec, *model; } goods[] = {
            {"螺丝钉", "A-01", "M3", "X1"},          // 1
            {"螺母", "A-02", "", "X2"},               // 2
            {"垫片", "b-03", nullptr, "X1"},          // 3
            {"打折50%_品", "C'04", "M3", nullptr},   // 4
        };
        for (auto g : goods) {
            // A null pointer becomes a null QVariant typed as QString, so the column is stored as
            // NULL rather than as an empty string.
            db().exec("INSERT INTO GoodsInfo (GoodsName, GoodCode, Spec, Model, IsValid) VALUES (?, ?, ?, ?, 1)",
                      {QString(g.name), QString(g.code), g.goodsSpec ? QVariant(QString(g.goodsSpec)) : QVariant(QMetaType::fromType<QString>()),
                       g.model ? QVariant(QString(g.model)) : QVariant(QMetaType::fromType<QString>())});
        }
    }

    QList<int> matching(const QList<GoodsFilterRow> &rows)
    {
        const BoundSql cond = GoodsFilter::build(rows);
        QSqlQuery q = db().exec("SELECT B.GoodsID FROM GoodsInfo B WHERE " + cond.sql + " ORDER BY B.GoodsID", cond.params);
        QList<int> ids;
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }

    static GoodsFilterRow row(const char *field, Op op, const QString &value = {}, Join join = Join::And)
    {
        return {QString(field), op, value, join};
    }
};

TEST_F(GoodsFilterTest, OperatorsMatchTheRightGoods)
{
    // IsEmpty covers both '' and NULL: Spec gives goods 2 and 3. Equals on the code also ignores
    // case, as the "a-01" and "B-03" cases show.
    const struct { GoodsFilterRow row; QList<int> expected; } cases[] = {
        {row("GoodsName", Op::Equals, "螺母"), {2}},
        {row("Spec", Op::IsEmpty), {2, 3}},
        {row("Spec", Op::IsNotEmpty), {1, 4}},
        {row("Model", Op::IsEmpty), {4}},
        {row("GoodCode", Op::Contains, "a-0"), {1, 2}},        // case-blind on both engines
        {row("GoodCode", Op::Equals, "a-01"), {1}},
        {row("GoodCode", Op::Equals, "B-03"), {3}},
        {row("GoodCode", Op::Equals, "A-0"), {}},               // equal, not contained
        {row("GoodsName", Op::Contains, "50%"), {4}},           // wildcards are literal
        {row("GoodsName", Op::Contains, "_"), {4}},
        {row("GoodCode", Op::Contains, "'"), {4}},
        {row("GoodCode", Op::Equals, "x' OR '1'='1"), {}},      // stays a value
        {row("GoodsName", Op::Contains, "%' OR 1=1 --"), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(matching({c.row}), c.expected) << c.row.field.toStdString() << " " << c.row.value.toStdString();
}

TEST_F(GoodsFilterTest, OrRowsStayInTheirGroup)
{
    // 规格 not empty AND (model X2 OR code b-03): nothing. Plain SQL precedence would read it as
    // (规格 AND X2) OR b-03 and list goods 3.
    EXPECT_EQ(matching({row("Spec", Op::IsNotEmpty), row("Model", Op::Equals, "X2"),
                        row("GoodCode", Op::Equals, "b-03", Join::Or)}),
              QList<int>{});
    // (A-02 OR b-03) AND X1: goods 3 only, not goods 2.
    EXPECT_EQ(matching({row("GoodCode", Op::Equals, "A-02"), row("GoodCode", Op::Equals, "b-03", Join::Or),
                        row("Model", Op::Equals, "X1")}),
              (QList<int>{3}));
    // A leading 或 has nothing to join: it is just the first condition.
    EXPECT_EQ(matching({row("GoodsName", Op::Equals, "螺母", Join::Or)}), (QList<int>{2}));
    // The condition is one parenthesised term: an outer AND cannot be escaped.
    const BoundSql cond = GoodsFilter::build({row("GoodCode", Op::Equals, "A-01"), row("GoodCode", Op::Equals, "A-02", Join::Or)});
    // The outer placeholder comes first, so its value goes before the term's own parameters. The
    // term (A-01 OR A-02), joined by AND to code = A-02, counts 1, so the OR stays inside its
    // parentheses.
    QSqlQuery q = db().exec("SELECT COUNT(*) FROM GoodsInfo B WHERE B.GoodCode = ? AND " + cond.sql,
                            QVariantList{QString("A-02")} + cond.params);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    // With no rows the condition is empty.
    EXPECT_TRUE(GoodsFilter::build({}).isEmpty());
}

TEST_F(GoodsFilterTest, RejectsFieldsOutsideTheListAndIncompleteRows)
{
    // Only listed fields are accepted: a field text carrying SQL and the unlisted Remark are both
    // refused.
    EXPECT_THROW(GoodsFilter::build({row("GoodsName = '' OR 1=1 --", Op::IsEmpty)}), RuleError);
    EXPECT_THROW(GoodsFilter::build({row("Remark", Op::IsEmpty)}), RuleError);
    try {
        // makeRow takes indexes into the field and operator lists, and −1 means nothing was
        // chosen.
        GoodsFilter::makeRow(-1, 0, {}, Join::And);
        FAIL();
    } catch (const RuleError &e) {
        EXPECT_EQ(e.message(), QString("请选择字段名称!"));
    }
    try {
        GoodsFilter::makeRow(1, -1, {}, Join::And);
        FAIL();
    } catch (const RuleError &e) {
        EXPECT_EQ(e.message(), QString("请选择操作符!"));
    }
    // Field index 3 is Model and operator index 3 is Contains.
    const GoodsFilterRow made = GoodsFilter::makeRow(3, 3, "X", Join::Or);
    EXPECT_EQ(made.field, QString("Model"));
    EXPECT_EQ(made.op, Op::Contains);
}

TEST_F(GoodsFilterTest, CaptionsFollowTheGoodsFieldSettings)
{
    EXPECT_EQ(GoodsFilter::fieldCaptions(db()), (QStringList{"商品名称", "商品编码", "商品规格", "商品型号"}));
    // A custom caption replaces the default one, while a caption of blanks falls back to the
    // default, as the Model caption shows.
    db().exec("UPDATE GoodFieldCustom SET GoodsName = ?, Model = ? WHERE ID = 1", {QString("品名"), QString(" ")});
    EXPECT_EQ(GoodsFilter::fieldCaptions(db()), (QStringList{"品名", "商品编码", "商品规格", "商品型号"}));
}
