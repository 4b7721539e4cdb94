#pragma once
#include "reports/BoundSql.h"
#include <QDateTime>
#include <QList>
#include <QString>

class Database;
class StockNotifier;
struct Session;

// One opening quantity (StockInit): a goods item, a storage, a quantity and a price.
struct OpeningStockRow
{
    int initId = 0;          // 0 for a new row
    int goodsId = 0;
    int storageId = 0;
    QDateTime initDate;
    double amount = 0;
    double price = 0;
    QString remark;
    bool locked = false;     // IsImport = 1: no longer editable
};

// What the row dialog shows of the chosen goods.
struct OpeningGoodsText
{
    QString name, code, spec, model, brand;
};

struct OpeningStockFilter
{
    int storageId = 0;       // 0: every storage
    QString goodsName;
    QString goodsCode;
};

// The opening-stock rows and their ledger entries. Every write is one transaction: the row and
// its posting (PostStockInit) commit together, so a row always has exactly one ledger entry and
// a row moved to another goods or storage leaves nothing at its old place.
class OpeningStock
{
public:
    OpeningStock(Database &db, const Session &session, StockNotifier *notifier = nullptr);

    // The list with its derived 成本 (Cost), newest first, filtered by storage and goods texts.
    static BoundSql listSql(const OpeningStockFilter &filter);

    // Throws ConcurrentChangeError when the row is gone.
    OpeningStockRow load(int initId) const;
    // Checks ("请选择商品!", "请选择库房!", a storage the user may not use, a locked row), writes the
    // row and posts it. A new row gets the session's user. Returns the row's InitID.
    int save(const OpeningStockRow &row);
    // Empty texts when the goods is gone.
    OpeningGoodsText goodsText(int goodsId) const;
    // Unposts and deletes the rows (locked ones too), all or none.
    void remove(const QList<int> &initIds);

    static QString lockedMessage() { return QStringLiteral("已更新记录,不能再修改!"); }

private:
    Database &m_db;
    const Session &m_session;
    StockNotifier *m_notifier;
};
