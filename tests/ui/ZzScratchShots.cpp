// SCRATCH: screenshots for a look; never committed.
#include "UiTestSupport.h"
#include "reports/BillPrint.h"
#include "reports/ReportDesignScreen.h"
#include "reports/ReportDesigner.h"
#include "reports/ReportDetailDialog.h"
#include "reports/ReportPreviewWindow.h"
#include "reports/SalesReports.h"
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTableWidget>

// Shows the widget, waits 300 ms and drains events so layout and painting settle, then saves a PNG
// named after name under /tmp/shots; with SHOT_SCREEN set it grabs the whole primary screen
// instead of the widget alone.
static void shot(QWidget *w, const char *name)
{
    w->show();
    QTest::qWait(300);
    QApplication::processEvents();
    QScreen *s = QGuiApplication::primaryScreen();
    QPixmap p = qEnvironmentVariableIsSet("SHOT_SCREEN") ? s->grabWindow(0) : w->grab();
    p.save(QString("/tmp/shots/%1.png").arg(name));
}

class ZzScratch : public UiTest {};

TEST_F(ZzScratch, Shots)
{
    // Five sample rows whose TotalPrice is Amount times the 1.5 price, e.g. row 3 gives 30 and 45.
    ReportLayout layout = BillPrint::builtinStockIn();
    QList<QVariantList> rows;
    for (int i = 0; i < 5; ++i)
        rows << QVariantList{QString("六角螺栓%1").arg(i), "M8", "个", 10 * i, 1.5, 15 * i, "备注"};
    ListRowSource src({"GoodsName", "Spec", "GoodsUnitName", "Amount", "Price", "TotalPrice", "Remark"}, rows);
    ReportRunOptions o;
    o.params.insert("corpname", "东方五金");
    o.params.insert("stockbillcode", "RK-01-20240305-000001");
    // The built document is copied into a shared const one, which the preview window takes.
    auto doc = std::make_shared<const ReportDocument>(*ReportDocument::build(layout, src, o));
    auto *preview = new ReportPreviewWindow(doc);
    shot(preview, "preview");
    preview->setZoom(ReportPreviewWindow::Zoom::PageWidth);
    shot(preview, "preview-width");
    preview->close();
    ReportDesigner designer(layout, {"GoodsName", "Spec", "Amount", "Price"}, "采购收货入库报表设计");
    shot(&designer, "designer");
    designer.select(2, 1);
    shot(&designer, "designer-selected");
    designer.hide();
    ReportDesignScreen screen(db(), {1, 1}, layout, {"GoodsName"}, nullptr, recordingPrompter());
    shot(&screen, "screen-empty");
    // These hooks return true at once with no user input; runDetail fills in fixed values, so both
    // addLayout calls, editDetails and makeDefault run unattended before the shot.
    screen.runDesigner = [](ReportDesigner &) { return true; };
    screen.runDetail = [](ReportDetailDialog &d) { d.setValues("仓库联", "给仓库保管员", 10); return true; };
    screen.addLayout();
    screen.editDetails();
    screen.addLayout();
    screen.makeDefault();
    shot(&screen, "screen");
    ReportDetailDialog detail("仓库联", "给仓库保管员", 10);
    shot(&detail, "detail");
}
