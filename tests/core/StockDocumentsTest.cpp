/*
 * Tests the whole-document operations of StockDocuments: posting, deleting and checking totals on
 * stock-ins, stock-outs, checks, transfers and opening stock. The fixture writes the bills
 * straight into the tables, StockDocuments or the ledger posts or removes them, and the ledger
 * table and balances are read back. The cases cover reposting a bill that lost its lines, refusing
 * kinds with no ledger type, and deleting and data-checking rows of every type of a kind. They
 * also cover concurrent deletes on separate connections and operations on documents that no longer
 * exist.
 */
#include "StockFixture.h"
#include "engine/StockDocuments.h"
#include <QMutex>
#include <functional>
#include <thread>

namespace {

class StockDocumentsTest : public StockDbTest
{
protected:
    // Counts one document's ledger rows whose type is in a comma-separated list. The list is
    // spliced into the SQL text, so it must hold literal numbers such as "10, 11, 19".
    int ledgerRows(int prikey, const char *types)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM StockHistory WHERE PrikeyID = ? AND OperTypeID IN (%1)")
                               .arg(QLatin1String(types)),
                           {prikey})
            .toInt();
    }
};

TEST_F(StockDocumentsTest, PostingABillWithoutLinesSaysNothingWasPosted)
{
    const int g = fx->goods(QStringLiteral("螺丝"));
    const int in = fx->stockIn(1, {{g, 1, 10, 2}, {g, 2, 4, 2}});
    StockDocuments docs(db(), fx->session);
    PostResult first = docs.Post(StockDocKind::StockIn, in);
    EXPECT_TRUE(first.posted());
    // Two stock-in lines post two ledger rows.
    EXPECT_EQ(first.ledgerRows, 2);

    // The lines are removed directly in the table, without StockDocuments.
    db().exec(QStringLiteral("DELETE FROM StockDetail WHERE StockBillID = ?"), {in});
    // Reposting first removes the two earlier rows, reported as previousRows, and then finds no
    // line to post. The bill therefore reports it was not posted, and the balance returns to 0.
    const PostResult again = docs.Post(StockDocKind::StockIn, in);
    EXPECT_FALSE(again.posted());
    EXPECT_EQ(again.previousRows, 2);
    EXPECT_EQ(ledgerRows(in, "11"), 0);
    EXPECT_DOUBLE_EQ(fx->amount(g, 1), 0);

    // A check created with no lines is likewise not posted.
    const int emptyCheck = fx->check(1, {});
    EXPECT_FALSE(docs.Post(StockDocKind::Check, emptyCheck).posted());
}

// A bill whose kind is empty or not in the kind table would write ledger rows of type 10 or 20
// (or another type outside the fixed ones) that move no stock.
TEST_F(StockDocumentsTest, BillsOfUnknownKindsAreRefusedAtPosting)
{
    const int g = fx->goods(QStringLiteral("螺丝"));
    struct Case { StockDocKind kind; QVariant typeId; const char *table; const char *column; const char *key; };
    // For stock-ins the null, 7 and 0 kinds are all refused. For stock-outs, null and 6 have no
    // kind row, and 7 gets one below but still has no ledger type.
    const Case cases[] = {
        {StockDocKind::StockIn, QVariant(), "StockBill", "StockTypeID", "StockBillID"},
        {StockDocKind::StockIn, 7, "StockBill", "StockTypeID", "StockBillID"},
        {StockDocKind::StockIn, 0, "StockBill", "StockTypeID", "StockBillID"},
        {StockDocKind::StockOut, QVariant(), "ShipmentBill", "ShipmentTypeID", "ShipmentBillID"},
        {StockDocKind::StockOut, 6, "ShipmentBill", "ShipmentTypeID", "ShipmentBillID"},
        {StockDocKind::StockOut, 7, "ShipmentBill", "ShipmentTypeID", "ShipmentBillID"},   // in the table, no type 27
    };
    // Inserted before the loop so that the last case finds a kind row.
    db().exec(QStringLiteral("INSERT INTO ShipmentType (ShipmentTypeID, ShipmentTypeName) VALUES (7, '赠品出库')"));
    StockDocuments docs(db(), fx->session);
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.table), c.typeId.toString()).toStdString());
        // Each case gets a fresh one-line bill of 5 at 2 in storage 1.
        const int id = c.kind == StockDocKind::StockIn ? fx->stockIn(1, {{g, 1, 5, 2}}) : fx->stockOut(1, {{g, 1, 5, 2}});
        // The null case binds a null of type int, not an untyped QVariant, to set the column to
        // NULL.
        db().exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(QLatin1String(c.table), QLatin1String(c.column),
                                                                          QLatin1String(c.key)),
                  {c.typeId.isNull() ? QVariant(QMetaType::fromType<int>()) : c.typeId, id});
        try {
            docs.Post(c.kind, id);
            ADD_FAILURE() << "posted";
        } catch (const RuleError &e) {
            // Only the two expected fragments are checked, not the full text of the refusal.
            EXPECT_TRUE(e.message().contains(QStringLiteral("类型"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("不能记账"))) << e.message().toStdString();
        }
        // The bill editors post through the ledger directly: refused there too.
        if (c.kind == StockDocKind::StockIn)
            EXPECT_THROW(ledger->PostStockIn(id), RuleError);
        else
            EXPECT_THROW(ledger->PostStockOut(id), RuleError);
    }
    // No case left a ledger row or a balance behind, whichever path refused it.
    EXPECT_EQ(fx->ledgerCount(), 0);
    EXPECT_DOUBLE_EQ(fx->amount(g, 1), 0);
}

