#pragma once
#include "data/WorkbookMapping.h"

class Database;
class WorkbookReader;

struct GoodsImportResult
{
    int goodsAdded = 0;
    int unitsAdded = 0;
    int typesAdded = 0;
    int picturesAdded = 0;
    int picturesSkipped = 0;   // worksheet pictures in a form that cannot be read (drawings, EMF …)
    bool cancelled = false;    // stopped through the progress callback: nothing written
};

// The goods import from a workbook, for the catalogue window and tessary-admin: one goods item per
// worksheet row into the given type, units and types found by name or created once, the .xlsx
// worksheet's pictures taken in their order for the rows (picture n for sheet row n + 1).
// All or nothing in one transaction: a cell that does not fit (a text too long for its column,
// a text that is no number in a number field) stops it with a message naming the worksheet row
// and column, and nothing is written. 单价 takes a non-negative decimal, anything else gives 0.
class GoodsImport
{
public:
    explicit GoodsImport(Database &db) : m_db(db) {}

    // 1 商品名称 … 18 图片 (GoodsName … Picture); 0 is 不导入.
    static const QList<ImportField> &fields();
    static constexpr int kUnitField = 8;
    static constexpr int kTypeField = 17;
    static constexpr int kPictureField = 18;

    GoodsImportResult run(WorkbookReader &reader, const FieldMapping &mapping, int goodsTypeId,
                          const ImportProgress &progress = {});

    // The 单价 rule: a number cell >= 0 or text of digits with at most one inner point; else 0.
    static double unitPrice(const QVariant &cell);

private:
    Database &m_db;
};
