#include "ReportScreenWiring.h"
#include "PurchaseReportScreens.h"
#include "SalesReportScreens.h"
#include "app/MainWindow.h"

namespace {

template <class T>
void attachReport(MainWindow &main, AppContext &ctx, const char *entry)
{
    main.attachChild<T>(QString::fromLatin1(entry), [&main, &ctx] {
        auto *screen = new T(ctx);
        screen->setPrompter(main.prompter());
        return screen;
    });
}

} // namespace

void AttachReportScreens(MainWindow &main, AppContext &ctx)
{
    attachReport<SaleDailyScreen>(main, ctx, "M_DayReport");
    attachReport<SaleDetailScreen>(main, ctx, "N_SaleDetail");
    attachReport<GoodsSalesRankingScreen>(main, ctx, "N_GoodsSaleTop");
    attachReport<CustomerRankingScreen>(main, ctx, "N6");
    attachReport<SaleMonthlyScreen>(main, ctx, "N_MonthReport");
    attachReport<SaleSummaryScreen>(main, ctx, "N_SaleCol");
    attachReport<PurchaseSummaryScreen>(main, ctx, "N25");
    attachReport<PurchaseByTypeScreen>(main, ctx, "N41");
    attachReport<PurchaseDetailScreen>(main, ctx, "N23");
    attachReport<SupplierRankingScreen>(main, ctx, "M_SaleTop");
}