// Rows an older version wrote for bills of an empty kind (types 10 and 20) go with the bill, and
// the data check removes them once their line is gone.
TEST_F(StockDocumentsTest, DeleteAndDataCheckCoverEveryTypeOfTheBillKinds)
{
    const int g = fx->goods(QStringLiteral("螺丝"));
    const int h = fx->goods(QStringLiteral("螺母"));
    const int in = fx->stockIn(1, {{g, 1, 10, 2}});
    const int out = fx->stockOut(2, {{h, 1, 3, 2}});
    // One legacy stock-out row points at this real line and the other at 997, which is no line.
    // The data check removes both once the line is deleted.
    const int detailOut = db().scalar(QStringLiteral("SELECT DetailID FROM ShipmentDetail WHERE ShipmentBillID = ?"), {out}).toInt();
    StockDocuments docs(db(), fx->session);
    docs.Post(StockDocKind::StockIn, in);
    docs.Post(StockDocKind::StockOut, out);
    // Rows are written straight into the ledger with amount and price 1 in storage 1.
    const QString legacy = QStringLiteral("INSERT INTO StockHistory (OperTypeID, PrikeyID, DetailID, GoodsID, StorageID, Amount, Price) "
                                          "VALUES (?, ?, ?, ?, 1, 1, 1)");
    db().exec(legacy, {10, in, 999, g});
    db().exec(legacy, {19, in, 998, g});
    db().exec(legacy, {20, out, detailOut, h});
    db().exec(legacy, {29, out, 997, h});

    // Deleting the stock-in removes its own type 11 row together with the extra rows of types 10
    // and 19.
    docs.Delete(StockDocKind::StockIn, in);
    EXPECT_EQ(ledgerRows(in, "10, 11, 19"), 0);

    // The lines are deleted without StockDocuments, which leaves the bill's ledger rows for the
    // data check to find.
    db().exec(QStringLiteral("DELETE FROM ShipmentDetail WHERE ShipmentBillID = ?"), {out});
    const DataCheckReport report = rebuild->RunDataCheck();
    EXPECT_EQ(report.repairedRows, 3);   // the bill's own type 22 and the two legacy rows
    EXPECT_EQ(ledgerRows(out, "20, 22, 29"), 0);
    // The stock-in's rows are already gone, so the ledger is now empty.
    EXPECT_EQ(fx->ledgerCount(), 0);
}

