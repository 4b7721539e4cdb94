/*
 * Checks two guarantees of the stock-in, shipment, transfer and stock-check bill services. In the
 * first test, a slot on the notifier's stockChanged signal empties each bill's header table as
 * soon as the save commits, and the save must still return a positive id and a non-empty code. In
 * the second, stock-in and shipment bills are saved, the first line is changed, they are saved
 * again, and the lines are read back through the register queries to check their order. The
 * fixture seeds two storages, one goods item with a posted stock-in, a supplier and a customer,
 * and every case relies on those ids.
 */
#include "StockFixture.h"
#include "inventory/StockCheckService.h"
#include "inventory/TransferService.h"
#include "stockin/StockInBillService.h"
#include "stockin/StockInRegisterQueries.h"
#include "stockout/ShipmentBillService.h"
#include "stockout/ShipmentRegisterQueries.h"
#include <functional>

namespace {

// A save answers the bill it committed, even when another workstation deletes the bill the moment
// the commit is done: the editor then shows the saved bill instead of a failure (from which a
// second 保存 would store the bill twice).
class SavedBillTest : public StockDbTest
{
protected:
    void SetUp() override
    {
        StockDbTest::SetUp();
        // When the base fixture has skipped the test there is no database, so nothing is seeded.
        if (IsSkipped())
            return;
        fx->session.UserID = 1;
        // On a fresh table these two storages get ids 1 and 2. line() uses storage 1, and the
        // transfer case moves goods from 1 to 2.
        db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '0'), ('分仓', '0')");
        screw = fx->goods(QStringLiteral("螺丝"));
        // The ledger posts a stock-in for the screw before any case runs, so the later bills start
        // from stock the ledger already holds.
        ledger->PostStockIn(fx->stockIn(1, {{screw, 1, 10, 2}}));
        // The supplier and customer ids are taken from insertReturningId rather than assumed.
        supplier = int(db().insertReturningId("INSERT INTO CustomerInfo (CustomerName, CustomerKind) VALUES ('华东五金', 1)",
                                              "CustomerID", {}));
        customer = int(db().insertReturningId("INSERT INTO CustomerInfo (CustomerName, CustomerKind) VALUES ('零售客户', 2)",
                                              "CustomerID", {}));
    }

    // Builds one line of the screw in storage 1 at unit price 3. Only the amount varies between
    // callers.
    BillLine line(double amount) const
    {
        BillLine l;
        l.goodsId = screw;
        l.storageId = 1;
        l.amount = amount;
        l.unitPrice = 3;
        return l;
    }

    int screw = 0, supplier = 0, customer = 0;
};

