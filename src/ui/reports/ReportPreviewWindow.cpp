/*
 * Shows a shared, read-only report document one page at a time, as an image rendered at a dpi
 * chosen by the zoom mode, with toolbar actions for printing, PDF export, zoom and paging. Every
 * state change goes through render, which repaints the page label and resyncs the status labels,
 * page box and paging buttons from m_page, m_zoom and m_busy. Printing and export set the busy
 * flag around their long work, which blocks closing and disables the tools. printTo checks the
 * target of PDF output first and post-processes it afterwards, removing any file that is not
 * complete.
 */
#include "ReportPreviewWindow.h"
#include "app/GlyphIcon.h"
#include "data/DbError.h"
#include "reports/PdfTextMap.h"
#include "reports/StagedFile.h"
#include "widgets/ProgressDialog.h"
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

ReportPreviewWindow::ReportPreviewWindow(std::shared_ptr<const ReportDocument> document, QWidget *parent)
    : QMainWindow(parent), m_document(std::move(document))
{
    setObjectName(QStringLiteral("TFm_ReportPreview"));
    setWindowTitle(QStringLiteral("报表预览"));
    // Closing destroys the window, so the pointer PreviewReport returns must not be used once the
    // user has closed it.
    setAttribute(Qt::WA_DeleteOnClose);
    m_tools = addToolBar(QStringLiteral("报表预览"));
    m_tools->setObjectName(QStringLiteral("ToolBar_Preview"));
    m_tools->setMovable(false);
    m_tools->setIconSize(QSize(20, 20));
    m_tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const QColor blue(0x3a, 0x6e, 0xc8), green(0x2e, 0x9a, 0x5c), grey(0x6b, 0x74, 0x80), red(0xc8, 0x3a, 0x3a);
    m_print = addButton(QStringLiteral("Btn_Print"), QStringLiteral("打 印"), QStringLiteral("打印报表"), QStringLiteral("印"),
                        blue, QKeySequence::Print);
    m_pdf = addButton(QStringLiteral("Btn_Pdf"), QStringLiteral("PDF"), QStringLiteral("导出为PDF文件"), QStringLiteral("P"), red,
                      Qt::CTRL | Qt::Key_S);
    m_tools->addSeparator();
    m_whole = addButton(QStringLiteral("Btn_WholePage"), QStringLiteral("全 页"), QStringLiteral("整页预览报表"),
                        QStringLiteral("页"), green, Qt::CTRL | Qt::Key_1);
    m_width = addButton(QStringLiteral("Btn_PageWidth"), QStringLiteral("全 窗"), QStringLiteral("按窗口大小预览报表"),
                        QStringLiteral("窗"), green, Qt::CTRL | Qt::Key_2);
    m_actual = addButton(QStringLiteral("Btn_Zoom100"), QStringLiteral("100%"), QStringLiteral("按100%比例预览报表"),
                         QStringLiteral("1"), green, Qt::CTRL | Qt::Key_0);
    // A QActionGroup is exclusive by default, so the three zoom actions act as radio buttons;
    // setZoom still sets each check itself, so zoom changes made in code keep the marks right.
    auto *zooms = new QActionGroup(this);
    for (QAction *a : {m_whole, m_width, m_actual}) {
        a->setCheckable(true);
        zooms->addAction(a);
    }
    m_tools->addSeparator();
    m_first = addButton(QStringLiteral("Btn_First"), QStringLiteral("首 页"), QStringLiteral("第一页"), QStringLiteral("«"),
                        blue, Qt::CTRL | Qt::Key_Home);
    m_prev = addButton(QStringLiteral("Btn_Prior"), QStringLiteral("前 页"), QStringLiteral("前一页"), QStringLiteral("‹"),
                       blue, Qt::Key_PageUp);
    m_next = addButton(QStringLiteral("Btn_Next"), QStringLiteral("后 页"), QStringLiteral("下一页"), QStringLiteral("›"),
                       blue, Qt::Key_PageDown);
    m_last = addButton(QStringLiteral("Btn_Last"), QStringLiteral("末 页"), QStringLiteral("最后一页"), QStringLiteral("»"),
                       blue, Qt::CTRL | Qt::Key_End);
    // Long reports: a page typed in is shown at once.
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("Edt_Page"));
    // The lower bound of the maximum is 1, so a document with no pages still gives the box a valid
    // value.
    m_pageBox->setRange(1, qMax(1, m_document->pageCount()));
    m_pageBox->setPrefix(QStringLiteral("第 "));
    m_pageBox->setSuffix(QStringLiteral(" 页"));
    m_pageBox->setToolTip(QStringLiteral("转到页"));
    // With tracking off, valueChanged fires only on Enter or when focus leaves, so typing "12"
    // does not first jump to page 1.
    m_pageBox->setKeyboardTracking(false);
    m_tools->addWidget(m_pageBox);
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) {
        // render writes the box value back. Without this comparison that write would re-enter
        // showPage and reset the scroll position again.
        if (page - 1 != m_page)
            showPage(page - 1);
    });
    m_tools->addSeparator();
    m_close = addButton(QStringLiteral("Btn_Close"), QStringLiteral("关 闭"), QString(), QStringLiteral("×"), grey,
                        Qt::Key_Escape);

    connect(m_print, &QAction::triggered, this, &ReportPreviewWindow::print);
    connect(m_pdf, &QAction::triggered, this, &ReportPreviewWindow::askPdf);
    connect(m_whole, &QAction::triggered, this, [this] { setZoom(Zoom::WholePage); });
    connect(m_width, &QAction::triggered, this, [this] { setZoom(Zoom::PageWidth); });
    connect(m_actual, &QAction::triggered, this, [this] { setZoom(Zoom::Actual); });
    connect(m_first, &QAction::triggered, this, [this] { showPage(0); });
    // These rely on showPage clamping: Prior on the first page asks for -1 and stays on page 0.
    connect(m_prev, &QAction::triggered, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QAction::triggered, this, [this] { showPage(m_page + 1); });
    // With zero pages this asks for -1, which showPage clamps to 0.
    connect(m_last, &QAction::triggered, this, [this] { showPage(m_document->pageCount() - 1); });
    connect(m_close, &QAction::triggered, this, &QWidget::close);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_pageLabel = new QLabel(m_scroll);
    m_pageLabel->setObjectName(QStringLiteral("PageView"));
    auto *shadow = new QGraphicsDropShadowEffect(m_pageLabel);
    shadow->setBlurRadius(12);
    shadow->setOffset(3, 3);
    shadow->setColor(QColor(0, 0, 0, 110));
    m_pageLabel->setGraphicsEffect(shadow);
    m_scroll->setWidget(m_pageLabel);
    // The viewport's resize events reach eventFilter, which re-renders the fitted zoom modes.
    m_scroll->viewport()->installEventFilter(this);
    setCentralWidget(m_scroll);
    // The page box would take Home, End and the page keys from the buttons' shortcuts.
    m_scroll->setFocus();
    // Permanent, so the buttons' hints shown in the status bar never cover it.
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Lbl_Status"));
    statusBar()->addPermanentWidget(m_status);
    m_scale = new QLabel(this);
    m_scale->setObjectName(QStringLiteral("Lbl_Zoom"));
    m_scale->setMinimumWidth(90);
    statusBar()->addPermanentWidget(m_scale);
    resize(900, 700);
    // The first render uses the viewport size before layout; the resize that follows renders the
    // page again at the real size.
    setZoom(Zoom::WholePage);
}

