/*
 * Checks the stock warning screens against three seeded goods, one under its lower limit, one over
 * its top and one inside its range. The window lists only the two out-of-range goods and colours
 * each by which limit it breaks. The purchase plan built from StockWarning rows holds only the
 * short item, and each PlanRule recomputes its quantity.
 */
#include "UiTestSupport.h"
#include "inventory/PurchasePlanDialog.h"
#include "inventory/StockWarningWindow.h"
#include "widgets/DataGrid.h"
#include <QTableWidget>

namespace {

class StockWarningScreensTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // A logged-in user 1 with no UserInfo row; the hidden-names test adds a restricted user 5
        // instead.
        ctx.session.UserID = 1;
        ctx.session.LoggedIn = true;
        // Limits against stock, all in store 1: goods 1 has 4 against 10..30, goods 2 has 2
        // against a top of 0 with no lower limit, and goods 3 has 5 inside 1..9.
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, LowerStorage, TopStorage, IsValid) VALUES "
                  "(1, '缺货', 10, 30, 1), (2, '积压', NULL, 0, 1), (3, '正常', 1, 9, 1)");
        db().exec("INSERT INTO GoodsStock (GoodsID, StorageID, Amount, AvePrice) VALUES (1, 1, 4, 1), (2, 1, 2, 1), (3, 1, 5, 1)");
    }
    // Finds a goods row by its GoodsID rather than by position, so the tests do not depend on the
    // grid's sort order; -1 when absent.
    int rowOf(DataGrid *grid, int goodsId)
    {
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            if (grid->model()->value(row, QStringLiteral("GoodsID")).toInt() == goodsId)
                return row;
        }
        return -1;
    }
};

TEST_F(StockWarningScreensTest, ColoursRowsAndPlansByTheThreeRules)
{
    StockWarningWindow window(ctx);
    // Goods 3 stays inside its limits, so only goods 1 and 2 are listed.
    ASSERT_EQ(window.grid()->model()->rowCount(), 2);
    EXPECT_EQ(window.rowColour(rowOf(window.grid(), 1)), QColor(128, 128, 0));
    EXPECT_EQ(window.rowColour(rowOf(window.grid(), 2)), QColor(Qt::red));

    // The false flag leaves the name column shown; the hidden-names test passes true.
    PurchasePlanDialog plan(ctx, StockWarning::plan(StockWarning(db()).rows()), false);
    ASSERT_EQ(plan.table()->rowCount(), 1);
    EXPECT_EQ(plan.table()->item(0, 1)->text(), QStringLiteral("缺货"));
    // Column 7 holds the planned quantity; by default it lifts stock to the lower limit: 10 - 4 =
    // 6.
    EXPECT_EQ(plan.table()->item(0, 7)->text(), QStringLiteral("6.00"));
    plan.applyRule(PlanRule::ByTop);
    // To the top: 30 - 4 = 26.
    EXPECT_EQ(plan.table()->item(0, 7)->text(), QStringLiteral("26.00"));
    plan.applyRule(PlanRule::ByAverage);
    // To the midpoint of the limits: (10 + 30) / 2 - 4 = 16.
    EXPECT_EQ(plan.table()->item(0, 7)->text(), QStringLiteral("16.00"));
}

TEST_F(StockWarningScreensTest, HiddenGoodsNamesStayHidden)
{
    // NotAllowViewGoodName set to 1 for user 5 should remove the name from both screens.
    db().exec("INSERT INTO UserInfo (UserID, UserName, NotAllowViewGoodName) VALUES (5, '库管', 1)");
    ctx.session.UserID = 5;
    StockWarningWindow window(ctx);
    EXPECT_FALSE(window.grid()->visibleFields().contains(QStringLiteral("GoodsName")));
    PurchasePlanDialog plan(ctx, StockWarning::plan(StockWarning(db()).rows()), true);
    EXPECT_TRUE(plan.table()->isColumnHidden(1));
}

} // namespace
