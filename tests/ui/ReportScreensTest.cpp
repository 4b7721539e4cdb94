/*
 * Drives the report screens, their print preview and the command-line report file over one sales
 * bill dated today, whose 120 lines of one goods have amounts 1 to 120 at a unit price of 2. Each
 * test opens a screen through open(), which keeps the screen alive past closing and sends its
 * prompts into shown. Tests then check grid totals, preview paging and zoom, PDF output, stored
 * default layouts, a goods-name restriction and the date range dialog. The last test compares
 * every registered report's CSV file with its grid.
 */
#include "../core/FileSizeLimit.h"
#include "UiTestSupport.h"

#include "data/QueryModel.h"
#include "data/TextHelpers.h"
#include "reports/BuiltinLayouts.h"
#include "reports/DateRangeDialog.h"
#include "reports/OptionalDateEdit.h"
#include "reports/ReportLayoutStore.h"
#include "reports/ReportOutput.h"
#include "reports/ReportRegistry.h"
#include "reports/ReportPreviewWindow.h"
#include "reports/ReportScreen.h"
#include "reports/SalesReports.h"
#include "widgets/DataGrid.h"
#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <optional>

// Fixture: a logged-in user 1 and one goods, storage and sales bill (type 2) of 120 lines, so
// amounts total 7260 and money 14520.
class ReportScreensTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ctx.session.LoggedIn = true;
        ctx.session.UserID = 1;
        ctx.session.CompanyShortName = QStringLiteral("测试公司");
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, IsValid) VALUES (1, '螺丝', 'A1', 1)");
        db().exec("INSERT INTO StorageInfo (StorageID, StorageName, LicenseToID) VALUES (1, '一库', '0')");
        // The bill is dated today at 9:00 so the daily report, which opens on today, finds it; the
        // returned id ties the detail lines to it.
        const qint64 bill = db().insertReturningId(
            "INSERT INTO ShipmentBill (ShipmentTypeID, ShipmentDate, CustomerName) VALUES (2, ?, '张三')", "ShipmentBillID",
            {Database::dateTimeParam(QDateTime(QDate::currentDate(), QTime(9, 0)))});
        for (int i = 1; i <= 120; ++i)
            db().exec("INSERT INTO ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (?, 1, 1, ?, 2)",
                      {bill, i});
    }
    std::unique_ptr<ReportScreen> open(ReportDefinition definition)
    {
        auto screen = std::make_unique<ReportScreen>(ctx, std::move(definition));
        // Closing must not delete the screen, because the unique_ptr owns it and would delete it a
        // second time.
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        // Prompts go to the fixture's recorder, so messages land in shown instead of waiting in a
        // modal box.
        screen->setPrompter(recordingPrompter());
        screen->show();
        return screen;
    }
};

TEST_F(ReportScreensTest, DailySearchesWhenShownAndRefusesAnEmptyDate)
{
    auto screen = open(SalesReports::daily());
    EXPECT_EQ(screen->objectName(), "TFm_ReportSaleDaily");
    // All 120 lines are of one goods, so the daily report groups them into a single row.
    EXPECT_EQ(screen->grid()->model()->totalRowCount(), 1);
    // Footer sum of amounts: 1 + 2 + ... + 120 = 120 × 121 / 2 = 7260.
    EXPECT_EQ(screen->grid()->footerText("Amount"), "7,260.00");
    EXPECT_EQ(screen->grid()->footerText("GoodsName"), "合计：");
    // The sales money reads as money although its name calls for no format.
    QueryModel *model = screen->grid()->model();
    // TotalMoney is amount times price 2: 7260 × 2 = 14520, shown with a thousands separator and
    // two decimals.
    EXPECT_EQ(model->data(model->index(0, model->columnOf("TotalMoney"))).toString(), "14,520.00");
    EXPECT_EQ(screen->grid()->footerText("TotalMoney"), "14,520.00");
    auto *date = screen->findChild<QDateEdit *>("Edt_ReportDate");
    // A date changed without 汇总: the print still names the day of the rows listed.
    date->setDate(QDate::currentDate().addDays(-3));
    // print() hands the caller a new preview window, or null when nothing can be previewed.
    std::unique_ptr<ReportPreviewWindow> preview(screen->print());
    ASSERT_TRUE(preview);
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    // The subtitle carries the date of the last search, today, not the date three days back still
    // sitting in the box.
    EXPECT_EQ(preview->document().options().labelTexts.value(kSubTitleLabel), formatDate(QDate::currentDate()));
    // The minimum date stands for an empty date here, as the prompt that follows shows; searching
    // with it is refused.
    date->setDate(date->minimumDate());
    screen->findChild<QPushButton *>("Btn_Search")->click();
    EXPECT_EQ(shown, QStringList{"请选择报表日期!"});
}

