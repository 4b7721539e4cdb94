#pragma once
#include "TableExport.h"

// Writes rows as comma-separated UTF-8 text (with a byte-order mark so spreadsheets read the
// Chinese texts): the title line when given, the captions, then one line per row. Numbers carry
// the decimals their field name calls for, without thousands separators; dates "yyyy-MM-dd". A
// text that a spreadsheet would run as a formula (= + - @, leading tab or CR) starts with a quote.
class CsvExport
{
public:
    static ExportResult write(const QString &path, const QList<ExportColumn> &columns, RowSource &rows,
                              const ExportOptions &options, const ExportProgress &progress = {});
};
