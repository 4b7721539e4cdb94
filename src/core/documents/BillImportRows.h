#pragma once
#include "BillImport.h"
#include "BillLine.h"
#include <optional>

// A workbook row of a bill import with its names resolved.
struct BillImportLine
{
    int row = 0;                       // worksheet row
    GoodsRow goods;
    int storageId = 0;
    double amount = 0;
    std::optional<double> price;       // none: the editor's price
    QString remark;
    QStringList serials;
};

// The rows of one 原始单号, in worksheet order.
struct BillImportDraft
{
    QString paperCode;
    QDate date;                        // invalid when no row gives one
    int counterpartId = 0;
    QString counterpartName;
    QList<BillImportLine> lines;
};

// Reads every row of the workbook into bills, in the order their first rows come, finding the
// counterpart, storage and goods each row names (active goods by 商品编码, else by 商品名称).
// Throws RuleError naming the row and column for a required column that is missing, a name
// that names nothing or several records, a storage the user may not use, a bad cell, and rows
// of one bill that give different dates or counterparts.
QList<BillImportDraft> readImportBills(Database &db, const Session &session, WorkbookReader &reader,
                                       const FieldMapping &mapping, const BillImportRequest &request);