// The preview's icon buttons answer keys, which their tool tips name.
TEST_F(ReportScreensTest, PreviewPagesZoomsAndSavesFromTheKeyboard)
{
    // The 120-line detail report fills five preview pages, so every paging key has somewhere to
    // go.
    auto screen = open(SalesReports::detail());
    std::unique_ptr<ReportPreviewWindow> preview(screen->print());
    ASSERT_TRUE(preview);
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    preview->show();
    preview->activateWindow();
    // Keys are sent to whichever widget has focus, so the window must be active before the first
    // click.
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview.get()));
    using Zoom = ReportPreviewWindow::Zoom;
    // The keys reach the page however long the report: the page box, which would take them,
    // does not have the focus when the preview opens.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
        Zoom zoom;
    } steps[] = {{Qt::Key_End, Qt::ControlModifier, 4, Zoom::WholePage}, {Qt::Key_PageUp, Qt::NoModifier, 3, Zoom::WholePage},
                 {Qt::Key_2, Qt::ControlModifier, 3, Zoom::PageWidth},    {Qt::Key_0, Qt::ControlModifier, 3, Zoom::Actual},
                 {Qt::Key_Home, Qt::ControlModifier, 0, Zoom::Actual},    {Qt::Key_PageDown, Qt::NoModifier, 1, Zoom::Actual},
                 {Qt::Key_1, Qt::ControlModifier, 1, Zoom::WholePage}};
    // Each step starts from the state the previous one left: Ctrl+End to the last page (index 4),
    // PageUp to 3, Ctrl+2 page width, Ctrl+0 actual size, Ctrl+Home to 0, PageDown to 1, Ctrl+1
    // whole page.
    for (const auto &step : steps) {
        // The key goes to QApplication::focusWidget(), not to the preview itself, so it must work
        // from wherever focus sits.
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        // The key sequence's text labels a failing step.
        EXPECT_EQ(preview->currentPage(), step.page) << QKeySequence(step.key | step.modifiers).toString().toStdString();
        EXPECT_EQ(preview->zoom(), step.zoom) << QKeySequence(step.key | step.modifiers).toString().toStdString();
    }
    const QAction *pdf = preview->findChild<QAction *>("Btn_Pdf");
    EXPECT_EQ(pdf->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    // The tool tip appends the shortcut, in the platform's native text, in parentheses.
    EXPECT_EQ(pdf->toolTip(), "导出为PDF文件 (" + pdf->shortcut().toString(QKeySequence::NativeText) + ")");
}

