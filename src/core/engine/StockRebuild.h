#pragma once
#include <QStringList>
#include <functional>

class Database;
class StockNotifier;
struct Session;

// What the data check repaired: one line per orphan ledger row, GoodsName + ",数据有问题，已修复.",
// with "商品(编号 N，已不存在)" in place of the name when the goods no longer exists.
struct DataCheckReport
{
    QStringList lines;
    int repairedRows = 0;       // every orphan row removed
    bool clean() const { return repairedRows == 0; }
    // The text a screen or the command line shows when nothing was found.
    static QString cleanMessage() { return QStringLiteral("检查完成，没有检查到错误!"); }
};

// Which documents the data initialisation deletes (the check boxes of TFm_DataInit).
// goods ("清除商品信息") deletes the goods and their balances and forces every other choice on.
struct DataInitOptions
{
    bool stockInit = true;      // 清除初始化库存数据
    bool stockIn = true;        // 清除所有入库数据
    bool shipment = true;       // 清除所有出库数据
    bool stockMove = true;      // 清除仓库调拨数据
    bool stockCheck = true;     // 清除盘点数据
    bool goods = false;         // 清除商品信息
};

struct DataInitReport
{
    int ledgerRows = 0;         // ledger rows rebuilt from the remaining documents
    int balanceRows = 0;        // balance rows recomputed
};

// Rebuilds of the ledger and balances from the documents, the once-per-database upgrade tasks,
// the data check and the data initialisation. Each runs as one transaction and throws DbError.
class StockRebuild
{
public:
    using PinyinFunction = std::function<QString(const QString &)>;

    StockRebuild(Database &db, const Session &session, StockNotifier *notifier = nullptr);

    // Inserts the ledger rows of every document (every transfer, executed or not). The caller
    // empties StockHistory first; balances are not touched.
    int RebuildAllHistory();
    // Replaces the goods's ledger rows from its documents and recomputes every balance row of
    // the goods (storages no longer in the ledger drop to 0).
    void RebuildGoodsHistory(int goodsId);
    // Empties the ledger, rebuilds it from every document and recomputes every balance row and
    // batch. Returns the number of ledger rows written.
    int RebuildLedgerAndBalances();
    // Recomputes every balance row and every ledger pair from the ledger, set-based, and the
    // batches' remainders with them.
    int RecalcAllBalances();

    // Upgrade task "2011053101" "更新拼音缩写": PY of goods without one. Runs once per database.
    void UpgradePinyinCodes(const PinyinFunction &pinyinInitials);
    // Upgrade task "2019012501" "检查库存数量": recompute and verify every balance. Once per database.
    void UpgradeCheckStock();
    // Upgrade task "2026121302" "生成库存批次": the receipt batches of every stored document, once
    // per database (a saved document brings only its own receipts in line, so the older ones must
    // be there first).
    void UpgradeBatches();

    // Removes stock-in/stock-out ledger rows (every type of the bill kinds' ranges, 10-19 and
    // 20-29) whose document line no longer exists and recomputes their goods.
    DataCheckReport RunDataCheck();
    // Deletes the chosen documents, rebuilds the ledger and recomputes every balance.
    DataInitReport RunDataInit(DataInitOptions options);

    static constexpr const char *PinyinTaskCode = "2011053101";
    static constexpr const char *CheckStockTaskCode = "2019012501";
    static constexpr const char *BatchesTaskCode = "2026121302";

private:
    Database &m_db;
    const Session &m_session;
    StockNotifier *m_notifier;
};
