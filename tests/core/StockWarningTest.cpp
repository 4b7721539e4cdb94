/*
 * Tests the stock warning list, the restocking plan built from its rows, and the colour chosen for
 * a stock amount against its limits. The fixture inserts goods with limits straight into GoodsInfo
 * and posts one stock-in through the ledger. The test then reads the warning rows and plans from
 * them. It applies each planning rule in turn to that same plan list.
 */
#include "StockFixture.h"
#include "inventory/StockWarning.h"

namespace {

class StockWarningTest : public StockDbTest
{
protected:
    // Inserts one goods row with the given lower and upper limits and IsValid flag, and returns
    // the generated GoodsID; a null value leaves that limit unset.
    int goods(const QString &name, const QVariant &lower, const QVariant &top, int valid = 1)
    {
        return int(db().insertReturningId(QStringLiteral("INSERT INTO GoodsInfo (GoodsName, LowerStorage, TopStorage, IsValid) "
                                                         "VALUES (?, ?, ?, ?)"),
                                          QStringLiteral("GoodsID"), {name, lower, top, valid}));
    }
};

TEST_F(StockWarningTest, ListsGoodsOutsideTheirLimitsAndNeverStockedOnes)
{
    // A null double stands for "no limit"; it is typed, so it binds as a NULL number.
    const QVariant none(QMetaType(QMetaType::Double));
    const int below = goods(QStringLiteral("低于下限"), 10, 30);
    const int above = goods(QStringLiteral("超过上限"), none, 0);
    const int inside = goods(QStringLiteral("正常"), 1, 100);
    const int never = goods(QStringLiteral("从未入库"), 5, none);
    const int retired = goods(QStringLiteral("停用"), 50, none, 0);
    const int unlimited = goods(QStringLiteral("无限制"), none, none);
    // Of the stock-in lines, below gets 3 and 1 (4 in all, under its limit 10) and above gets 2
    // against an upper limit of 0; never gets no line at all.
    ledger->PostStockIn(fx->stockIn(1, {{below, 1, 3, 1}, {below, 2, 1, 1}, {above, 1, 2, 1}, {inside, 1, 5, 1},
                                        {retired, 1, 1, 1}, {unlimited, 1, 9, 1}}));
    const QList<WarningRow> rows = StockWarning(db()).rows();
    QHash<int, double> stock;
    for (const WarningRow &row : rows)
        stock.insert(row.goodsId, row.amount);
    // The goods listed are below (4 < 10), above (2 > 0) and never, which was never stocked and
    // shows 0. Inside (5 within 1–100), retired (IsValid 0) and unlimited (no limits) are left
    // out.
    EXPECT_EQ(stock, (QHash<int, double>{{below, 4}, {above, 2}, {never, 0}}));
    (void)inside;

    // Limits 10/30 with stock 4: 6, 26 and 16; a goods above its upper limit is not planned.
    QList<PlanRow> plan = StockWarning::plan(rows);
    QHash<int, double> proposed;
    for (const PlanRow &row : plan)
        proposed.insert(row.goods.goodsId, row.proposed);
    // The plan covers below (10 − 4 = 6) and never (lower 5 − 0 = 5).
    EXPECT_EQ(proposed, (QHash<int, double>{{below, 6}, {never, 5}}));
    const std::pair<PlanRule, double> rules[] = {{PlanRule::ByLower, 6}, {PlanRule::ByTop, 26}, {PlanRule::ByAverage, 16}};
    // The rules go over the same list one after another, so each proposal must come from the row's
    // limits and stock, not from the previous rule's value.
    for (const auto &[rule, expected] : rules) {
        StockWarning::apply(plan, rule);
        for (const PlanRow &row : plan) {
            if (row.goods.goodsId == below) {
                EXPECT_DOUBLE_EQ(row.proposed, expected);
            }
        }
    }
}

// An amount over the upper limit is red, one under the lower limit is olive, and olive wins when
// both hold; a missing amount, missing limits or a limit that is not a number give no colour.
TEST(StockWarningColour, RedAboveTopOliveBelowLowerOliveWins)
{
    const QVariant none;
    struct Case { QVariant amount, lower, top; WarningColour colour; };
    const Case cases[] = {
        {4.0, 10.0, 30.0, WarningColour::Olive},
        {40.0, 10.0, 30.0, WarningColour::Red},
        {1.0, none, 0.0, WarningColour::Red},          // upper limit 0 counts
        {20.0, 10.0, 30.0, WarningColour::None},
        {5.0, 10.0, 3.0, WarningColour::Olive},        // both hold: olive
        {5.0, none, none, WarningColour::None},
        {none, 10.0, 30.0, WarningColour::None},       // no stock value
        {5.0, QStringLiteral("-1"), QStringLiteral("abc"), WarningColour::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StockWarning::colour(c.amount, c.lower, c.top), c.colour) << c.amount.toString().toStdString();
}

} // namespace