TEST_F(SavedBillTest, ASaveAnswersWhatItCommittedWhateverHappensAfter)
{
    const QDate day(2025, 3, 1);
    // Each case builds a bill through its own service, saves it, and returns the id and code from
    // the bill that save returned. header names the table the deleter empties.
    const struct {
        const char *header;
        std::function<std::pair<int, QString>()> save;   // id and number of the saved bill
    } cases[] = {
        {"StockBill",
         [&] {
             StockInBillService s(db(), fx->session, &notifier);
             StockInBill bill = s.newBill(1, day);
             bill.providerId = supplier;
             bill.providerName = QStringLiteral("华东五金");
             bill.storageId = 1;
             bill.lines << line(2);
             // The rules come from an Ini with an empty path and default decimal settings. The
             // same pattern is used in every case here.
             const StockInBill saved = s.save(bill, s.rules(Ini(QString()), DecimalSettings{}), day);
             return std::pair{saved.id, saved.code};
         }},
        {"ShipmentBill",
         [&] {
             ShipmentBillService s(db(), fx->session, &notifier);
             ShipmentBill bill = s.newBill(2, day);
             bill.customerId = customer;
             bill.customerName = QStringLiteral("零售客户");
             bill.lines << line(2);
             const ShipmentBill saved = s.save(bill, s.rules(Ini(QString()), DecimalSettings{}), day);
             return std::pair{saved.id, saved.code};
         }},
        {"GoodsMove",
         [&] {
             TransferService s(db(), fx->session, &notifier);
             TransferBill bill = s.newBill(day);
             bill.sourceId = 1;
             bill.destId = 2;
             TransferLine l;
             l.goodsId = screw;
             l.moveAmount = 2;
             bill.lines << l;
             const TransferBill saved = s.save(bill, day);
             return std::pair{saved.id, saved.code};
         }},
        {"StockCheck",
         [&] {
             StockCheckService s(db(), fx->session, &notifier);
             StockCheckBill bill = s.newBill(day);
             bill.title = QStringLiteral("月末盘点");
             bill.storageId = 1;
             StockCheckLine l;
             l.goodsId = screw;
             l.amount = fx->amount(screw, 1);   // the book as the picker shows it
             l.checkAmount = 5;
             bill.lines << l;
             const StockCheckBill saved = s.save(bill, day, 2);
             return std::pair{saved.id, saved.code};
         }},
    };
    for (const auto &c : cases) {
        // "Another workstation" deletes the header as soon as the save has committed.
        const QString header = QString::fromLatin1(c.header);
        // The slot captures header by reference. It deletes every row of the table, including the
        // stock-in bill posted in SetUp, so the count below must reach zero.
        const QMetaObject::Connection deleter = QObject::connect(&notifier, &StockNotifier::stockChanged, [&] {
            db().exec(QStringLiteral("DELETE FROM ") + header);
        });
        std::pair<int, QString> saved;
        EXPECT_NO_THROW(saved = c.save()) << c.header;
        // Disconnecting before the next case keeps a later save from firing this slot. Without it,
        // the slot would delete from a table the next case does not save into, through a header
        // that no longer exists.
        QObject::disconnect(deleter);
        EXPECT_GT(saved.first, 0) << c.header;
        EXPECT_FALSE(saved.second.isEmpty()) << c.header;
        // The zero count shows the delete really ran after the commit, so the id and code checked
        // above cannot have been read back from the table.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + header).toInt(), 0) << c.header;
    }
}

// Lines are listed in the order they were entered, also after a re-save changed the first line
// (on PostgreSQL an updated row moves to the end of its table, so only an ORDER BY keeps it first).
TEST_F(SavedBillTest, RegistersListLinesInEntryOrderAfterReSaves)
{
    const QDate day(2025, 3, 1);
    // Runs a register query and collects its Amount column in row order, so the comparison sees
    // exactly the order the query returns.
    auto amounts = [this](const BoundSql &sql) {
        QList<double> out;
        QSqlQuery q = db().exec(sql.sql, sql.params);
        while (q.next())
            out << q.value(QStringLiteral("Amount")).toDouble();
        return out;
    };
    // These services are built without the notifier, so no slot runs on save.
    StockInBillService in(db(), fx->session);
    StockInBill stockIn = in.newBill(1, day);
    stockIn.providerId = supplier;
    stockIn.providerName = QStringLiteral("华东五金");
    stockIn.storageId = 1;
    stockIn.lines = {line(1), line(2), line(3)};
    // The returned bill is kept so that the second save works on the stored bill and its id
    // instead of creating a new one.
    stockIn = in.save(stockIn, in.rules(Ini(QString()), DecimalSettings{}), day);
    // Only the first line changes, from 1 to 4. In entry order that gives 4, 2, 3, whereas a moved
    // row would come out as 2, 3, 4.
    stockIn.lines[0].amount = 4;
    stockIn = in.save(stockIn, in.rules(Ini(QString()), DecimalSettings{}), day);

    ShipmentBillService out(db(), fx->session);
    ShipmentBill stockOut = out.newBill(2, day);
    stockOut.customerId = customer;
    stockOut.customerName = QStringLiteral("零售客户");
    stockOut.lines = {line(1), line(2), line(3)};
    stockOut = out.save(stockOut, out.rules(Ini(QString()), DecimalSettings{}), day);
    stockOut.lines[0].amount = 4;
    stockOut = out.save(stockOut, out.rules(Ini(QString()), DecimalSettings{}), day);

    const QList<double> expected{4, 2, 3};
    EXPECT_EQ(amounts(StockInRegisterQueries::lines(stockIn.id)), expected);
    EXPECT_EQ(amounts(ShipmentRegisterQueries::lines(stockOut.id)), expected);
    // The bill returned by the re-save also carries the new amount.
    EXPECT_EQ(stockIn.lines.at(0).amount, 4);
    EXPECT_EQ(stockOut.lines.at(0).amount, 4);
}

}
