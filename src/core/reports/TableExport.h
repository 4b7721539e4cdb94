#pragma once
#include "app/AppContext.h"
#include "data/RowSource.h"
#include "data/TextHelpers.h"
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// One exported column: the field read from the rows and the caption written above it. Numbers
// take the format set here, else the one their field name calls for (ExportFieldFormat).
struct ExportColumn
{
    QString field;
    QString caption;
    std::optional<FieldFormat> format = {};
};

FieldFormat exportFormat(const ExportColumn &column);

struct ExportOptions
{
    QString title;               // written merged across the first row when not empty
    DecimalSettings decimals;    // number formats of money, price and quantity columns
};

// Told after every row: rows written and the total (-1 when unknown). Returning false stops the
// export; nothing is left behind then.
using ExportProgress = std::function<bool(qint64 done, qint64 total)>;

enum class ExportResult { Written, Cancelled };

// Writes rows into a spreadsheet file chosen by the extension: ".csv" gives a CSV file, anything
// else an .xlsx workbook. The file appears only when complete; on a failure a DbError with a
// message for the user is thrown and no file is left (an existing file stays as it was).
ExportResult exportTable(const QString &path, const QList<ExportColumn> &columns, RowSource &rows,
                         const ExportOptions &options, const ExportProgress &progress = {});

// The positions of the columns' fields in the rows; throws DbError naming a missing field, or
// when there are no columns.
QList<int> exportFieldIndexes(const QList<ExportColumn> &columns, const RowSource &rows);
