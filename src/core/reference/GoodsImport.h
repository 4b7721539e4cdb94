#pragma once
#include "data/NumberEntry.h"
#include "data/WorkbookMapping.h"

class Database;
class WorkbookReader;
struct Session;

struct GoodsImportResult
{
    int goodsAdded = 0;
    int unitsAdded = 0;
    int typesAdded = 0;
    int picturesAdded = 0;
    int picturesSkipped = 0;   // worksheet pictures in a form that cannot be read (drawings, EMF …)
    bool noPictures = false;   // a column maps to 图片 but the sheet holds no picture (.xls, .csv)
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
    GoodsImport(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // 1 商品名称 … 18 图片 (GoodsName … Picture); 0 is 不导入.
    static const QList<ImportField> &fields();
    static constexpr int kUnitField = 8;
    static constexpr int kTypeField = 17;
    static constexpr int kPictureField = 18;

    GoodsImportResult run(WorkbookReader &reader, const FieldMapping &mapping, int goodsTypeId,
                          const ImportProgress &progress = {});

    // What a number column accepts: prices and stock limits not below 0, within the program's
    // bounds. A cell that does not pass refuses the import naming its row and column.
    static NumberRule numberRule(const QString &field);

private:
    Database &m_db;
    const Session &m_session;
};
