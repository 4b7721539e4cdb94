#pragma once
#include "TableExport.h"

// Writes rows into an .xlsx workbook: one sheet, font 宋体 10, width 12 per column, the captions
// centred in the header row (row 2 under a merged title, else row 1), numbers as numbers with
// the number format their field name calls for (ExportFieldFormat, ExcelNumberFormat), dates as
// dates, text as text. Any number of columns (A … Z, AA, AB …); rows up to the sheet's limit.
class XlsxExport
{
public:
    static ExportResult write(const QString &path, const QList<ExportColumn> &columns, RowSource &rows,
                              const ExportOptions &options, const ExportProgress &progress = {});
};
