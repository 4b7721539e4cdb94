/*
 * Tests opening stock in two parts. The OpeningStock service saves, loads, lists and removes
 * StockInit rows, and each save or removal updates the balances and the ledger at once.
 * OpeningStockImport reads an xlsx, xls or csv sheet whose columns it maps by caption, and it adds
 * goods and storages where needed. The StockDbTest base supplies fx, with the session, goods and
 * balance helpers, and rebuild, which rebuilds the ledger from the documents. Many cases feed bad
 * input and then check that no rows, balances or ledger entries were written.
 */
#include "StockFixture.h"
#include "WorkbookFixtures.h"
#include "data/WorkbookReader.h"
#include "inventory/OpeningStock.h"
#include "inventory/OpeningStockImport.h"
#include <QTemporaryDir>
#include <cmath>

namespace {

class OpeningStockTest : public StockDbTest
{
protected:
    // SetUp returns early when the base fixture skipped the test. Otherwise it creates two
    // storages the session may use, one it may not (license "1"), and the goods a.
    void SetUp() override
    {
        StockDbTest::SetUp();
        if (IsSkipped())
            return;
        one = storage(QStringLiteral("一号库"), QStringLiteral("0"));
        two = storage(QStringLiteral("二号库"), QStringLiteral("0"));
        closed = storage(QStringLiteral("财务库"), QStringLiteral("1"));
        a = fx->goods(QStringLiteral("螺丝"));
    }
    // The name serves as the storage code too. The license text goes to LicenseToID, and the cases
    // show that "0" is usable by the session user while "1" is refused.
    int storage(const QString &name, const QString &license)
    {
        return int(db().insertReturningId(QStringLiteral("INSERT INTO StorageInfo (StorageName, StorageCode, LicenseToID) VALUES (?, ?, ?)"),
                                          QStringLiteral("StorageID"), {name, name, license}));
    }
    // Columns are matched by their caption text against OpeningStockImport::fields(). The defaults
    // give the standard duplicate rule and no progress callback.
    OpeningStockImportResult import(const QString &path, GoodsDuplicateRule rule = {}, const ImportProgress &progress = {})
    {
        WorkbookReader reader(path);
        return OpeningStockImport(db(), fx->session)
            .run(reader, FieldMapping::byCaption(reader.captions(), OpeningStockImport::fields()), rule, progress);
    }
    // After any of these operations the ledger rebuilt from the documents gives the same balances.
    void expectRebuildKeepsBalances()
    {
        const QStringList before = fx->balanceDump();
        rebuild->RebuildLedgerAndBalances();
        EXPECT_EQ(fx->balanceDump(), before);
        EXPECT_TRUE(rebuild->RunDataCheck().clean());
    }
    // An initId of 0 makes save insert a new row and return its new ID.
    static OpeningStockRow row(int id, int goods, int storage, double amount, double price)
    {
        OpeningStockRow r;
        r.initId = id;
        r.goodsId = goods;
        r.storageId = storage;
        r.amount = amount;
        r.price = price;
        return r;
    }
    int one = 0, two = 0, closed = 0, a = 0;
    // The temporary directory holds the sheets written by the tests and is deleted along with the
    // fixture.
    QTemporaryDir dir;
};

TEST_F(OpeningStockTest, RowsPostAndMoveBetweenStoragesAndDeletionUnposts)
{
    OpeningStock service(db(), fx->session);
    OpeningStockRow first = row(0, a, one, 10, 2.5);
    first.initDate = QDateTime(QDate(2026, 1, 5), QTime(8, 0));
    // Saving posts the row right away, so the balance is 10 at 2.5.
    const int id = service.save(first);
    EXPECT_DOUBLE_EQ(fx->amount(a, one), 10);
    EXPECT_DOUBLE_EQ(fx->avePrice(a, one), 2.5);
    EXPECT_EQ(intValue(db().scalar("SELECT UserID FROM StockInit WHERE InitID = ?", {id})), 3);

    // Editing moves the posting: the old storage drops back to 0, the new one holds only the new
    // amount, and the ledger still has exactly one row for the document.
    OpeningStockRow moved = service.load(id);
    moved.storageId = two;
    moved.amount = 6;
    service.save(moved);
    EXPECT_DOUBLE_EQ(fx->amount(a, one), 0);   // nothing left at the old place
    EXPECT_DOUBLE_EQ(fx->amount(a, two), 6);
    EXPECT_EQ(fx->ledger(QStringLiteral("1"), id).size(), 1);
    expectRebuildKeepsBalances();

    const int other = service.save(row(0, a, one, 4, 3));
    // remove takes a list of IDs; unposting both rows leaves zero balances and an empty ledger.
    service.remove({id, other});
    EXPECT_DOUBLE_EQ(fx->amount(a, one), 0);
    EXPECT_DOUBLE_EQ(fx->amount(a, two), 0);
    EXPECT_EQ(fx->ledgerCount(), 0);
    EXPECT_EQ(intValue(db().scalar("SELECT COUNT(*) FROM StockInit")), 0);
}

TEST_F(OpeningStockTest, SaveRefusesBadRowsAndWritesNothing)
{
    OpeningStock service(db(), fx->session);
    // Setting IsImport = 1 on this row locks it, so saving over it must fail with lockedMessage.
    const int locked = service.save(row(0, a, one, 1, 1));
    db().exec("UPDATE StockInit SET IsImport = 1 WHERE InitID = ?", {locked});
    struct Case { OpeningStockRow row; QString message; };
    // Each case must throw RuleError with its exact message. The checks after the loop show that
    // the failed saves wrote nothing and the locked row's 1 at 一号库 remains.
    const QList<Case> cases{
        {row(0, 0, one, 1, 1), QStringLiteral("请选择商品!")},
        {row(0, a, 0, 1, 1), QStringLiteral("请选择库房!")},
        {row(0, a, closed, 1, 1), QStringLiteral("请选择库房!")},        // not licensed to this user
        {row(locked, a, two, 5, 1), OpeningStock::lockedMessage()},
    };
    for (const Case &c : cases) {
        try {
            service.save(c.row);
            ADD_FAILURE() << c.message.toStdString();
        } catch (const RuleError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    EXPECT_EQ(intValue(db().scalar("SELECT COUNT(*) FROM StockInit")), 1);
    EXPECT_DOUBLE_EQ(fx->amount(a, one), 1);
    EXPECT_DOUBLE_EQ(fx->amount(a, two), 0);
}

TEST_F(OpeningStockTest, ListFiltersByStorageAndBoundTexts)
{
    OpeningStock service(db(), fx->session);
    service.save(row(0, a, one, 2, 1.5));
    // A goods name with a quote, used to check that text filters are bound as values.
    service.save(row(0, fx->goods(QStringLiteral("O'Brien 扳手")), two, 3, 4));
    const auto count = [&](const OpeningStockFilter &filter) {
        const BoundSql sql = OpeningStock::listSql(filter);
        QSqlQuery q = db().exec(sql.sql, sql.params);
        int n = 0;
        while (q.next())
            ++n;
        return n;
    };
    EXPECT_EQ(count({}), 2);
    // The filter's first field is a storage ID. The text matches part of a name, and "%" matches
    // nothing, so it is taken literally and not as a wildcard.
    EXPECT_EQ(count({two, {}, {}}), 1);
    EXPECT_EQ(count({0, QStringLiteral("'Brien"), {}}), 1);
    EXPECT_EQ(count({0, QStringLiteral("%"), {}}), 0);
    const BoundSql sql = OpeningStock::listSql({one, {}, {}});
    QSqlQuery q = db().exec(sql.sql, sql.params);
    ASSERT_TRUE(q.next());
    // Cost is amount × price: 2 × 1.5 = 3.
    EXPECT_DOUBLE_EQ(doubleValue(q.value(QStringLiteral("Cost"))), 3);
}

TEST_F(OpeningStockTest, ImportsTheSameWorkbookInEveryFormat)
{
    // Before each format the tables are cleared back to goods a and the three storages from SetUp.
    // Storages added by an earlier import have IDs above closed.
    for (const char *file : {"opening.xlsx", "opening.xls", "opening.csv"}) {
        SCOPED_TRACE(file);
        db().exec("DELETE FROM StockInit");
        db().exec("DELETE FROM StockHistory");
        db().exec("DELETE FROM GoodsStock");
        db().exec("DELETE FROM GoodsInfo WHERE GoodsID <> ?", {a});
        db().exec("DELETE FROM StorageInfo WHERE StorageID > ?", {closed});
        const OpeningStockImportResult result = import(workbookFixture(QString::fromLatin1(file)));
        EXPECT_EQ(result.rowsAdded, 4);            // the row without a name is skipped
        EXPECT_EQ(result.goodsAdded, 3);           // 螺丝刀 twice with the same code is one goods
        EXPECT_EQ(result.storagesAdded, 1);        // 默认仓库 for the blank storage
        QSqlQuery q = db().exec("SELECT G.GoodsName, COALESCE(G.GoodCode, ''), U.GoodsUnitName, T.GoodsTypeName, G.LowerStorage, "
                                "S.StorageName, I.Amount, I.Price, COALESCE(I.Remark, ''), I.IsImport FROM StockInit I "
                                "JOIN GoodsInfo G ON I.GoodsID = G.GoodsID JOIN StorageInfo S ON I.StorageID = S.StorageID "
                                "LEFT JOIN GoodsUnit U ON G.GoodsUnitID = U.GoodsUnitID "
                                "LEFT JOIN GoodsType T ON G.GoodsTypeID = T.GoodsTypeID ORDER BY I.InitID");
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < 10; ++i)
                cells << textValue(q.value(i));
            rows << cells.join(QLatin1Char('|'));
        }
        EXPECT_EQ(rows, (QStringList{
                            QStringLiteral("螺丝刀|A-01|把|五金|5|一号库|10|2.5||0"),
                            QStringLiteral("螺丝刀|A-01|把|五金|5|默认仓库|4|3|第二个库|0"),
                            QStringLiteral("扳手|A-02|个|五金|0|一号库|3|10||0"),    // a limit that is no number is 0
                            QStringLiteral("锤子||件|未分类||二号库|2|7||0"),    // an empty limit stays unset
                        }));
        const int screwdriver = intValue(db().scalar("SELECT GoodsID FROM GoodsInfo WHERE GoodsName = '螺丝刀'"));
        EXPECT_DOUBLE_EQ(fx->amount(screwdriver, one), 10);
        // The expected average pools both rows of the goods, (10 × 2.5 + 4 × 3) / 14 ≈ 2.643, even
        // though the amount at 一号库 is 10 alone.
        EXPECT_NEAR(fx->avePrice(screwdriver, one), (25.0 + 12.0) / 14.0, 1e-4);
        expectRebuildKeepsBalances();
    }
}

TEST_F(OpeningStockTest, DuplicateRuleDecidesWhetherGoodsAreReused)
{
    // Goods a gets the code X-1, while the sheet names 螺丝 with Y-2. The default rule treats them
    // as different goods, and a rule of three false flags matches by name alone.
    db().exec("UPDATE GoodsInfo SET GoodCode = 'X-1' WHERE GoodsID = ?", {a});
    const QString path = dir.filePath(QStringLiteral("dup.csv"));
    ASSERT_TRUE(writeFile(path, QStringLiteral("商品名称,商品编码,数量,所在仓库\n螺丝,Y-2,1,一号库\n").toUtf8()));
    EXPECT_EQ(import(path).goodsAdded, 1);                      // same name, other code: a new goods
    EXPECT_EQ(import(path, {false, false, false}).goodsAdded, 0);   // by name only: the last of that name
    EXPECT_EQ(intValue(db().scalar("SELECT COUNT(*) FROM GoodsInfo")), 2);
}

TEST_F(OpeningStockTest, BadRowOrRefusedFileWritesNothing)
{
    struct Case { QByteArray csv; QString needle; };
    // The needle names the failing cell. In the first case row 2 is valid but is still not
    // written, because row 3 has 十 as its quantity. The other cases are the unlicensed 财务库 and a
    // 60-character storage name.
    const QList<Case> cases{
        {QStringLiteral("商品名称,数量,所在仓库\n螺丝,2,一号库\n螺母,十,新库\n").toUtf8(), QStringLiteral("第 3 行 B 列")},
        {QStringLiteral("商品名称,数量,所在仓库\n螺丝,2,财务库\n").toUtf8(), QStringLiteral("第 2 行 C 列")},
        {QStringLiteral("商品名称,所在仓库\nO'Brien,").toUtf8() + QByteArray(60, 'x') + "\n", QStringLiteral("第 2 行 B 列")},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("bad%1.csv").arg(++n));
        ASSERT_TRUE(writeFile(path, c.csv));
        try {
            import(path);
            ADD_FAILURE() << n;
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(c.needle)) << e.message().toStdString();
        }
    }
    // A refused workbook also throws. Afterwards only goods a and the three storages from SetUp
    // remain, and the ledger is empty.
    EXPECT_THROW(import(workbookFixture(QStringLiteral("partners-bad.xlsx"))), DbError);
    EXPECT_EQ(intValue(db().scalar("SELECT COUNT(*) FROM StockInit")), 0);
    EXPECT_EQ(intValue(db().scalar("SELECT COUNT(*) FROM GoodsInfo")), 1);
    EXPECT_EQ(intValue(db().scalar("SELECT COUNT(*) FROM StorageInfo")), 3);
    EXPECT_EQ(fx->ledgerCount(), 0);
}