QAction *ReportPreviewWindow::addButton(const QString &name, const QString &text, const QString &hint,
                                       const QString &glyph, QColor colour, const QKeySequence &key)
{
    QAction *action = m_tools->addAction(GlyphIcon(glyph, colour), text);
    action->setObjectName(name);
    action->setShortcut(key);
    // The tooltip falls back to the text when there is no hint, then adds the shortcut in native
    // text in parentheses; the status tip is the bare hint, so 关 闭 has none.
    const QString tip = hint.isEmpty() ? text : hint;
    action->setToolTip(key.isEmpty() ? tip : tip + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    action->setStatusTip(hint);
    return action;
}

QString ReportPreviewWindow::statusText() const
{
    // An empty document shows this message instead of "page 1 of 0".
    if (m_document->pageCount() == 0)
        return QStringLiteral("没有可打印的页");
    return QStringLiteral("第 %1 页，共 %2 页").arg(m_page + 1).arg(m_document->pageCount());
}

double ReportPreviewWindow::dpi() const
{
    const QSizeF mm = m_document->pageSizeMm();
    // The 24-pixel reserve on each axis keeps the page and its offset shadow inside the viewport.
    const QSize room = m_scroll->viewport()->size() - QSize(24, 24);
    const double screenDpi = logicalDpiX();
    switch (m_zoom) {
    case Zoom::WholePage:
        // Pixels per inch that fit the whole page. Example: an A4 page of 210×297 mm in 876×676
        // pixels gives 876/8.27≈106 for width and 676/11.69≈57.8 for height, so the smaller value,
        // 57.8, is used; 10 is the floor for tiny windows.
        return qMax(10.0, qMin(room.width() / (mm.width() / 25.4), room.height() / (mm.height() / 25.4)));
    case Zoom::PageWidth:
        // Only the width is fitted, so a tall page scrolls vertically.
        return qMax(10.0, room.width() / (mm.width() / 25.4));
    case Zoom::Actual:
        return screenDpi;
    }
    // Reached only for a value outside the three enumerators.
    return screenDpi;
}

void ReportPreviewWindow::render()
{
    if (m_document->pageCount() > 0) {
        // The page is drawn afresh at the current dpi on every render, and pages are only drawn
        // when the document has at least one.
        const QImage image = m_document->pageImage(m_page, dpi());
        m_pageLabel->setPixmap(QPixmap::fromImage(image));
        m_pageLabel->resize(image.size());
    }
    m_status->setText(statusText());
    // The zoom percent is the render dpi over the screen's logical dpi, for example 57.8 / 96 →
    // 60%.
    m_scale->setText(QStringLiteral("缩放 %1%").arg(qRound(dpi() / logicalDpiX() * 100)));
    m_pageBox->setValue(m_page + 1);
    // The page box is usable only with two or more pages and while no print or export is running.
    m_pageBox->setEnabled(!m_busy && m_document->pageCount() > 1);
    // With zero pages, pageCount - 1 is -1, so last is true and every paging action ends up
    // disabled.
    const bool last = m_page >= m_document->pageCount() - 1;
    m_first->setEnabled(!m_busy && m_page > 0);
    m_prev->setEnabled(!m_busy && m_page > 0);
    m_next->setEnabled(!m_busy && !last);
    m_last->setEnabled(!m_busy && !last);
}

void ReportPreviewWindow::showPage(int page)
{
    // The upper bound is at least 0, so qBound never gets a maximum below its minimum; for
    // example, 5 pages and a request for page 7 show page index 4.
    m_page = qBound(0, page, qMax(0, m_document->pageCount() - 1));
    render();
    // Every page change, including one to the same page, starts at the top of the page.
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreviewWindow::setZoom(Zoom zoom)
{
    m_zoom = zoom;
    m_whole->setChecked(zoom == Zoom::WholePage);
    m_width->setChecked(zoom == Zoom::PageWidth);
    m_actual->setChecked(zoom == Zoom::Actual);
    render();
}

bool ReportPreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The page follows the room the scroll area really has, known only after it was laid out.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_zoom != Zoom::Actual)
        render();
    return QMainWindow::eventFilter(watched, event);
}

