/*
 * Picks the CSV or xlsx writer for an export by the path's extension and gives both writers two
 * shared helpers: the number format of a column, and the row positions of the chosen fields, which
 * are checked before either writer makes a file.
 */
#include "TableExport.h"
#include "CsvExport.h"
#include "XlsxExport.h"
#include "data/DbError.h"

ExportResult exportTable(const QString &path, const QList<ExportColumn> &columns, RowSource &rows,
                         const ExportOptions &options, const ExportProgress &progress)
{
    // The test ignores case, so "report.CSV" also goes to CSV; any other ending, including none,
    // gives a workbook.
    if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return CsvExport::write(path, columns, rows, options, progress);
    return XlsxExport::write(path, columns, rows, options, progress);
}

FieldFormat exportFormat(const ExportColumn &column)
{
    return column.format.value_or(ExportFieldFormat(column.field.toLower()));
}

QList<int> exportFieldIndexes(const QList<ExportColumn> &columns, const RowSource &rows)
{
    if (columns.isEmpty())
        throw DbError(QStringLiteral("请选择要输出的列"));
    QList<int> indexes;
    for (const ExportColumn &column : columns) {
        const int at = rows.fieldIndex(column.field);
        if (at < 0)
            throw DbError(QStringLiteral("找不到字段 %1").arg(column.field));
        indexes << at;
    }
    return indexes;
}
