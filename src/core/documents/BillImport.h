#pragma once
#include "data/WorkbookMapping.h"
#include "engine/StockTypes.h"
#include <QDate>

class Database;
class Ini;
class StockNotifier;
class WorkbookReader;
struct Session;

// What a file is imported as.
struct BillImportRequest
{
    StockDocKind document = StockDocKind::StockIn;   // StockIn or StockOut
    int kind = 1;               // StockTypeID or ShipmentTypeID
    bool allowShort = false;    // stock-out: issue more than the stock although the stock limit is on
    QDate today;                // the numbering day, and the date of bills whose rows give none
    // stock-in: receive serials that another purchase receipt holds in stock (refused otherwise)
    bool allowSerialsInStock = false;
};

// One bill the import saved.
struct ImportedBill
{
    int id = 0;
    QString code;          // the bill number it got
    QString paperCode;     // its 原始单号, "" when the file has none
    int firstRow = 0;      // worksheet row of its first line
    int lines = 0;
};

// Stock-in or stock-out bills from a workbook, for scripts and other systems. Captions of row 1:
// 日期, 往来单位 (a partner of the kind, or a department for the kinds whose counterpart is
// one), 仓库, 商品编码 (or 商品名称), 数量, 单价, 原始单号, 备注, 串号 (the line's serials
// separated by commas, blanks around them dropped). Rows with the same 原始单号
// form one bill (every row one bill without that column); an empty 日期 or 往来单位 takes the
// bill's, an empty 单价 the price the editor would offer. Every bill goes through its save
// service as the editor's 保存 does: validation, the user's rights and storages, numbering,
// posting and the stock limit. All bills are one transaction: an unknown name, a bad cell or a
// bill the save refuses stops the import naming the worksheet row and column, and nothing is
// written.
class BillImport
{
public:
    BillImport(Database &db, const Session &session, StockNotifier *notifier = nullptr);

    static const QList<ImportField> &fields();

    // The ini gives the workstation's rules (start date, System/ShipmentAmount). Throws RuleError
    // ("导入出错：…") or DbError; a retry after a clash with another workstation is done here.
    QList<ImportedBill> run(WorkbookReader &reader, const FieldMapping &mapping, const BillImportRequest &request,
                            const Ini &ini);

private:
    Database &m_db;
    const Session &m_session;
    StockNotifier *m_notifier;
};
