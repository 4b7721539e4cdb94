#pragma once
#include "data/WorkbookMapping.h"

class Database;
class StockNotifier;
class WorkbookReader;
struct Session;

// Which goods an imported row counts as the same as an existing one: the name always, the
// other texts when ticked.
struct GoodsDuplicateRule
{
    bool sameCode = true;
    bool sameSpec = false;
    bool sameModel = false;
};

struct OpeningStockImportResult
{
    int rowsAdded = 0;
    int goodsAdded = 0;
    int storagesAdded = 0;
    bool cancelled = false;    // stopped through the progress callback: nothing written
};

// The opening-stock import from a workbook, for the opening-stock list and tessary-admin: one
// opening-stock row per worksheet row with a goods name, posted at once; goods, units, goods
// types and storages found by name or created. A blank storage is "默认仓库"; a blank goods type
// is "未分类". All or nothing in one transaction: a bad cell (a quantity or price that is no
// number, a text too long for its column, a storage the user may not use) stops it with the
// worksheet row and column, and nothing is written.
class OpeningStockImport
{
public:
    OpeningStockImport(Database &db, const Session &session, StockNotifier *notifier = nullptr);

    // 1 商品名称 … 16 备注 (8 is not used).
    static const QList<ImportField> &fields();
    static constexpr int kNameField = 1;
    static inline const QString kDefaultStorage = QStringLiteral("默认仓库");

    OpeningStockImportResult run(WorkbookReader &reader, const FieldMapping &mapping, const GoodsDuplicateRule &rule,
                                 const ImportProgress &progress = {});

private:
    Database &m_db;
    const Session &m_session;
    StockNotifier *m_notifier;
};
