#include "StockFixture.h"
#include "inventory/TransferService.h"
#include "stockin/StockInBillService.h"
#include "stockout/ShipmentBillService.h"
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
        if (IsSkipped())
            return;
        fx->session.UserID = 1;
        db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '0'), ('分仓', '0')");
        screw = fx->goods(QStringLiteral("螺丝"));
        ledger->PostStockIn(fx->stockIn(1, {{screw, 1, 10, 2}}));
    }

    BillLine line(double amount) const
    {
        BillLine l;
        l.goodsId = screw;
        l.storageId = 1;
        l.amount = amount;
        l.unitPrice = 3;
        return l;
    }

    int screw = 0;
};

TEST_F(SavedBillTest, ASaveAnswersWhatItCommittedWhateverHappensAfter)
{
    const QDate day(2025, 3, 1);
    const struct {
        const char *header;
        std::function<std::pair<int, QString>()> save;   // id and number of the saved bill
    } cases[] = {
        {"StockBill",
         [&] {
             StockInBillService s(db(), fx->session, &notifier);
             StockInBill bill = s.newBill(1, day);
             bill.providerName = QStringLiteral("华东五金");
             bill.storageId = 1;
             bill.lines << line(2);
             const StockInBill saved = s.save(bill, s.rules(Ini(QString()), DecimalSettings{}), day);
             return std::pair{saved.id, saved.code};
         }},
        {"ShipmentBill",
         [&] {
             ShipmentBillService s(db(), fx->session, &notifier);
             ShipmentBill bill = s.newBill(2, day);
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
    };
    for (const auto &c : cases) {
        // "Another workstation" deletes the header as soon as the save has committed.
        const QString header = QString::fromLatin1(c.header);
        const QMetaObject::Connection deleter = QObject::connect(&notifier, &StockNotifier::stockChanged, [&] {
            db().exec(QStringLiteral("DELETE FROM ") + header);
        });
        std::pair<int, QString> saved;
        EXPECT_NO_THROW(saved = c.save()) << c.header;
        QObject::disconnect(deleter);
        EXPECT_GT(saved.first, 0) << c.header;
        EXPECT_FALSE(saved.second.isEmpty()) << c.header;
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + header).toInt(), 0) << c.header;
    }
}

}