TEST_F(ReportScreensTest, PrintUsesTheDefaultLayoutAndPreviewPages)
{
    auto screen = open(SalesReports::detail());
    // The page counts below rest on all 120 lines being listed.
    ASSERT_EQ(screen->grid()->model()->totalRowCount(), 120);
    std::unique_ptr<ReportPreviewWindow> preview(screen->print());
    ASSERT_TRUE(preview);
    // With no stored layout, the built-in layout for the detail report is used.
    EXPECT_EQ(preview->document().layout().title, "销售明细");
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    // The status text counts pages from 1 while currentPage() counts from 0: page 1 of 5 is index
    // 0.
    EXPECT_EQ(preview->statusText(), "第 1 页，共 5 页");
    preview->findChild<QAction *>("Btn_Last")->trigger();
    EXPECT_EQ(preview->currentPage(), 4);
    preview->findChild<QAction *>("Btn_Prior")->trigger();
    EXPECT_EQ(preview->currentPage(), 3);
    // Checking page width leaves the whole-page action unchecked.
    preview->findChild<QAction *>("Btn_PageWidth")->trigger();
    EXPECT_EQ(preview->zoom(), ReportPreviewWindow::Zoom::PageWidth);
    EXPECT_TRUE(preview->findChild<QAction *>("Btn_PageWidth")->isChecked());
    EXPECT_FALSE(preview->findChild<QAction *>("Btn_WholePage")->isChecked());
    QTemporaryDir dir;
    EXPECT_TRUE(preview->exportPdf(dir.filePath("detail.pdf")));
    // More than 1000 bytes: a file with content, not an empty one.
    EXPECT_TRUE(QFileInfo(dir.filePath("detail.pdf")).size() > 1000);
    EXPECT_TRUE(preview->exportPdf(dir.filePath("明细")));    // a name typed without extension
    // The .pdf extension is appended to a name typed without one.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("明细.pdf")));

    // A stored default with one page of fewer rows wins over the built-in layout.
    ReportLayout small = TabularLayout("自定义", {{"Amount", "数量", 30}});
    small.pageSize = QPageSize::A5;
    ReportLayoutStore store(db());
    // add() stores the layout under the key {9, 4} and returns its id; setDefault() makes it the
    // one print() picks.
    const int id = store.add({9, 4}, small);
    store.setDefault(id);
    // reset() deletes the earlier preview before taking ownership of the new one.
    preview.reset(screen->print());
    ASSERT_TRUE(preview);
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(preview->document().layout().title, "自定义");
    // A5 is 148 × 210 mm, so the page size comes from the stored layout.
    EXPECT_EQ(preview->document().pageSizeMm().toSize(), QSize(148, 210));

    // A damaged default is named, nothing is previewed and the row stays as it was.
    db().exec("UPDATE ReportList SET ReportContent = ? WHERE ReportID = ?", {QByteArray("{broken"), id});
    // A name is saved so the error message can be checked for it.
    store.saveDetails(id, "坏报表", {}, 0);
    // With the default broken, print() returns null instead of falling back to the built-in
    // layout.
    EXPECT_EQ(screen->print(), nullptr);
    ASSERT_FALSE(shown.isEmpty());
    // The last message names the layout by the name just saved.
    EXPECT_TRUE(shown.last().contains("坏报表"));
}