void ReportPreviewWindow::closeEvent(QCloseEvent *event)
{
    // While printing or exporting, the job runs inside this window's progress dialog; closing then
    // would delete the window (WA_DeleteOnClose) under the running job, so the close is refused.
    if (m_busy)
        event->ignore();
    else
        QMainWindow::closeEvent(event);
}

void ReportPreviewWindow::setBusy(bool busy)
{
    m_busy = busy;
    m_tools->setEnabled(!busy);
    m_whole->setEnabled(!busy);
    m_width->setEnabled(!busy);
    // Override cursors stack, so each setBusy(true) must be matched by exactly one setBusy(false),
    // or the wait cursor stays.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    // render applies the busy flag to the page box and the paging actions.
    render();
}

void ReportPreviewWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // The printer starts from the report layout's page setup and title, and the dialog's range is
    // preset to all pages.
    printer.setPageLayout(m_document->layout().pageLayout());
    printer.setDocName(m_document->layout().title);
    printer.setFromTo(1, qMax(1, m_document->pageCount()));
    QPrintDialog dialog(&printer, this);
    // The option lets the user choose a page range in the dialog; printTo reads it back from the
    // printer.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printTo(printer);
}

bool ReportPreviewWindow::printTo(QPrinter &printer)
{
    // The printer's 1-based range becomes 0-based. A 0 from Qt means no range was chosen, giving
    // from 0 and to -1.
    const int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int to = printer.toPage() > 0 ? printer.toPage() - 1 : -1;
    // A file name only matters when the printer writes PDF; for a physical printer pdfFile stays
    // empty and the file steps are skipped.
    const QString pdfFile = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    try {
        // The printer writes the file in place: never into a device, a pipe or through a link.
        if (!pdfFile.isEmpty())
            StagedFile::requireRegularOrNew(pdfFile);
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return false;
    }
    // From here every return path calls setBusy(false).
    setBusy(true);
    ProgressDialog progress(this, QStringLiteral("打印"), QStringLiteral("正在打印，请稍候。。。"),
                            m_document->pageCount(), true);
    progress.show();
    try {
        // A false result means the printing was stopped; the printer job is aborted, and any
        // partial PDF is deleted.
        if (!m_document->print(printer, from, to, progress.callback())) {
            printer.abort();
            if (!pdfFile.isEmpty())
                QFile::remove(pdfFile);    // stopped half-way
            setBusy(false);
            return false;
        }
        if (!pdfFile.isEmpty()) {
            // Printed to a PDF file: its text gets the same character maps as 导出为PDF.
            QString failed = ReportDocument::isWholePdf(pdfFile) ? QString() : QStringLiteral("磁盘已满或文件无法完整写入");
            // The character maps are fixed only in a file that was written completely;
            // fixRadicalsInFile returns an error text, empty on success.
            if (failed.isEmpty())
                failed = PdfTextMap::fixRadicalsInFile(pdfFile, m_document->layout().fontFamily);
            if (!failed.isEmpty()) {
                QFile::remove(pdfFile);
                // This throw is caught by the handler below, so disk and character map failures
                // take the same path as other errors: busy cleared and message shown.
                throw DbError(QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(pdfFile), failed));
            }
        }
    } catch (const DbError &e) {
        setBusy(false);
        m_prompter.error(this, e.message());
        return false;
    }
    setBusy(false);
    return true;
}

