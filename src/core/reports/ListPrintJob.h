#pragma once
#include "ReportDocument.h"
#include "ReportLayoutStore.h"
#include <QHash>
#include <QVariant>

class Database;

// A print of a list's rows through the report engine.
struct ListPrint
{
    ReportPair pair;                       // {0, 0}: the built-in layout only
    ReportLayout builtin;                  // used when the pair has no default layout
    bool hideGoodsName = false;            // the user's goods-name restriction
    QHash<QString, QString> labelTexts;    // named labels (kTitleLabel, kSubTitleLabel) -> text
    QHash<QString, QVariant> params;       // fields the rows lack (StorageName …); CorpName is added
    QImage finalPicture;                   // not null: a page of its own after the rows (the chart)
};

// The pair's default layout, or the built-in one. Throws DbError for a damaged stored layout.
ReportLayout listPrintLayout(Database &db, const ListPrint &print);

// The run options of the print: the decimals, the hidden goods name, CorpName and the job's
// labels and fields.
ReportRunOptions listPrintOptions(const ListPrint &print, const DecimalSettings &decimals, const QString &corpName);
