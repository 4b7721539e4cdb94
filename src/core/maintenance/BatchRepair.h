#pragma once
#include <QString>
#include <functional>

class Database;
class StockNotifier;
struct Session;

// The batch repairs of the SQL console, for the built-in administrator. Balances stay those of
// the ledger; the batches are rebuilt from every saved document.
class BatchRepair
{
public:
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    BatchRepair(Database &db, const Session &session, StockNotifier *notifier = nullptr);

    // 计算: one goods in one storage, given as typed. Throws RuleError for text that is not a
    // whole number above 0 and for anyone but the administrator; DbError from the database.
    void repairPair(const QString &goodsId, const QString &storageId);
    // The whole repair: batches without goods are dropped; stock-in lines, batches and balance
    // rows without a storage are given the first storage (their goods' ledger rebuilt from the
    // documents); then every goods's balances and batches. One transaction; false when stopped
    // through progress (nothing changed then).
    bool repairAll(const Progress &progress = {});

    static QString pairQuestion(int goodsId, int storageId);
    static QString allQuestion();

private:
    void checkAdministrator() const;
    Database &m_db;
    const Session &m_session;
    StockNotifier *m_notifier;
};
