/*
 * Tests serial numbers on bill lines. It covers the entry rules of SerialNumbers, how the stock-in
 * and shipment services store and refuse serial lists, the SerialStock check for serials still in
 * stock from an earlier receipt, and the serial search report over lines written by any tool.
 * SerialBillTest seeds one storage, one supplier, two customers and two goods, and builds both
 * services and their rules. Its helpers save receipts and issues, and they format query results as
 * short strings so whole lists compare at once.
 */
#include "StockFixture.h"
#include "data/TextHelpers.h"
#include "documents/BillStore.h"
#include "documents/SerialNumbers.h"
#include "documents/SerialStock.h"
#include "reports/SerialReports.h"
#include "stockin/StockInBillService.h"
#include "stockout/ShipmentBillService.h"
#include <QSqlQuery>

namespace {

// The rules a serial meets when it is typed or scanned into a line.
TEST(SerialEntryRules, RefusalsNameTheSerial)
{
    // line holds the serials already on the line being edited, and others holds those on the
    // bill's other lines.
    const QStringList line{QStringLiteral("A1"), QStringLiteral("A2")};
    const QStringList others{QStringLiteral("B1")};
    struct Case { QString serial; double amount; QString problem; };
    // Worked cases: with A1 and A2 on the line, adding A3 needs an amount of 3, so amounts of 2
    // and 2.5 are refused, and the message shows the amount as given. A10 passes because only
    // whole serials count as duplicates.
    const Case cases[] = {
        {QStringLiteral("A3"), 3, QString()},
        {QStringLiteral("A10"), 3, QString()},                         // not a duplicate of A1
        {QStringLiteral("A3"), 2, QStringLiteral("串号的个数不能超过数量(2)!")},
        {QStringLiteral("A3"), 2.5, QStringLiteral("串号的个数不能超过数量(2.5)!")},
        {QStringLiteral("A2"), 3, QStringLiteral("串号“A2”在本单中重复!")},
        {QStringLiteral("B1"), 3, QStringLiteral("串号“B1”在本单中重复!")},   // on another line of the bill
        {QStringLiteral("A3,A4"), 3, QStringLiteral("串号“A3,A4”不能包含逗号!")},
        {QString(51, QLatin1Char('X')), 3, QStringLiteral("串号“%1”太长,最多50个字符!").arg(QString(51, QLatin1Char('X')))},
        {QString(), 3, QStringLiteral("串号不能为空!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.serial.toStdString());
        EXPECT_EQ(SerialNumbers::entryProblem(c.serial, line, c.amount, others), c.problem);
    }
    // Five serials of 50 characters fill the column's 255 with the commas; a sixth does not fit.
    QStringList full;
    // Each serial is 49 letters plus a digit, 50 characters in all. Five of them with four commas
    // take 254 characters, and adding "T" with its comma would make 256.
    for (int i = 0; i < 5; ++i)
        full << QString(49, QLatin1Char('S')) + QString::number(i);
    EXPECT_EQ(SerialNumbers::entryProblem(QStringLiteral("T"), full, 10, {}), QStringLiteral("一行的串号合计不能超过255个字符!"));
    // Stored texts: empty pieces are skipped, a blank after a comma stays part of the serial.
    EXPECT_EQ(SerialNumbers::split(QStringLiteral("A1,,A2,")), (QStringList{"A1", "A2"}));
    EXPECT_EQ(SerialNumbers::split(QStringLiteral("A1, A2")), (QStringList{"A1", " A2"}));
}

// A supplier, a customer, one storage and two goods; bills saved through their services.
class SerialBillTest : public StockDbTest
{
protected:
    void SetUp() override
    {
        StockDbTest::SetUp();
        if (IsSkipped())
            return;
        fx->session.UserID = 1;
        fx->session.UserName = QStringLiteral("管理员");
        db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '0')");
        // These rows get ids 1, 2 and 3. receipt() uses 1 or 2 as the provider, and issue() uses 2
        // or 3 as the customer.
        db().exec("INSERT INTO CustomerInfo (CustomerName, CustomerKind) VALUES ('恒昌五金', 1), ('零售客户', 2), ('批发客户', 2)");
        phone = fx->goods(QStringLiteral("手机"));
        db().exec("UPDATE GoodsInfo SET GoodCode = 'SJ-01', Spec = '黑色' WHERE GoodsID = ?", {phone});
        earphone = fx->goods(QStringLiteral("耳机"));
        // Both services get the notifier, and their rules come from an Ini with an empty path and
        // default decimal settings.
        stockIn = std::make_unique<StockInBillService>(db(), fx->session, &notifier);
        stockOut = std::make_unique<ShipmentBillService>(db(), fx->session, &notifier);
        inRules = stockIn->rules(Ini(QString()), DecimalSettings{});
        outRules = stockOut->rules(Ini(QString()), DecimalSettings{});
    }

    static BillLine line(int goods, double amount, const QStringList &serials)
    {
        BillLine l;
        l.goodsId = goods;
        l.storageId = 1;
        l.amount = amount;
        l.unitPrice = 10;
        l.serials = serials;
        return l;
    }

    // Kind 1 bills come from the supplier. For any other kind, the first customer, id 2, is the
    // provider, and the tests below treat kind 2 as a sales return.
    StockInBill receipt(const QDate &date, const QList<BillLine> &lines, int kind = 1)
    {
        StockInBill bill = stockIn->newBill(kind, date);
        bill.providerId = kind == 2 ? 2 : 1;
        bill.providerName = kind == 2 ? QStringLiteral("零售客户") : QStringLiteral("恒昌五金");
        bill.storageId = 1;
        bill.lines = lines;
        return bill;
    }
    // accepted lists the serials the user agreed to receive even though they are still in stock
    // from another receipt. It is handed to save unchanged.
    StockInBill receive(const QDate &date, const QList<BillLine> &lines, const QStringList &accepted = {}, int kind = 1)
    {
        return stockIn->save(receipt(date, lines, kind), inRules, date, accepted);
    }
    // Every issue is made with kind 2 and defaults to customer 2.
    ShipmentBill issue(const QDate &date, const QList<BillLine> &lines, int customer = 2)
    {
        ShipmentBill bill = stockOut->newBill(2, date);
        bill.customerId = customer;
        bill.customerName = customer == 2 ? QStringLiteral("零售客户") : QStringLiteral("批发客户");
        bill.lines = lines;
        return stockOut->save(bill, outRules, date);
    }

    // The serials held in stock elsewhere, as "serial@bill date".
    QStringList inStock(const QStringList &serials, int excludedBill = 0)
    {
        // excludedBill leaves out that bill's own receipt, so re-saving a bill does not find its
        // own serials.
        QStringList found;
        for (const SerialReceipt &r : SerialStock(db()).inStock(serials, excludedBill))
            found << r.serial + QLatin1Char('@') + r.date.toString(QStringLiteral("MM-dd"));
        return found;
    }

    // The search's rows: serial, goods, supplier, receipt day, customer, issue day.
    QStringList search(const QString &serial = {}, const QString &keyword = {})
    {
        // The filters are keyed by the report's field names. Empty values filter nothing, so
        // search() with no arguments lists every row.
        ReportFilterValues v;
        v.values[QStringLiteral("Edt_PN")] = serial;
        v.values[QStringLiteral("Edt_Keyword")] = keyword;
        const BoundSql sql = SerialReports::search().statement(v, db(), fx->session);
        QSqlQuery q = db().exec(sql.sql, sql.params);
        QStringList rows;
        // A NULL date prints as "-". A serial that was never issued therefore ends in "||-", with
        // an empty customer.
        auto day = [](const QVariant &value) { return value.isNull() ? QStringLiteral("-") : dateOf(value).toString(QStringLiteral("MM-dd")); };
        while (q.next()) {
            rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                        .arg(textValue(q.value(QStringLiteral("PN"))), textValue(q.value(QStringLiteral("GoodsName"))),
                             textValue(q.value(QStringLiteral("ProviderName"))), day(q.value(QStringLiteral("StockDate"))),
                             textValue(q.value(QStringLiteral("CustomerName"))), day(q.value(QStringLiteral("ShipmentDate"))));
        }
        return rows;
    }

    // A line written as another tool would, with its PNs text as given.
    void rawLine(const char *table, const char *key, int bill, int goods, const QString &pns)
    {
        // This bypasses the services, so texts such as "B1,,B2," or " C2" reach the table
        // unchecked. Storage, amount and price are fixed at 1.
        db().exec(QStringLiteral("INSERT INTO %1 (%2, GoodsID, StorageID, Amount, UnitPrice, PNs) VALUES (?, ?, 1, 1, 1, ?)")
                      .arg(QLatin1String(table), QLatin1String(key)),
                  {bill, goods, pns});
    }

    int phone = 0, earphone = 0;
    std::unique_ptr<StockInBillService> stockIn;
    std::unique_ptr<ShipmentBillService> stockOut;
    StockInRules inRules;
    ShipmentRules outRules;
};

TEST_F(SerialBillTest, BillsKeepTheirSerialsAndRefuseBrokenLists)
{
    const StockInBill saved = receive(QDate(2026, 3, 1), {line(phone, 2, {"A1", "A2"}), line(earphone, 1, {"B1"})});
    // Each line stores its serials as one comma-joined text, and load splits that text back into
    // the list.
    QSqlQuery stored = db().exec("SELECT PNs FROM StockDetail ORDER BY DetailID");
    QStringList texts;
    while (stored.next())
        texts << stored.value(0).toString();
    EXPECT_EQ(texts, (QStringList{"A1,A2", "B1"}));
    EXPECT_EQ(stockIn->load(saved.id).lines.at(0).serials, (QStringList{"A1", "A2"}));
    const ShipmentBill sold = issue(QDate(2026, 3, 2), {line(phone, 1, {"A2"})});
    EXPECT_EQ(stockOut->load(sold.id).lines.at(0).serials, QStringList{"A2"});

    struct Case { const char *what; QList<BillLine> lines; QString message; };
    // Every broken list must be refused by both a receipt and an issue. The first problem names
    // the line, counted from 1, and the PNs field.
    const Case cases[] = {
        {"duplicate on two lines", {line(phone, 1, {"C1"}), line(earphone, 1, {"C1"})}, "第2行的串号“C1”在本单中重复!"},
        {"duplicate on one line", {line(phone, 2, {"C1", "C1"})}, "第1行的串号“C1”在本单中重复!"},
        {"more serials than units", {line(phone, 1, {"C1", "C2"})}, "第1行的串号的个数不能超过数量(1)!"},
        {"a comma", {line(phone, 2, {"C1,C2"})}, "第1行的串号“C1,C2”不能包含逗号!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool out : {false, true}) {
            try {
                if (out)
                    issue(QDate(2026, 3, 3), c.lines);
                else
                    receive(QDate(2026, 3, 3), c.lines);
                // ADD_FAILURE is not fatal, so the remaining cases and the final count still run.
                ADD_FAILURE() << "saved";
            } catch (const BillValidationError &e) {
                EXPECT_EQ(e.problems().first().message, c.message);
                EXPECT_EQ(e.problems().first().field, QStringLiteral("PNs"));
            }
        }
    }
    // Only the receipt and the issue saved at the start exist, so every refused save wrote
    // nothing.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockBill").toInt() + db().scalar("SELECT COUNT(*) FROM ShipmentBill").toInt(), 2);
}

TEST_F(SerialBillTest, ASerialInStockFromAnotherReceiptIsAgreedToFirst)
{
    // The first receipt is dated 03-01 with S1 and S2. S3 was never received, so only two serials
    // are found.
    const StockInBill first = receive(QDate(2026, 3, 1), {line(phone, 2, {"S1", "S2"})});
    EXPECT_EQ(inStock({"S1", "S2", "S3"}), (QStringList{"S1@03-01", "S2@03-01"}));
    EXPECT_TRUE(inStock({"S1"}, first.id).isEmpty());    // the bill's own serials

    // A second receipt of S1 asks, naming the first receipt, and writes nothing until agreed.
    try {
        receive(QDate(2026, 3, 2), {line(phone, 1, {"S1"})});
        ADD_FAILURE() << "saved without agreeing";
    } catch (const SerialInStockError &e) {
        ASSERT_EQ(e.receipts().size(), 1);
        EXPECT_EQ(e.receipts().first().serial, QStringLiteral("S1"));
        EXPECT_EQ(e.receipts().first().question(),
                  QStringLiteral("串号“S1”已于2026-03-01由入库单%1入库,尚未出库,是否继续?").arg(first.code));
    }
    // The refused receipt left only the first bill.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockBill").toInt(), 1);
    // Passing S1 as accepted lets the same receipt go through. After that only the latest receipt,
    // 03-02, is reported for S1.
    StockInBill second = receive(QDate(2026, 3, 2), {line(phone, 1, {"S1"})}, {"S1"});
    EXPECT_EQ(inStock({"S1"}), QStringList{"S1@03-02"});    // the latest receipt

    // Saving either bill again asks nothing: the serials are already on it.
    second.remark = QStringLiteral("再存");
    EXPECT_NO_THROW(stockIn->save(second, inRules, QDate(2026, 3, 2)));
    EXPECT_NO_THROW(stockIn->save(stockIn->load(first.id), inRules, QDate(2026, 3, 2)));

    // An issue on or after the latest receipt's day takes the serial out; one before it does not.
    issue(QDate(2026, 3, 1), {line(phone, 1, {"S1"})});
    EXPECT_EQ(inStock({"S1"}), QStringList{"S1@03-02"});
    // An issue dated 03-02 takes out both S1, received 03-02, and S2, received 03-01.
    issue(QDate(2026, 3, 2), {line(phone, 1, {"S1"}), line(phone, 1, {"S2"})});
    EXPECT_TRUE(inStock({"S1", "S2"}).isEmpty());
    // Once S1 has been issued, receiving it again needs no agreement.
    EXPECT_NO_THROW(receive(QDate(2026, 3, 5), {line(phone, 1, {"S1"})}));

    // Only purchase receipts hold serials in stock: a sales return does not.
    receive(QDate(2026, 3, 6), {line(phone, 1, {"R1"})}, {}, 2);
    EXPECT_TRUE(inStock({"R1"}).isEmpty());
}

// The search over lines as any tool may have written them.
TEST_F(SerialBillTest, SearchListsEveryReceivedSerialWithItsLatestIssue)
{
    // The fixture creates the bills without lines. The updates then give r1 the date 03-01 and r2
    // the date 03-04, and the lines are written raw.
    const int r1 = fx->stockIn(1, {});
    const int r2 = fx->stockIn(1, {});
    const int ret = fx->stockIn(2, {});    // a sales return never counts
    db().exec("UPDATE StockBill SET ProviderID = 1, StockDate = ? WHERE StockBillID = ?", {dateParam(QDate(2026, 3, 1)), r1});
    db().exec("UPDATE StockBill SET ProviderID = 1, StockDate = ? WHERE StockBillID = ?", {dateParam(QDate(2026, 3, 4)), r2});
    rawLine("StockDetail", "StockBillID", r1, phone, QStringLiteral("A1,A2,A3"));
    rawLine("StockDetail", "StockBillID", r1, earphone, QStringLiteral("B1,,B2,"));
    rawLine("StockDetail", "StockBillID", r1, phone, QStringLiteral("C1, C2"));
    rawLine("StockDetail", "StockBillID", r2, phone, QStringLiteral("A10,A1"));
    rawLine("StockDetail", "StockBillID", ret, phone, QStringLiteral("H1"));
    const int out1 = fx->stockOut(2, {});
    const int out2 = fx->stockOut(2, {});
    const int out3 = fx->stockOut(2, {});
    // out1 is dated 03-07. out2 and out3 are both dated 03-05, and out3 has the higher id.
    db().exec("UPDATE ShipmentBill SET CustomerName = '零售客户', ShipmentDate = ? WHERE ShipmentBillID = ?", {dateParam(QDate(2026, 3, 7)), out1});
    db().exec("UPDATE ShipmentBill SET CustomerName = '批发客户', ShipmentDate = ? WHERE ShipmentBillID = ?", {dateParam(QDate(2026, 3, 5)), out2});
    db().exec("UPDATE ShipmentBill SET CustomerName = '零售客户', ShipmentDate = ? WHERE ShipmentBillID = ?", {dateParam(QDate(2026, 3, 5)), out3});
    rawLine("ShipmentDetail", "ShipmentBillID", out2, phone, QStringLiteral("A2,C2,E1,B2"));    // E1 was never received
    rawLine("ShipmentDetail", "ShipmentBillID", out1, phone, QStringLiteral("A1,A3"));
    rawLine("ShipmentDetail", "ShipmentBillID", out3, earphone, QStringLiteral("B2,H1"));

    // Rows follow the receipts, then their lines, then each text's order. A1 is issued only by
    // out1 (03-07). B2 is on both 03-05 bills and shows out3. H1 is missing because it came from a
    // return, and E1 because it was only issued. C2 in out2 is not " C2".
    EXPECT_EQ(search(), (QStringList{
                            "A1|手机|恒昌五金|03-01|零售客户|03-07",
                            "A2|手机|恒昌五金|03-01|批发客户|03-05",
                            "A3|手机|恒昌五金|03-01|零售客户|03-07",
                            "B1|耳机|恒昌五金|03-01||-",
                            "B2|耳机|恒昌五金|03-01|零售客户|03-05",    // same day: the later bill
                            "C1|手机|恒昌五金|03-01||-",
                            " C2|手机|恒昌五金|03-01||-",                // the blank is part of it: not C2
                            "A10|手机|恒昌五金|03-04||-",
                            "A1|手机|恒昌五金|03-04||-",                 // received twice: the issue shows once
                        }));
    struct Case { QString serial; QString keyword; QStringList pns; };
    // A1 returns both receipt rows but not A10, so serial matching is not a prefix match. The
    // keyword matches the earphone's name. Combined filters must both hold. "50%" is taken
    // literally and matches nothing.
    const Case cases[] = {
        {QStringLiteral("A1"), QString(), {"A1", "A1"}},
        {QStringLiteral("A10"), QString(), {"A10"}},
        {QStringLiteral("E1"), QString(), {}},
        {QStringLiteral("H1"), QString(), {}},
        {QString(), QStringLiteral("耳"), {"B1", "B2"}},
        {QStringLiteral("A1"), QStringLiteral("耳"), {}},
        {QStringLiteral("50%"), QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.serial + QLatin1Char('/') + c.keyword).toStdString());
        QStringList pns;
        for (const QString &row : search(c.serial, c.keyword))
            pns << row.section(QLatin1Char('|'), 0, 0);
        EXPECT_EQ(pns, c.pns);
    }
}

}
