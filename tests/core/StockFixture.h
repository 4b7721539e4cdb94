#pragma once
#include "access/Session.h"
#include "TestDatabase.h"
#include "data/Database.h"
#include "engine/StockLedger.h"
#include "engine/StockRebuild.h"
#include "app/AppContext.h"
#include <QList>

// Builds small stock documents directly in the tables, the way the bill editors save them.
class StockFixture
{
public:
    struct Line { int goods; int storage; double amount; double price; };
    struct CheckLine { int goods; int storage; double book; double counted; double price; };
    struct MoveLine { int goods; double amount; double price; };
    struct LedgerRow { int operType; int prikey; QVariant detail; int goods; int storage; double amount; double price; int user; };

    explicit StockFixture(Database &db) : m_db(db) { session.LoggedIn = true; session.UserID = 3; }

    Session session;

    int goods(const QString &name);
    int stockIn(int stockType, const QList<Line> &lines, int userId = 7);
    int addStockInLine(int billId, const Line &line);
    int stockOut(int shipmentType, const QList<Line> &lines, int userId = 7);
    int check(int storage, const QList<CheckLine> &lines, int userId = 7);
    int transfer(int source, int dest, const QList<MoveLine> &lines, int userId = 7);
    int init(int goods, int storage, double amount, double price);

    // Ledger rows of a document in the order they were written.
    QList<LedgerRow> ledger(const QString &operTypes, int prikey) const;
    int ledgerCount() const;
    double ledgerSum(int goods, int storage) const;
    // Balance row, or nullopt when the pair has none.
    std::optional<std::pair<double, double>> balance(int goods, int storage) const;
    double amount(int goods, int storage) const { return balance(goods, storage).value_or(std::pair{0.0, 0.0}).first; }
    double avePrice(int goods, int storage) const { return balance(goods, storage).value_or(std::pair{0.0, 0.0}).second; }
    // Every balance row as "goods/storage=amount@price", sorted, for whole-table comparisons.
    QStringList balanceDump() const;
    void setBalance(int goods, int storage, double amount);

private:
    Database &m_db;
};

// A fresh database per test with the fixture builder and the engine services on it.
class StockDbTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        fx = std::make_unique<StockFixture>(db());
        ledger = std::make_unique<StockLedger>(db(), fx->session, &notifier);
        rebuild = std::make_unique<StockRebuild>(db(), fx->session);
    }
    std::unique_ptr<StockFixture> fx;
    StockNotifier notifier;
    std::unique_ptr<StockLedger> ledger;
    std::unique_ptr<StockRebuild> rebuild;
};