void ReportPreviewWindow::askPdf()
{
    // The suggested name is the report title with ".pdf".
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出为PDF文件"),
                                                      m_document->layout().title + QStringLiteral(".pdf"),
                                                      QStringLiteral("PDF文件(*.pdf)"));
    // An empty path means the dialog was cancelled. The message names pdfPath(path), the name
    // actually written.
    if (!path.isEmpty() && exportPdf(path))
        m_prompter.information(this, QStringLiteral("报表已导出到") + pdfPath(path));
}

QString ReportPreviewWindow::pdfPath(const QString &path)
{
    // Only a name without any suffix is changed: "月报" becomes "月报.pdf", while "a.txt" and "a.pdf"
    // stay as given.
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".pdf") : path;
}

bool ReportPreviewWindow::exportPdf(const QString &given)
{
    const QString path = pdfPath(given);
    setBusy(true);
    bool written = false;
    try {
        // The progress dialog lives inside the try block, so it is already destroyed when the
        // error message is shown.
        ProgressDialog progress(this, QStringLiteral("导出PDF"), QStringLiteral("正在导出，请稍候。。。"),
                                m_document->pageCount(), true);
        progress.show();
        // A false result from writePdf is returned as it is, without a message from this method.
        written = m_document->writePdf(path, progress.callback());
    } catch (const DbError &e) {
        setBusy(false);
        m_prompter.error(this, e.message());
        return false;
    }
    setBusy(false);
    return written;
}
