#pragma once
#include "reports/ReportDocument.h"
#include "widgets/Prompter.h"
#include <functional>
#include <memory>

class QWidget;
class ReportPreviewWindow;

// Runs a layout over rows, showing progress that can cancel, and opens the result in the preview
// window. Returns nothing when cancelled or failed (the failure was shown).
ReportPreviewWindow *PreviewReport(QWidget *parent, const ReportLayout &layout,
                                   const std::function<std::unique_ptr<RowSource>()> &openRows,
                                   const ReportRunOptions &options, const Prompter &prompter);

// Runs work; a database or layout failure is shown to the user. False when work failed.
bool RunShowingReportErrors(QWidget *parent, const Prompter &prompter, const std::function<void()> &work);