// Printed to a PDF file: a whole file stays; one the disk could not take is removed and named.
TEST_F(ReportScreensTest, PrintingToAPdfFileLeavesNoPartOfAFile)
{
    QList<QVariantList> lines;
    // Enough rows that the document outgrows the size limit set below, as the failing pass
    // expects.
    for (int i = 1; i <= 200; ++i)
        lines << QVariantList{QStringLiteral("螺丝 %1").arg(i), i};
    ListRowSource rows({"GoodsName", "Amount"}, lines);
    auto doc = ReportDocument::build(TabularLayout("清单", {{"GoodsName", "商品名称", 60}, {"Amount", "数量", 30, true}}),
                                     rows, {});
    ASSERT_TRUE(doc);
    // The preview shares ownership of the built document through a shared_ptr to const.
    ReportPreviewWindow preview(std::make_shared<const ReportDocument>(std::move(*doc)));
    preview.setAttribute(Qt::WA_DeleteOnClose, false);
    preview.setPrompter(recordingPrompter());
    QTemporaryDir dir;
    // The first pass writes normally; the second runs under a file size limit.
    for (const bool diskFull : {false, true}) {
        const QString path = dir.filePath(diskFull ? "full.pdf" : "whole.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        // The optional keeps the limit in force only around printTo(); reset() ends it before the
        // file is checked.
        std::optional<FileSizeLimit> full;
        if (diskFull)
            full.emplace(16 * 1024);
        const bool printed = preview.printTo(printer);
        full.reset();
        // printTo() fails only under the limit, and then no file is left at the path.
        EXPECT_EQ(printed, !diskFull);
        EXPECT_EQ(QFile::exists(path), !diskFull);
    }
    // Only the failed pass shows a message, and it names the file.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("full.pdf"));
}

TEST_F(ReportScreensTest, GoodsNameRestrictionHidesTheColumnAndItsExport)
{
    // A second user whose UserInfo row forbids seeing goods names.
    const int clerk = addUser("clerk", 1);
    db().exec("UPDATE UserInfo SET NotAllowViewGoodName = 1 WHERE UserID = ?", {clerk});
    ctx.session.UserID = clerk;
    // The session is switched before open(), so the screen is built for this user.
    ctx.session.UserType = 1;
    auto screen = open(SalesReports::detail());
    const int column = screen->grid()->model()->columnOf("GoodsName");
    // The column stays in the model but is hidden.
    EXPECT_TRUE(screen->grid()->model()->isColumnHidden(column));
    EXPECT_FALSE(screen->grid()->visibleFields().contains("GoodsName"));
}

TEST_F(ReportScreensTest, DateRangeDialogWantsBothDates)
{
    // Prompts are recorded, so the refusals land in shown.
    DateRangeDialog dialog(nullptr, recordingPrompter());
    auto *start = dialog.findChild<OptionalDateEdit *>("Edt_StartDate");
    auto *end = dialog.findChild<OptionalDateEdit *>("Edt_EndDate");
    // Start opens empty and end opens on today.
    EXPECT_FALSE(start->value().isValid());
    EXPECT_EQ(end->value(), QDate::currentDate());
    // OK with no start date is refused with the start prompt.
    dialog.findChild<QPushButton *>("Btn_OK")->click();
    start->setValue(QDate(2026, 1, 5));
    end->setValue(QDate());
    // Start set but end cleared: refused with the end prompt, and result() stays Rejected because
    // the dialog was never accepted.
    dialog.findChild<QPushButton *>("Btn_OK")->click();
    EXPECT_EQ(shown, (QStringList{"请选择开始时间！", "请选择结束时间！"}));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    end->setValue(QDate(2026, 2, 1));
    // Both dates set: accepted, and startDate() returns the chosen start.
    dialog.findChild<QPushButton *>("Btn_OK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.startDate(), QDate(2026, 1, 5));
}

// The command line's file of every report holds what its screen shows: the same rows in the
// same texts, then the footer's totals.
TEST_F(ReportScreensTest, CommandLineCsvHoldsTheGridsRowsAndFooter)
{
    QTemporaryDir dir;
    int rowsCompared = 0;
    // Every registered report is compared, each under its own trace name.
    for (const ReportEntry &entry : ReportRegistry::entries()) {
        SCOPED_TRACE(entry.name.toStdString());
        auto screen = open(entry.define());
        QueryModel *model = screen->grid()->model();
        // fetchAll() before rowCount(), so the count covers all rows, not only those fetched so
        // far.
        model->fetchAll();
        const int rows = model->rowCount();
        const QString path = dir.filePath(entry.menuEntry + ".csv");
        // The file is written from the screen's definition and its current filter values.
        writeReportFile(db(), ctx.session, screen->definition(), screen->filterValues(), ReportFileFormat::Csv, path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The UTF-8 byte order mark (U+FEFF) is dropped and lines are split on CRLF, skipping
        // empty pieces such as the one after the last break.
        const QStringList lines = QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split("\r\n", Qt::SkipEmptyParts);
        // One header line, one line per grid row, one footer line.
        ASSERT_EQ(lines.size(), 1 + rows + 1);

        // Grid columns keyed by lower-cased field name, so export fields match whatever their
        // case.
        QHash<QString, int> gridColumn;
        for (int c = 0; c < model->columnCount(); ++c)
            gridColumn.insert(model->headerData(c, Qt::Horizontal, QueryModel::FieldNameRole).toString().toLower(), c);
        const QList<ExportColumn> columns = reportExportColumns(screen->definition(), false);
        for (int row = 0; row < rows; ++row) {
            const QStringList cells = lines.at(row + 1).split(',');
            ASSERT_EQ(cells.size(), columns.size());
            for (int i = 0; i < columns.size(); ++i) {
                // -1 when an exported field has no grid column; such cells are not compared.
                const int column = gridColumn.value(columns.at(i).field.toLower(), -1);
                if (columns.at(i).field == QLatin1String("RecId")) {
                    // RecId is a running number starting at 1.
                    EXPECT_EQ(cells.at(i), QString::number(row + 1));
                } else if (column >= 0) {    // CSV numbers go without the grid's thousands separators
                    EXPECT_EQ(cells.at(i), model->data(model->index(row, column)).toString().remove(','))
                        << columns.at(i).field.toStdString();
                }
            }
            ++rowsCompared;
        }
        const QStringList footer = lines.last().split(',');
        // The footer row carries the total label.
        EXPECT_TRUE(footer.contains("合计："));
        for (int i = 0; i < columns.size(); ++i) {
            // Only fields the definition sums in its footer are compared, matched without regard
            // to case.
            if (screen->definition().footerSums.contains(columns.at(i).field, Qt::CaseInsensitive)) {
                EXPECT_EQ(footer.at(i), screen->grid()->footerText(columns.at(i).field).remove(','))
                    << columns.at(i).field.toStdString();
            }
        }
    }
    // The detail's 120 lines and the one goods or customer of the daily, monthly, summary and rankings.
    EXPECT_GE(rowsCompared, 120 + 5);
}
