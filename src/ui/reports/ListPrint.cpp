/*
 * Turns row lists into previews and opens their designer. PrintRows picks the layout and run
 * options and hands openRows to PreviewReport. PrintQueryRows wraps a QueryModel's rows so that
 * each row is numbered. DesignListLayouts opens the designer for a pair.
 */
#include "ListPrint.h"
#include "ReportDesignScreen.h"
#include "ReportPreview.h"
#include "app/AppContext.h"
#include "data/QueryModel.h"
#include "reports/NumberedRows.h"
#include "reports/ReportDefinition.h"

ReportPreviewWindow *PrintRows(QWidget *parent, AppContext &ctx, const std::function<std::unique_ptr<RowSource>()> &openRows,
                               const ListPrint &print, const Prompter &prompter)
{
    ReportLayout layout;
    // If choosing the layout fails, RunShowingReportErrors shows the error and returns false, and
    // no preview opens.
    const bool chosen = RunShowingReportErrors(parent, prompter, [&] { layout = listPrintLayout(ctx.database(), print); });
    if (!chosen)
        return nullptr;
    const ReportRunOptions options = listPrintOptions(print, ctx.decimals, ctx.session.CompanyShortName);
    return PreviewReport(parent, layout, openRows, options, prompter);
}

ReportPreviewWindow *PrintQueryRows(QWidget *parent, AppContext &ctx, const QueryModel &model, const ListPrint &print,
                                    const Prompter &prompter)
{
    // Only a pointer to the model is captured, so the model must outlive the preview that reopens
    // its rows.
    const QueryModel *rows = &model;
    return PrintRows(parent, ctx, [rows]() -> std::unique_ptr<RowSource> {
        return std::make_unique<NumberedRows>(rows->openRows(), kReportRowNumber);
    }, print, prompter);
}

void DesignListLayouts(QWidget *parent, AppContext &ctx, ReportPair pair, const ReportLayout &builtin,
                       const QStringList &fields, const Prompter &prompter)
{
    // The row number field and CorpName always come before the caller's fields.
    OpenReportDesigner(parent, ctx.database(), pair, builtin,
                       QStringList{kReportRowNumber, QStringLiteral("CorpName")} + fields, prompter);
}
