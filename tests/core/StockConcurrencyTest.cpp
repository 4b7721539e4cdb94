#include "StockFixture.h"
#include "TestDatabase.h"
#include "engine/StockLedger.h"
#include "stockout/ShipmentBillService.h"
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

// With the stock limit on, workstations issuing the same stock at the same moment: the check and
// the posting of one save see no other save in between, so exactly as many bills are stored as
// the stock covers and the balance never goes below 0.
TEST_F(StockConcurrencyTest, StockLimitHoldsBetweenWorkstations)
{
    StockFixture fx(db());
    db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '0')");
    const int screw = fx.goods(QStringLiteral("螺丝"));
    StockLedger(db(), fx.session).PostStockIn(fx.stockIn(1, {{screw, 1, 10, 2}}));
    const struct { double issued; int saves; } cases[] = {{10, 1}, {4, 2}};
    for (const auto &c : cases) {
        constexpr int kThreads = 6;
        std::latch ready(kThreads);
        QMutex mutex;
        QStringList errors;
        int saved = 0;
        int refused = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                try {
                    std::unique_ptr<Database> own = testDb().openAnother();
                    Session session;
                    session.LoggedIn = true;
                    session.UserID = 10 + t;
                    ShipmentBillService service(*own, session);
                    ShipmentRules rules;
                    rules.stockLimit = true;
                    ShipmentBill bill = service.newBill(2, QDate(2025, 3, 1));
                    bill.customerName = QStringLiteral("零售客户");
                    BillLine line;
                    line.goodsId = screw;
                    line.storageId = 1;
                    line.amount = c.issued;
                    line.unitPrice = 5;
                    bill.lines << line;
                    ready.arrive_and_wait();
                    try {
                        service.save(bill, rules, QDate(2025, 3, 1));
                        QMutexLocker lock(&mutex);
                        ++saved;
                    } catch (const StockShortageError &) {
                        QMutexLocker lock(&mutex);
                        ++refused;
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
        EXPECT_EQ(saved, c.saves) << c.issued;
        EXPECT_EQ(refused, kThreads - c.saves) << c.issued;
        EXPECT_NEAR(fx.amount(screw, 1), 10 - c.saves * c.issued, 1e-9) << c.issued;
        EXPECT_NEAR(fx.amount(screw, 1), fx.ledgerSum(screw, 1), 1e-9);
        // The next case starts from the whole stock again.
        db().exec("DELETE FROM ShipmentDetail");
        db().exec("DELETE FROM ShipmentBill");
        StockRebuild(db(), fx.session).RebuildLedgerAndBalances();
        ASSERT_NEAR(fx.amount(screw, 1), 10, 1e-9);
    }
}

}