// Several workstations on the same document, each on its own connection: of eight deletes
// exactly one succeeds; the others, and postings that come after it, find the document gone.
TEST_F(StockDocumentsTest, ConcurrentDeletesOfOneDocumentSucceedExactlyOnce)
{
    const int g = fx->goods(QStringLiteral("螺丝"));
    const int in = fx->stockIn(1, {{g, 1, 10, 2}, {g, 2, 5, 3}});
    // The document is posted first so that the deletes have ledger rows and balances to undo.
    StockDocuments(db(), fx->session).Post(StockDocKind::StockIn, in);

    constexpr int kWorkers = 8;
    QMutex mutex;
    int deleted = 0;
    int posted = 0;
    QStringList gone;
    QStringList other;
    std::vector<std::thread> threads;
    for (int t = 0; t < kWorkers; ++t) {
        threads.emplace_back([&, t] {
            try {
                std::unique_ptr<Database> own = testDb().openAnother();
                Session session;
                session.LoggedIn = true;
                session.UserID = 10 + t;
                StockDocuments docs(*own, session);
                // t = 3 and t = 7 post; the other six delete.
                const bool poster = t % 4 == 3;   // two of the eight post instead
                if (poster)
                    docs.Post(StockDocKind::StockIn, in);
                else
                    docs.Delete(StockDocKind::StockIn, in);
                QMutexLocker lock(&mutex);
                // A poster that runs before the winning delete also succeeds, so posted can be
                // anywhere from 0 to 2.
                ++(poster ? posted : deleted);
            } catch (const RuleError &e) {
                QMutexLocker lock(&mutex);
                gone << e.message();
            } catch (const DbError &e) {
                QMutexLocker lock(&mutex);
                other << e.message() + QLatin1Char(' ') + e.detail();
            }
        });
    }
    for (std::thread &th : threads)
        th.join();
    ASSERT_TRUE(other.isEmpty()) << other.join(QLatin1Char('\n')).toStdString();
    // Exactly one delete wins, and every other worker either posted before it or was refused.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(deleted + posted + gone.size(), kWorkers);
    // Each refusal must be the missing-document message and no other rule message.
    for (const QString &message : std::as_const(gone))
        EXPECT_TRUE(message.startsWith(QStringLiteral("单据不存在"))) << message.toStdString();
    // Whatever order the threads ran in, nothing of the document remains in bills, ledger or
    // balances.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM StockBill")).toInt(), 0);
    EXPECT_EQ(fx->ledgerCount(), 0);
    EXPECT_DOUBLE_EQ(fx->amount(g, 1), 0);
    EXPECT_DOUBLE_EQ(fx->amount(g, 2), 0);
}

// A document another workstation deleted is refused by every whole-document operation, the
// total check the registers run after their editors included; a stored one gets that check.
TEST_F(StockDocumentsTest, MissingDocumentsAreRefusedAndStoredOnesChecked)
{
    const int g = fx->goods(QStringLiteral("螺丝"));
    const int in = fx->stockIn(1, {{g, 1, 10, 2}});
    StockDocuments docs(db(), fx->session);
    docs.Post(StockDocKind::StockIn, in);
    // The balance is set directly to 99, and CheckTotals on the stored document must bring it back
    // to 10.
    fx->setBalance(g, 1, 99);
    docs.CheckTotals(StockDocKind::StockIn, in);
    EXPECT_DOUBLE_EQ(fx->amount(g, 1), 10);

    // A stock-out of 4 is posted, then its rows are deleted directly, so it no longer exists
    // although StockDocuments never deleted it.
    const int out = fx->stockOut(1, {{g, 1, 4, 2}});
    docs.Post(StockDocKind::StockOut, out);
    docs.Delete(StockDocKind::StockIn, in);
    db().exec(QStringLiteral("DELETE FROM ShipmentDetail WHERE ShipmentBillID = ?"), {out});
    db().exec(QStringLiteral("DELETE FROM ShipmentBill WHERE ShipmentBillID = ?"), {out});
    // Named by what the user calls the kind (the number is gone with the document).
    struct Case { StockDocKind kind; int id; const char *caption; };
    // Id 999 is never created, so checks, transfers and opening stock have no such document.
    const Case cases[] = {{StockDocKind::StockIn, in, "入库单"}, {StockDocKind::StockOut, out, "出库单"},
                          {StockDocKind::Check, 999, "盘点单"}, {StockDocKind::Transfer, 999, "调拨单"},
                          {StockDocKind::Init, 999, "期初库存"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(stockDocKindName(c.kind).toStdString());
        // All three operations run on each missing document, and each must throw.
        const std::function<void()> operations[] = {[&] { docs.CheckTotals(c.kind, c.id); }, [&] { docs.Post(c.kind, c.id); },
                                                    [&] { docs.Delete(c.kind, c.id); }};
        for (const auto &operation : operations) {
            try {
                operation();
                ADD_FAILURE() << "accepted";
            } catch (const DocumentMissingError &e) {
                // The whole text is matched: the caption, then the id in parentheses.
                EXPECT_EQ(e.message(), QStringLiteral("单据不存在: %1 (ID %2)").arg(QString::fromUtf8(c.caption)).arg(c.id));
            }
        }
    }
}

}
