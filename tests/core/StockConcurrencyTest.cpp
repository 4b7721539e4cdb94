#include "StockFixture.h"
#include "TestDatabase.h"
#include "engine/StockLedger.h"
#include "inventory/TransferService.h"
#include "stockout/ShipmentBillService.h"
#include <functional>
#include <QMutex>
#include <latch>
#include <thread>

namespace {

class StockConcurrencyTest : public DbTest {};

// Several workstations post bills of the same goods at once, each on its own connection (SQLite
// runs it on a shared file). Every balance must end equal to its ledger sum.
TEST_F(StockConcurrencyTest, ConcurrentPostingsKeepBalancesEqualToTheLedger)
{
    StockFixture fx(db());
    const int a = fx.goods(QStringLiteral("螺丝"));
    const int b = fx.goods(QStringLiteral("螺母"));
    constexpr int kThreads = 4;
    constexpr int kBills = 8;
    // Each thread's bills, made up front; lines in both storages and in both goods orders, so
    // lock order matters.
    QList<QList<int>> stockIns(kThreads);
    QList<QList<int>> stockOuts(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kBills; ++i) {
            const bool flip = (t + i) % 2 == 1;
            stockIns[t] << fx.stockIn(1, {{flip ? b : a, 1, 10, 1.0 + t}, {flip ? a : b, 2, 5, 2.0 + i}});
            stockOuts[t] << fx.stockOut(2, {{a, 1 + i % 2, 1, 9}, {b, 2 - i % 2, 2, 9}});
        }
    }

    QMutex errorsMutex;
    QStringList errors;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            try {
                // Connections are opened, used and closed in this thread only.
                std::unique_ptr<Database> own = testDb().openAnother();
                Session session;
                session.UserID = 10 + t;
                StockLedger ledger(*own, session);
                for (int i = 0; i < kBills; ++i) {
                    ledger.PostStockIn(stockIns[t][i]);
                    ledger.PostStockOut(stockOuts[t][i]);
                    ledger.UpdateStockInBalances(stockIns[t][i], false);
                    if (i % 3 == 0)
                        ledger.UpdateStockOutBalances(stockOuts[t][i], true);   // unpost and delete lines
                }
            } catch (const DbError &e) {
                QMutexLocker lock(&errorsMutex);
                errors << e.message() + QStringLiteral(" ") + e.detail();
            }
        });
    }
    for (std::thread &th : threads)
        th.join();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral("\n")).toStdString();

    for (int g : {a, b}) {
        for (int s : {1, 2}) {
            EXPECT_NEAR(fx.amount(g, s), fx.ledgerSum(g, s), 1e-9) << g << "/" << s;
            EXPECT_NE(fx.amount(g, s), 0) << g << "/" << s;
        }
    }
    // Stock-ins: 32 bills × 15; stock-outs: 3 per bill, every third thread-bill unposted.
    const double expectedTotal = kThreads * kBills * 15.0 - kThreads * (kBills - 3) * 3.0;
    EXPECT_NEAR(fx.amount(a, 1) + fx.amount(a, 2) + fx.amount(b, 1) + fx.amount(b, 2), expectedTotal, 1e-9);
    StockLedger ledger(db(), fx.session);
    EXPECT_DOUBLE_EQ(fx.avePrice(a, 1), ledger.GetAveragePrice(a));
    EXPECT_DOUBLE_EQ(fx.avePrice(a, 2), ledger.GetAveragePrice(a));
}

// With the stock limit on, workstations taking the same stock at the same moment (stock-outs,
// transfers out of the storage): the check and the posting of one save see no other save in
// between, so exactly as many documents are stored as the stock covers.
TEST_F(StockConcurrencyTest, StockLimitHoldsBetweenWorkstations)
{
    StockFixture fx(db());
    db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '0'), ('分仓', '0')");
    const int screw = fx.goods(QStringLiteral("螺丝"));
    StockLedger(db(), fx.session).PostStockIn(fx.stockIn(1, {{screw, 1, 10, 2}}));
    const QDate day(2025, 3, 1);
    using Save = std::function<void(Database &, const Session &, double)>;
    const Save stockOut = [&](Database &own, const Session &session, double amount) {
        ShipmentBillService service(own, session);
        ShipmentRules rules = service.rules(Ini(QString()), DecimalSettings{});
        rules.stockLimit = true;
        ShipmentBill bill = service.newBill(2, day);
        bill.customerName = QStringLiteral("零售客户");
        BillLine line;
        line.goodsId = screw;
        line.storageId = 1;
        line.amount = amount;
        bill.lines << line;
        service.save(bill, rules, day);
    };
    const Save transfer = [&](Database &own, const Session &session, double amount) {
        TransferService service(own, session);
        TransferBill bill = service.newBill(day);
        bill.sourceId = 1;
        bill.destId = 2;
        TransferLine line;
        line.goodsId = screw;
        line.moveAmount = amount;
        bill.lines << line;
        service.save(bill, day, TransferRules{true});
    };
    const struct { const char *what; Save save; double amount; int saves; } cases[] = {
        {"stock-out of the whole stock", stockOut, 10, 1},
        {"stock-outs of 4", stockOut, 4, 2},
        {"transfers of 4", transfer, 4, 2},
    };
    for (const auto &c : cases) {
        constexpr int kThreads = 6;
        std::latch ready(kThreads);
        QMutex mutex;
        QStringList errors;
        int saved = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                try {
                    std::unique_ptr<Database> own = testDb().openAnother();
                    Session session;
                    session.LoggedIn = true;
                    session.UserID = 1;
                    ready.arrive_and_wait();
                    try {
                        c.save(*own, session, c.amount);
                        QMutexLocker lock(&mutex);
                        ++saved;
                    } catch (const RuleError &) {
                        // refused: the stock is gone
                    }
                } catch (const DbError &e) {
                    QMutexLocker lock(&mutex);
                    errors << e.message() + QStringLiteral(" ") + e.detail();
                }
            });
        }
        for (std::thread &th : threads)
            th.join();
        ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral("\n")).toStdString();
        EXPECT_EQ(saved, c.saves) << c.what;
        EXPECT_NEAR(fx.amount(screw, 1), 10 - c.saves * c.amount, 1e-9) << c.what;
        EXPECT_NEAR(fx.amount(screw, 1), fx.ledgerSum(screw, 1), 1e-9) << c.what;
        // The next case starts from the whole stock again.
        for (const char *table : {"ShipmentDetail", "ShipmentBill", "GoodsMoveDetail", "GoodsMove"})
            db().exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        StockRebuild(db(), fx.session).RebuildLedgerAndBalances();
        ASSERT_NEAR(fx.amount(screw, 1), 10, 1e-9);
    }
}

}
