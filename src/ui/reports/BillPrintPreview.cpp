/*
 * Connects bills to the report preview and the designer. PreviewBill prepares a BillPrintJob and
 * feeds its rows to PreviewReport. FillBillLayoutMenu rebuilds a menu of layouts each time it
 * opens, and each entry calls PreviewBill. AddBillPrintAction builds such menus for a toolbar
 * print action, and DesignBillLayouts opens the designer with the kind's built-in layout.
 */
#include "BillPrintPreview.h"
#include "ReportDesignScreen.h"
#include "ReportPreview.h"
#include "app/AppContext.h"
#include "data/DbError.h"
#include "inventory/StockQueries.h"
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

ReportPreviewWindow *PreviewBill(QWidget *parent, AppContext &ctx, BillPrintKind kind, int billId, int reportId,
                                 const Prompter &prompter)
{
    BillPrintJob job;
    // If preparation throws, RunShowingReportErrors returns false, and nullptr is returned with no
    // preview.
    const bool prepared = RunShowingReportErrors(parent, prompter, [&] {
        Database &db = ctx.database();
        // Whether goods names are hidden depends on the session's user and is decided when the
        // bill is prepared.
        const BillPrint print(db, ctx.session, ctx.decimals, StockQueries::goodsNameHidden(db, ctx.session.UserID));
        job = print.prepare(kind, billId, reportId);
    });
    if (!prepared)
        return nullptr;
    // The job moves into a shared_ptr owned by the factory lambda. Each time the preview asks for
    // rows, it gets a new ListRowSource over the same fields and rows.
    auto rows = std::make_shared<BillPrintJob>(std::move(job));
    return PreviewReport(parent, rows->layout, [rows]() -> std::unique_ptr<RowSource> {
        return std::make_unique<ListRowSource>(rows->fields, rows->rows);
    }, rows->options, prompter);
}

void FillBillLayoutMenu(QMenu *menu, QWidget *parent, AppContext &ctx, BillPrintKind kind,
                        const std::function<int()> &billId, const Prompter &prompter)
{
    // The prompter is the window's own and lives as long as the menu; it may be replaced later.
    const Prompter *prompts = &prompter;
    QObject::connect(menu, &QMenu::aboutToShow, menu, [=, &ctx]() {
        // Clearing first stops entries from piling up across openings.
        menu->clear();
        // billId is read once here to decide which layouts to list.
        const int id = billId();
        if (id == 0) {
            // No bill selected: the entry shows greyed rather than the menu opening empty.
            menu->addAction(QStringLiteral("默认报表"))->setEnabled(false);
            return;
        }
        const auto add = [&](const QString &text, int reportId) {
            QObject::connect(menu->addAction(text), &QAction::triggered, menu, [=, &ctx]() {
                // The id is read again when an entry is chosen, so the bill current at that moment
                // is previewed. If it is 0, nothing happens.
                if (const int current = billId())
                    PreviewBill(parent, ctx, kind, current, reportId, *prompts);
            });
        };
        // reportId 0 asks for the kind's default layout.
        add(QStringLiteral("默认报表"), 0);
        try {
            Database &db = ctx.database();
            const BillPrint print(db, ctx.session, ctx.decimals, false);
            for (const StoredLayout &layout : print.layouts(kind, id))
                add(layout.name.isEmpty() ? QStringLiteral("报表%1").arg(layout.reportId) : layout.name, layout.reportId);
        } catch (const DbError &e) {
            prompts->error(parent, e.message());
        }
    });
}

QAction *AddBillPrintAction(QToolBar *bar, QAction *print, QWidget *parent, AppContext &ctx,
                            const QList<std::pair<QString, BillPrintKind>> &menus, const std::function<int()> &billId,
                            const Prompter &prompter)
{
    auto *menu = new QMenu(parent);
    // With one kind the layouts sit directly in the menu. With several, each caption gets its own
    // sub-menu.
    if (menus.size() == 1) {
        FillBillLayoutMenu(menu, parent, ctx, menus.first().second, billId, prompter);
    } else {
        for (const auto &[text, kind] : menus)
            FillBillLayoutMenu(menu->addMenu(text), parent, ctx, kind, billId, prompter);
    }
    print->setMenu(menu);
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(print)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    const Prompter *prompts = &prompter;
    // menus must not be empty, because the plain click uses the first kind.
    const BillPrintKind kind = menus.first().second;
    // A plain click previews the current bill with reportId 0 and does nothing when billId()
    // returns 0.
    QObject::connect(print, &QAction::triggered, parent, [=, &ctx]() {
        if (const int id = billId())
            PreviewBill(parent, ctx, kind, id, 0, *prompts);
    });
    return print;
}

void DesignBillLayouts(QWidget *parent, AppContext &ctx, BillPrintKind kind, ReportPair pair, const Prompter &prompter)
{
    ReportLayout start;
    const bool ready = RunShowingReportErrors(parent, prompter, [&] {
        start = BillPrint(ctx.database(), ctx.session, ctx.decimals, false).builtinFor(kind, pair);
    });
    if (ready)
        OpenReportDesigner(parent, ctx.database(), pair, start, BillPrint::fieldNames(kind), prompter);
}
