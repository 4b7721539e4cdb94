#pragma once
#include "reports/BoundSql.h"
#include <QString>

class Database;
struct Session;

struct BinRecord
{
    int id = 0;             // 0 for a new bin
    QString name;
    QString remark;
    int storageId = 0;
};

// What the bin stock inquiry (库位查询) shows.
struct BinStockFilter
{
    QString goodsName;      // part of the goods name; empty: every goods
    QString binName;        // part of the bin name; empty: every bin
    bool showZero = true;   // also the goods whose bin stock sums to 0
};

// Bins (库位) inside storages, and the stock of each goods item per bin from the bin movements.
class BinService
{
public:
    BinService(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // GoodsSectionID, GoodsSectionName, StorageName, Remark, StorageID in key order.
    static QString listSql();
    BinRecord load(int id) const;
    // Checks ("请输入库位名称", "请选择所在仓库！ ") and writes the bin. Returns the id.
    int save(const BinRecord &bin);
    // Refused while bin movements or document and check lines name the bin.
    void remove(int id);

    // One row per bin and goods with movements: GoodsSectionID, GoodsID, GoodsName, GoodCode,
    // Spec, Model, StorageName, GoodsSectionName, StockIn, StockOut, Rest. Summed by the
    // database; movements whose goods or bin is gone keep their row with empty names.
    static BoundSql stockQuery(const BinStockFilter &filter);

private:
    Database &m_db;
    const Session &m_session;
};