// Cells that are no finite number, or beyond the bounds of quantities and prices, never reach
// the ledger: the import names the cell and writes nothing.
TEST_F(OpeningStockTest, NumbersBeyondTheBoundsAreRefusedWithTheirCell)
{
    // Row 1 holds inline-string captions. sheetRow puts the name in column A and the amount and
    // price as numeric cells in columns B and C.
    const QByteArray captions = R"(<row r="1"><c t="inlineStr"><is><t>商品名称</t></is></c><c t="inlineStr"><is><t>数量</t></is></c>)"
                                R"(<c t="inlineStr"><is><t>单价</t></is></c></row>)";
    const auto sheetRow = [](const QByteArray &amount, const QByteArray &price) {
        return R"(<row r="2"><c t="inlineStr"><is><t>螺丝</t></is></c><c><v>)" + amount + "</v></c><c><v>" + price + "</v></c></row>";
    };
    struct Case { QByteArray row; QString needle; };
    // The messages show the number as it was read, so 1E308 appears as 1e+308. In the last case
    // each value is within its own bound, but 1e6 × 1e8 = 1e14 exceeds the money bound of 1e13, so
    // only the row is named.
    const QList<Case> cases{
        {sheetRow("nan", "1"), QStringLiteral("第 2 行 B 列（数量）“nan”不是数字。")},
        {sheetRow("1", "inf"), QStringLiteral("第 2 行 C 列（单价）“inf”不是数字。")},
        {sheetRow("1E308", "1"), QStringLiteral("第 2 行 B 列（数量）“1e+308”必须小于10,000,000,000。")},
        {sheetRow("1", "-1E11"), QStringLiteral("第 2 行 C 列（单价）“-100000000000”必须小于10,000,000,000。")},
        {sheetRow("1000000", "100000000"), QStringLiteral("第 2 行（金额）必须小于10,000,000,000,000。")},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("bounds%1.xlsx").arg(++n));
        ASSERT_TRUE(writeSheetXlsx(path, captions + c.row));
        try {
            import(path);
            ADD_FAILURE() << c.needle.toStdString();
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(c.needle)) << e.message().toStdString();
        }
    }
    EXPECT_EQ(intValue(db().scalar("SELECT COUNT(*) FROM StockInit")), 0);
    EXPECT_EQ(fx->ledgerCount(), 0);

    OpeningStock service(db(), fx->session);
    // save keeps the same bounds: a quantity of 1e10 is not below 1e10, and a NaN price is
    // refused.
    EXPECT_THROW(service.save(row(0, a, one, 1e10, 1)), RuleError);
    EXPECT_THROW(service.save(row(0, a, one, 1, std::nan(""))), RuleError);
    EXPECT_EQ(intValue(db().scalar("SELECT COUNT(*) FROM StockInit")), 0);
}

TEST_F(OpeningStockTest, CancelledImportWritesNothing)
{
    QByteArray csv = QStringLiteral("商品名称,数量\n").toUtf8();
    for (int i = 0; i < 300; ++i)
        csv += QStringLiteral("商品%1,1\n").arg(i).toUtf8();
    const QString path = dir.filePath(QStringLiteral("many.csv"));
    ASSERT_TRUE(writeFile(path, csv));
    // The progress callback returns false, so the import reports itself cancelled and no row or
    // ledger entry remains.
    EXPECT_TRUE(import(path, {}, [](qint64, qint64) { return false; }).cancelled);
    EXPECT_EQ(intValue(db().scalar("SELECT COUNT(*) FROM StockInit")), 0);
    EXPECT_EQ(fx->ledgerCount(), 0);
}

} // namespace
