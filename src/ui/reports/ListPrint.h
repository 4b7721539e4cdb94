#pragma once
#include "reports/ListPrintJob.h"
#include "widgets/Prompter.h"
#include <functional>
#include <memory>

class AppContext;
class QWidget;
class QueryModel;
class RowSource;
class ReportPreviewWindow;

// Prints the rows openRows gives through the pair's default layout or the built-in one into the
// preview (with progress that can cancel). Returns nothing when cancelled or failed; a failure,
// e.g. a damaged stored layout, was shown.
ReportPreviewWindow *PrintRows(QWidget *parent, AppContext &ctx, const std::function<std::unique_ptr<RowSource>()> &openRows,
                               const ListPrint &print, const Prompter &prompter);

// Prints every row of the model's statement, in its order and numbered in field RecID, through
// the pair's default layout or the built-in one, into the preview (with progress that can cancel).
// Returns nothing when cancelled or failed; a failure, e.g. a damaged stored layout, was shown.
ReportPreviewWindow *PrintQueryRows(QWidget *parent, AppContext &ctx, const QueryModel &model, const ListPrint &print,
                                    const Prompter &prompter);

// 报表设计 of a list print: the pair's stored layouts, the designer offering the given fields
// together with the row number (RecID) and CorpName.
void DesignListLayouts(QWidget *parent, AppContext &ctx, ReportPair pair, const ReportLayout &builtin,
                       const QStringList &fields, const Prompter &prompter);
