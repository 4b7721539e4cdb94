#include "TestDatabase.h"
#include "data/DbError.h"
#include "data/SysParams.h"
#include "reports/BillPrintSettings.h"

class BillPrintSettingsTest : public DbTest
{
};

TEST_F(BillPrintSettingsTest, StockInSortOrderIsStoredForEveryWorkstation)
{
    BillPrintSettings settings(db());
    EXPECT_EQ(settings.stockInSortIndex(), 0);
    settings.setStockInSortIndex(3);    // no row yet: it is created
    EXPECT_EQ(SysParams(db()).GetSysParam("StockReportSortIndex"), "3");
    EXPECT_EQ(settings.stockInSortIndex(), 3);
    EXPECT_THROW(settings.setStockInSortIndex(5), RuleError);
    EXPECT_THROW(settings.setStockInSortIndex(-1), RuleError);
    EXPECT_EQ(settings.stockInSortIndex(), 3);
    // A value written by another tool outside the list reads as entry order.
    SysParams(db()).SetSysParam("StockReportSortIndex", "9");
    EXPECT_EQ(settings.stockInSortIndex(), 0);
}
