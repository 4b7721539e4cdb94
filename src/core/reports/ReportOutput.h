#pragma once
#include "ListPrintJob.h"
#include "ReportDefinition.h"

class Database;
struct Session;

// What the report screen and the command line share when a report leaves the program.

// The print of a report's rows: its pair, its built-in layout and the subtitle of the values
// the rows were read with.
ListPrint reportListPrint(const ReportDefinition &definition, const ReportFilterValues &searched, bool hideGoodsName);

// The report's export list (exportList) without 商品名称 when the user may not see goods names.
QList<ExportColumn> reportExportColumns(const ReportDefinition &definition, bool hideGoodsName);

enum class ReportFileFormat { Csv, Xlsx, Pdf };

struct ReportFileResult
{
    qint64 rows = 0;
    int pages = 0;     // PDF only
};

// Runs the report's statement for the values as the session's user and writes the file: CSV
// and xlsx carry the export list, numbered, with the footer's totals as the last line ("合计：");
// the PDF is the print through the pair's default layout or the built-in one. The file appears
// only when complete. Throws DbError, the missing input's message among them.
ReportFileResult writeReportFile(Database &db, const Session &session, const ReportDefinition &definition,
                                 const ReportFilterValues &values, ReportFileFormat format, const QString &path);
