/*
 * Builds a report document from a row source behind a cancellable progress dialog and opens it in
 * a new preview window; it also runs other report work so that database and layout failures are
 * shown through the prompter instead of propagating to the caller.
 */
#include "ReportPreview.h"
#include "ReportPreviewWindow.h"
#include "data/DbError.h"
#include "widgets/ProgressDialog.h"

ReportPreviewWindow *PreviewReport(QWidget *parent, const ReportLayout &layout,
                                   const std::function<std::unique_ptr<RowSource>()> &openRows,
                                   const ReportRunOptions &options, const Prompter &prompter)
{
    std::optional<ReportDocument> document;
    try {
        std::unique_ptr<RowSource> rows = openRows();
        ProgressDialog progress(parent, QStringLiteral("报表预览"), QStringLiteral("正在生成报表，请稍候。。。"),
                                rows->rowCountHint(), true);
        // The dialog only appears when the hint is above 500 rows, so short reports open without a
        // brief flash of progress.
        if (rows->rowCountHint() > 500)
            progress.show();
        document = ReportDocument::build(layout, *rows, options, progress.callback());
    } catch (const DbError &e) {
        prompter.error(parent, e.message());
        return nullptr;
    }
    // When build gives back no document, as on cancelling, no window opens and the caller gets
    // nullptr without any message.
    if (!document)
        return nullptr;
    auto *window = new ReportPreviewWindow(std::make_shared<const ReportDocument>(std::move(*document)), parent);
    window->setWindowFlag(Qt::Window);
    window->setPrompter(prompter);
    window->showMaximized();
    return window;
}

bool RunShowingReportErrors(QWidget *parent, const Prompter &prompter, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const ReportLayoutError &e) {
        prompter.error(parent, e.message());
    } catch (const DbError &e) {
        prompter.error(parent, e.message());
    }
    return false;
}
