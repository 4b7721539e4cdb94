/*
 * Registers the company-info entry and the three partner-window entries with the main window.
 * Company info opens a modal dialog each time it is chosen. Each partner entry attaches a child
 * window built by a factory that also hands the window the main window's prompter.
 */
#include "PartnerScreens.h"
#include "CompanyInfoDialog.h"
#include "PartnerWindow.h"
#include "app/AppContext.h"
#include "app/MainWindow.h"

namespace {
template <class Window>
void attachPartnerWindow(MainWindow &main, AppContext &ctx, const char *entry)
{
    // The factory captures main and ctx by reference, so both must outlive the attached entry.
    main.attachChild<Window>(QString::fromLatin1(entry), [&main, &ctx] {
        auto *window = new Window(ctx);
        window->setPrompter(main.prompter());
        return window;
    });
}
} // namespace

void AttachPartnerScreens(MainWindow &main, AppContext &ctx)
{
    main.attach(QStringLiteral("N_Company"), [&main, &ctx] {
        CompanyInfoDialog dialog(ctx, &main);
        dialog.setPrompter(main.prompter());
        dialog.exec();
    });
    attachPartnerWindow<SupplierWindow>(main, ctx, "N_Provider");
    attachPartnerWindow<CustomerWindow>(main, ctx, "N_Customer");
    attachPartnerWindow<RelatedCompanyWindow>(main, ctx, "N_RelationComp");
}
