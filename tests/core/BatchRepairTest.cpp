/*
 * Checks BatchRepair on a stock-in line and a balance row that sit under storage 0, while storages
 * 3 and 4 exist and no batch row is present. state() turns the line's storage, the balances and
 * the batches into one string, so a whole repair can be compared in a single check. list()
 * supplies the "storage:amount" pairs for that string. The tests cover a cancelled run, a full
 * run, the argument checks of repairPair and the refusal of a non-administrator.
 */
#include "TestDatabase.h"
#include "access/Session.h"
#include "data/DbError.h"
#include "maintenance/BatchRepair.h"

namespace {

// A stock-in line of 5 that lost its storage, with its balance row under storage 0.
class BatchRepairTest : public AdminDbTest
{
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        // When m_test is unset the fixture inserts nothing and the test body has no data to work
        // on.
        if (!m_test)
            return;
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, IsValid) VALUES (1, '螺丝', 1)");
        db().exec("INSERT INTO StorageInfo (StorageID, StorageName) VALUES (3, '总仓'), (4, '分仓')");
        db().exec("INSERT INTO StockBill (StockBillID, StockTypeID, StockDate, UserID) VALUES (1, 1, ?, 1)",
                  {Database::dateParam(QDate(2026, 3, 2))});
        db().exec("INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (1, 1, 0, 5, 2)");
        db().exec("INSERT INTO GoodsStock (GoodsID, StorageID, Amount, AvePrice) VALUES (1, 0, 5, 2)");
    }
    QString state()
    {
        return QStringLiteral("line %1, balances %2, batches %3")
            .arg(db().scalar("SELECT StorageID FROM StockDetail").toInt())
            .arg(list("SELECT StorageID, Amount FROM GoodsStock ORDER BY StorageID"))
            .arg(list("SELECT StorageID, RetainAmount FROM GoodsStockDetail ORDER BY StorageID"));
    }
    QString list(const char *sql)
    {
        QStringList rows;
        QSqlQuery q = db().exec(QString::fromLatin1(sql));
        while (q.next())
            rows << QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(q.value(1).toDouble());
        return rows.join(QLatin1Char(' '));
    }
};

} // namespace

TEST_F(BatchRepairTest, LinesWithoutStorageGoToTheFirstOneWithTheirBalanceAndBatch)
{
    const QString before = state();
    // A callback that returns false makes repairAll return false and leaves the line, the balances
    // and the batches exactly as they were.
    EXPECT_FALSE(BatchRepair(db(), admin).repairAll([](qint64, qint64) { return false; }));
    EXPECT_EQ(state(), before);

    EXPECT_TRUE(BatchRepair(db(), admin).repairAll());
    // Storage 3 is the lowest existing id, so the line and its balance move there and a batch
    // holding the remaining 5 appears.
    EXPECT_EQ(state(), QStringLiteral("line 3, balances 3:5, batches 3:5"));
}

TEST_F(BatchRepairTest, OnePairTakesWholeIdsFromTheAdministratorOnly)
{
    // Each pair fails on one check: a goods id that is no number, an empty storage, goods id 0 and
    // a negative storage.
    for (const auto &[goods, storage] : {std::pair{"x", "3"}, {"1", ""}, {"0", "3"}, {"1", "-3"}})
        EXPECT_THROW(BatchRepair(db(), admin).repairPair(QString::fromLatin1(goods), QString::fromLatin1(storage)), RuleError)
            << goods << "/" << storage;
    // The copy differs from admin only in UserID, so both refusals below turn on that field alone.
    Session clerk = admin;
    clerk.UserID = 2;
    EXPECT_THROW(BatchRepair(db(), clerk).repairPair(QStringLiteral("1"), QStringLiteral("3")), RuleError);
    EXPECT_THROW(BatchRepair(db(), clerk).repairAll(), RuleError);

    ASSERT_TRUE(BatchRepair(db(), admin).repairAll());
    // Deleting the batches after a full repair leaves only the batch missing, so repairPair must
    // rebuild it by itself; the spaces around " 1 " are accepted.
    db().exec("DELETE FROM GoodsStockDetail");
    BatchRepair(db(), admin).repairPair(QStringLiteral(" 1 "), QStringLiteral("3"));
    EXPECT_EQ(list("SELECT StorageID, RetainAmount FROM GoodsStockDetail"), QStringLiteral("3:5"));
}
