/*
 * Checks the stock statements built by StockQueries against a small seeded database. Each test
 * builds a BoundSql, runs its sql with its params through db().exec, and compares the rows with
 * amounts worked out by hand from the seed. StockQueriesTest seeds storages, a goods-type tree,
 * goods and balances, and keeps a Session whose UserID a test may switch before building a query,
 * since the visible storages follow the user. StockMovementsTest adds one document of every kind
 * for goods 1 so the running balances of movements can be traced step by step.
 */
#include "TestDatabase.h"
#include "access/Session.h"
#include "data/QueryModel.h"
#include "inventory/StockQueries.h"
#include "reports/GoodsFilter.h"
#include <QMap>

// Two storages (user 5 may use only the first), a type tree 1 > 2 > 3 plus type 4, and goods
// whose balances show the cut, zero sums and residues.
class StockQueriesTest : public DbTest
{
protected:
    // The seed runs only after the base set-up and only when the database is not skipped.
    // Storages, types and units get no explicit IDs, yet the tests refer to them as 1, 2, ... in
    // insert order.
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // LicenseToID gives user 5 storage 1 only, which the allowed-storage cases depend on.
        db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '5'), ('分仓', '9')");
        // ParentGoodsTypeID builds the chain 1 > 2 > 3, and 0 makes types 1 and 4 roots.
        db().exec("INSERT INTO GoodsType (GoodsTypeName, ParentGoodsTypeID) VALUES ('五金', 0), ('紧固件', 1), ('螺钉', 2), ('包装', 0)");
        db().exec("INSERT INTO GoodsUnit (GoodsUnitName) VALUES ('个')");
        // Goods 1 sits in leaf type 3, goods 2 in type 1 and the rest in type 4. Goods 4 is the
        // only one with IsValid 0, and goods 5's name holds the LIKE wildcards % and _ and a
        // quote.
        addGoods(1, "螺丝钉", "LSD", "A-01", 3, 1, 2.0);
        addGoods(2, "零库存", "LKC", "A-02", 1, 1, 1.0);
        addGoods(3, "负库存", "FKC", "B-01", 4, 1, 1.0);
        addGoods(4, "停用品", "TYP", "B-02", 4, 0, 1.0);
        addGoods(5, "打折50%_品'", "DZP", "C-01", 4, 1, 1.0);
        addGoods(6, "残差", "CC", "C-02", 4, 1, 1.0);
        addGoods(7, "整五位", "ZWW", "C-03", 4, 1, 1.0);
        // Per goods the storages sum to: 1 → 1.234567; 2 → 3 + -3 = 0; 3 → -1.234567; 6 → (0.1 +
        // 0.2) - 0.3, a residue of about 5.6e-17 rather than exact zero; 7 → 1.23456, an exact
        // five-decimal value.
        const struct { int goods, storage; double amount, price; } stock[] = {
            {1, 1, 1.234567, 10}, {2, 1, 3, 5}, {2, 2, -3, 5}, {3, 2, -1.234567, 4}, {4, 1, 5, 1},
            {5, 1, 1, 1}, {6, 1, 0.1 + 0.2, 1}, {6, 2, -0.3, 1}, {7, 1, 1.23456, 1},
        };
        for (auto s : stock)
            db().exec("INSERT INTO GoodsStock (GoodsID, StorageID, Amount, AvePrice) VALUES (?, ?, ?, ?)",
                      {s.goods, s.storage, s.amount, s.price});
        // User 1 sees both storages in every expectation below; tests that need the restricted
        // view set UserID 5.
        m_session.UserID = 1;
    }

    // Spec and Model are derived from the ID as S<id> and M<id>, which the spec and model filter
    // cases match; every goods gets unit 1.
    void addGoods(int id, const char *name, const char *py, const char *code, int type, int valid, double salePrice)
    {
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, PY, GoodCode, Spec, Model, GoodsTypeID, GoodsUnitID, IsValid, SalePrice) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?)",
                  {id, QString(name), QString(py), QString(code), QString("S%1").arg(id), QString("M%1").arg(id), type, valid, salePrice});
    }

    // GoodsID -> Amount of the summary rows, in list order.
    QList<QPair<int, double>> summary(const StockSummaryFilter &filter)
    {
        // The query is built with the session as it is at call time, so a change to
        // m_session.UserID takes effect on the next call.
        const BoundSql stmt = StockQueries(db(), m_session).summary(filter);
        QSqlQuery q = db().exec(stmt.sql, stmt.params);
        QList<QPair<int, double>> rows;
        while (q.next())
            rows.append({q.value("GoodsID").toInt(), q.value("Amount").toDouble()});
        return rows;
    }

    // Sorted so that comparisons ignore the summary's own row order.
    QList<int> ids(const StockSummaryFilter &filter)
    {
        QList<int> list;
        for (const auto &r : summary(filter))
            list << r.first;
        std::sort(list.begin(), list.end());
        return list;
    }

    // Passed to each StockQueries the helpers build; tests change UserID here to switch the
    // allowed storages.
    Session m_session;
};

TEST_F(StockQueriesTest, SummaryCutsQuantitiesAndHandlesZeroSums)
{
    StockSummaryFilter all;
    QMap<int, double> amounts;
    for (const auto &r : summary(all))
        amounts[r.first] = r.second;
    EXPECT_EQ(amounts.keys(), (QList<int>{1, 2, 3, 5, 6, 7}));   // the retired goods 4 is not listed
    // 1.234567 cut to five decimals gives 1.23456, not the rounded 1.23457.
    EXPECT_DOUBLE_EQ(amounts[1], 1.23456);
    // 3 in storage 1 plus -3 in storage 2.
    EXPECT_DOUBLE_EQ(amounts[2], 0.0);
    EXPECT_DOUBLE_EQ(amounts[3], -1.23457);                       // towards minus infinity
    EXPECT_DOUBLE_EQ(amounts[6], 0.0);                            // residue of 0.1 + 0.2 - 0.3
    EXPECT_DOUBLE_EQ(amounts[7], 1.23456);                        // an exact five-decimal value keeps its last digit

    StockSummaryFilter noZero;
    noZero.showZero = false;
    // Goods 2 and 6 sum to zero after the cut and drop out; retired goods 4 stays out as well.
    EXPECT_EQ(ids(noZero), (QList<int>{1, 3, 5, 7}));

    // Run again as whole records to read the price, total and name columns.
    const BoundSql stmt = StockQueries(db(), m_session).summary(all);
    QSqlQuery q = db().exec(stmt.sql, stmt.params);
    QMap<int, QSqlRecord> rec;
    while (q.next())
        rec[q.value("GoodsID").toInt()] = q.record();
    EXPECT_DOUBLE_EQ(rec[2].value("AvePrice").toDouble(), 0.0);   // 3 and -3: no average price
    EXPECT_DOUBLE_EQ(rec[1].value("AvePrice").toDouble(), 10.0);
    // SaleTotalPrice uses the cut amount 1.23456 times goods 1's SalePrice 2.0, not the stored
    // 1.234567.
    EXPECT_DOUBLE_EQ(rec[1].value("SaleTotalPrice").toDouble(), 1.23456 * 2.0);
    EXPECT_EQ(rec[1].value("GoodsTypeName").toString(), QString("螺钉"));
    EXPECT_EQ(rec[1].value("GoodsUnitName").toString(), QString("个"));
}

TEST_F(StockQueriesTest, SummaryShowsHugeValuesAsThemselves)
{
    // Past 2^63 / 100000 the scaled value no longer fits a 64-bit integer.
    const double huge = 3602879701896400.0;
    // Goods 8 carries huge as both amount and price. Goods 9 has -1.5e14, whose scaled value
    // -1.5e19 is also beyond the 64-bit range of about ±9.22e18.
    addGoods(8, "巨值", "JZ", "D-01", 4, 1, 0.0);
    addGoods(9, "负巨值", "FJZ", "D-02", 4, 1, 0.0);
    db().exec("INSERT INTO GoodsStock (GoodsID, StorageID, Amount, AvePrice) VALUES (8, 1, ?, ?), (9, 1, ?, 2.5)",
              {huge, huge, -1.5e14});
    // An empty filter shows every storage and keeps zero sums.
    const BoundSql stmt = StockQueries(db(), m_session).summary({});
    QSqlQuery q = db().exec(stmt.sql, stmt.params);
    QMap<int, QSqlRecord> rec;
    while (q.next())
        rec[q.value("GoodsID").toInt()] = q.record();
    EXPECT_DOUBLE_EQ(rec[8].value("Amount").toDouble(), huge);
    EXPECT_DOUBLE_EQ(rec[8].value("AvePrice").toDouble(), huge);
    EXPECT_DOUBLE_EQ(rec[9].value("Amount").toDouble(), -1.5e14);
    EXPECT_DOUBLE_EQ(rec[9].value("AvePrice").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(rec[1].value("Amount").toDouble(), 1.23456);   // ordinary values are still cut
}

TEST_F(StockQueriesTest, SummaryFilters)
{
    // Builds a default filter and applies one change, so each case differs from the default only
    // where it says.
    auto f = [](auto change) { StockSummaryFilter filter; change(filter); return filter; };
    // Storage 2 holds goods 2, 3 and 6. Type 1 covers types 1-3, so it gives goods 1 (type 3) and
    // 2 (type 1). Names are trimmed and matched on name or pinyin initials regardless of case. %,
    // _ and the quote match literally, so only goods 5. The injection strings find nothing.
    const struct { const char *what; StockSummaryFilter filter; QList<int> expected; } cases[] = {
        {"storage 2", f([](auto &x) { x.storageId = 2; }), {2, 3, 6}},
        {"type 1 and below", f([](auto &x) { x.goodsTypeId = 1; }), {1, 2}},
        {"type 2 and below", f([](auto &x) { x.goodsTypeId = 2; }), {1}},
        {"leaf type", f([](auto &x) { x.goodsTypeId = 3; }), {1}},
        {"name", f([](auto &x) { x.goodsName = " 螺丝 "; }), {1}},
        {"pinyin initials, any case", f([](auto &x) { x.goodsName = "lsd"; }), {1}},
        {"percent is literal", f([](auto &x) { x.goodsName = "50%"; }), {5}},
        {"underscore is literal", f([](auto &x) { x.goodsName = "_"; }), {5}},
        {"quote", f([](auto &x) { x.goodsName = "'"; }), {5}},
        {"injection in name", f([](auto &x) { x.goodsName = "' OR 1=1 --"; }), {}},
        {"injection in code", f([](auto &x) { x.goodCode = "%') OR ('1'='1"; }), {}},
        {"code", f([](auto &x) { x.goodCode = "a-0"; }), {1, 2}},
        {"goods 规格", f([](auto &x) { x.goodsSpec = "S3"; }), {3}},
        {"model", f([](auto &x) { x.model = "M7"; }), {7}},
        {"storage and type", f([](auto &x) { x.storageId = 2; x.goodsTypeId = 1; }), {2}},
    };
    // The case name goes into the failure message so a failing entry can be told apart.
    for (const auto &c : cases)
        EXPECT_EQ(ids(c.filter), c.expected) << c.what;
}

// The summary's statement for a list's first rows (goods by goods) gives the very rows of the
// summary in the same order, whatever the filter and the user's storages.
TEST_F(StockQueriesTest, SummaryFirstRowsAreTheSummarysRows)
{
    auto f = [](auto change) { StockSummaryFilter filter; change(filter); return filter; };
    // Reads every column of every row by index, so the comparison also covers column order.
    auto rows = [this](const BoundSql &stmt) {
        QList<QVariantList> result;
        QSqlQuery q = db().exec(stmt.sql, stmt.params);
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            result << row;
        }
        return result;
    };
    const struct { const char *what; int user; StockSummaryFilter filter; } cases[] = {
        {"all", 1, {}},
        {"no zero", 1, f([](auto &x) { x.showZero = false; })},
        {"storage 2", 1, f([](auto &x) { x.storageId = 2; })},
        {"storage and type", 1, f([](auto &x) { x.storageId = 2; x.goodsTypeId = 1; })},
        {"name", 1, f([](auto &x) { x.goodsName = "螺丝"; })},
        {"goods condition", 1, f([](auto &x) { x.goodsCondition = GoodsFilter::build({{"GoodCode", GoodsFilterRow::Operator::Contains, "B-", GoodsFilterRow::Join::And}}); })},
        {"allowed storages", 5, {}},
    };
    for (const auto &c : cases) {
        // The user is set before StockQueries is built; user 5 exercises the allowed-storage path.
        m_session.UserID = c.user;
        const StockQueries queries(db(), m_session);
        const BoundSql first = queries.summaryFirstRows(c.filter);
        // Outside PostgreSQL summaryFirstRows yields an empty statement, and the case stops there.
        if (!TestDatabase::isPostgres()) {
            EXPECT_TRUE(first.isEmpty());
            continue;
        }
        const QList<QVariantList> expected = rows(queries.summary(c.filter));
        // Guards against two empty results passing as equal.
        EXPECT_FALSE(expected.isEmpty()) << c.what;
        EXPECT_EQ(rows(first), expected) << c.what;
    }
}

TEST_F(StockQueriesTest, SummaryRespectsAllowedStoragesAndTheGoodsCondition)
{
    m_session.UserID = 5;   // storage 1 only
    QMap<int, double> amounts;
    for (const auto &r : summary({}))
        amounts[r.first] = r.second;
    // User 5 sees only storage 1, where goods 2 has 3 instead of the zero sum across both
    // storages. Goods 3 is held only in storage 2 and drops out.
    EXPECT_EQ(amounts.keys(), (QList<int>{1, 2, 5, 6, 7}));
    EXPECT_DOUBLE_EQ(amounts[2], 3.0);

    // The condition replaces the panel filters and lists retired goods too.
    m_session.UserID = 1;
    StockSummaryFilter filter;
    filter.goodsName = "螺丝";   // ignored while a condition is given
    // Codes containing B- are B-01 and B-02, that is goods 3 and retired goods 4.
    filter.goodsCondition = GoodsFilter::build({{"GoodCode", GoodsFilterRow::Operator::Contains, "B-", GoodsFilterRow::Join::And}});
    EXPECT_EQ(ids(filter), (QList<int>{3, 4}));
    // The quoted text is compared as a value; no code equals it, so nothing is listed.
    filter.goodsCondition = GoodsFilter::build({{"GoodCode", GoodsFilterRow::Operator::Equals, "x' OR '1'='1", GoodsFilterRow::Join::And}});
    EXPECT_EQ(ids(filter), QList<int>{});
}

TEST_F(StockQueriesTest, SummaryRunsInTheListModel)
{
    // The grid wraps the statement for sorting, counting and sums.
    StockSummaryFilter filter;
    filter.goodsTypeId = 1;
    const BoundSql stmt = StockQueries(db(), m_session).summary(filter);
    QueryModel model(db());
    // The model takes the statement as given and applies its own sort: goods 1 (1.23456) ranks
    // above goods 2 (0).
    model.setQuery(stmt.sql, stmt.params);
    model.setSort("Amount", Qt::DescendingOrder);
    model.fetchAll();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.value(0, "GoodsID").toInt(), 1);
    // Row count and the Amount sum cover both rows: 1.23456 + 0.
    EXPECT_EQ(model.totalRowCount(), 2);
    EXPECT_DOUBLE_EQ(model.sums({"Amount"}).value(0).toDouble(), 1.23456);
}

// Movements of goods 1 over every kind of document, dated 2026-01-01 .. 04.
class StockMovementsTest : public StockQueriesTest
{
protected:
    void SetUp() override
    {
        StockQueriesTest::SetUp();
        if (IsSkipped())
            return;
        db().exec("INSERT INTO CustomerInfo (CustomerID, CustomerKind, CustomerName) VALUES (1, 1, '甲供应商'), (2, 2, '乙客户')");
        db().exec("INSERT INTO DeptInfo (DeptID, DeptName) VALUES (1, '生产部')");
        // Two opening rows on day 1, the second with amount 0. The movements list shows only the
        // first, while initialStock lists both.
        db().exec("INSERT INTO StockInit (InitDate, GoodsID, StorageID, Amount, Price) VALUES (?, 1, 1, 10, 2)", {day(1)});
        db().exec("INSERT INTO StockInit (InitDate, GoodsID, StorageID, Amount, Price) VALUES (?, 1, 1, 0, 2)", {day(1)});
        // Bill 1 is StockTypeID 1 from supplier 1 on day 2, and bill 2 is StockTypeID 3 on day 3.
        // The expected counterpart of bill 2 is department 1, not the supplier with the same ID.
        db().exec("INSERT INTO StockBill (StockBillID, StockTypeID, ProviderID, StockDate, PaperCode) VALUES (1, 1, 1, ?, 'P1'), (2, 3, 1, ?, 'P2')",
                  {day(2), day(3)});
        // Goods 1 gets 5 into storage 1 on bill 1 and 2 into storage 2 on bill 2; the goods 2 line
        // checks that other goods stay out.
        db().exec("INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (1, 1, 1, 5, 3), (2, 1, 2, 2, 3), (1, 2, 1, 9, 1)");
        // A transfer of 4 from storage 1 to storage 2 yields two movement rows, one per storage.
        db().exec("INSERT INTO GoodsMove (MoveID, MoveDate, SourceStorageID, DestStorageID, PaperCode) VALUES (1, ?, 1, 2, 'M1')", {day(2)});
        db().exec("INSERT INTO GoodsMoveDetail (MoveID, GoodsID, MoveAmount) VALUES (1, 1, 4)");
        db().exec("INSERT INTO ShipmentBill (ShipmentBillID, ShipmentTypeID, CustomerID, CustomerName, ShipmentDate, DeliverAddress, PaperCode) "
                  "VALUES (1, 2, 2, '乙客户', ?, '东街1号', 'S1')", {day(2)});
        db().exec("INSERT INTO ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (1, 1, 1, 3, 6)");
        db().exec("INSERT INTO StockCheck (CheckID, CheckDate, PaperCode) VALUES (1, ?, 'C1')", {day(4)});
        // Storage 1 counts 7 against 8, a loss of 1. Storage 2 counts 6 against 6, which shows in
        // checkLines but not as a movement.
        db().exec("INSERT INTO StockCheckDetail (CheckID, GoodsID, StorageID, Amount, CheckAmount) VALUES (1, 1, 1, 8, 7), (1, 1, 2, 6, 6)");
    }

    // Turns a day of the fixture's month into a date parameter through Database::dateParam.
    static QVariant day(int d) { return Database::dateParam(QDate(2026, 1, d)); }

    struct Row { QString type; double in, out, balance; QString storage, counterpart; QDateTime date; };
    // storageId 0 means every storage the user may use. An empty date leaves that end of the range
    // open. goodsId defaults to goods 1, seeded above.
    QList<Row> movements(int storageId, const QDate &from = {}, const QDate &to = {}, int goodsId = 1)
    {
        const BoundSql stmt = StockQueries(db(), m_session).movements(goodsId, storageId, from, to);
        QSqlQuery q = db().exec(stmt.sql, stmt.params);
        QList<Row> rows;
        while (q.next())
            rows.append({q.value("TypeName").toString(), q.value("StockIn").toDouble(), q.value("StockOut").toDouble(),
                         q.value("RetainAmount").toDouble(), q.value("StorageName").toString(), q.value("CustomerName").toString(),
                         Database::toDateTime(q.value("ChangeDate"))});
        return rows;
    }
    static QList<double> balances(const QList<Row> &rows)
    {
        QList<double> list;
        for (const Row &r : rows)
            list << r.balance;
        return list;
    }
};

TEST_F(StockMovementsTest, RunningBalanceOverEveryDocument)
{
    const QList<Row> rows = movements(0);
    ASSERT_EQ(rows.size(), 7);
    const QStringList types{"初始化入库", "采购收货入库", "调拨入库", "销售提货出库", "调拨出库", "生产产品入库", "仓库盘点"};
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].type, types[i]) << i;
    // 10 opening, +5 purchase = 15, +4 transfer in = 19, -3 sale = 16, -4 transfer out = 12, +2
    // production = 14, -1 check = 13.
    EXPECT_EQ(balances(rows), (QList<double>{10, 15, 19, 16, 12, 14, 13}));
    EXPECT_EQ(rows[1].counterpart, QString("甲供应商"));
    EXPECT_EQ(rows[3].counterpart, QString("乙客户"));
    EXPECT_EQ(rows[5].counterpart, QString("生产部"));   // production receipts name the department
    EXPECT_EQ(rows[2].storage, QString("分仓"));
    EXPECT_EQ(rows[4].storage, QString("总仓"));
    EXPECT_DOUBLE_EQ(rows[6].in, -1.0);                 // a check loss is a negative in

    // Storage 1 alone: 10, +5, -3, -4, -1. Storage 2: +4 transfer in, +2 production, with the
    // unchanged count left out.
    EXPECT_EQ(balances(movements(1)), (QList<double>{10, 15, 12, 8, 7}));
    EXPECT_EQ(balances(movements(2)), (QList<double>{4, 6}));
    m_session.UserID = 5;                               // every storage of the user: storage 1
    EXPECT_EQ(balances(movements(0)), (QList<double>{10, 15, 12, 8, 7}));
}

TEST_F(StockMovementsTest, OpeningStockEnteredWithATimeLeadsItsDay)
{
    // The opening stock keeps the time it was typed in; the check and transfer of the same day
    // carry midnight and must still follow it.
    db().exec("INSERT INTO StockInit (InitDate, GoodsID, StorageID, Amount, Price) VALUES ('2026-01-05 14:22:05', 3, 1, 10, 2)");
    db().exec("INSERT INTO StockCheck (CheckID, CheckDate) VALUES (2, ?)", {day(5)});
    db().exec("INSERT INTO StockCheckDetail (CheckID, GoodsID, StorageID, Amount, CheckAmount) VALUES (2, 3, 1, 7, 4)");
    db().exec("INSERT INTO GoodsMove (MoveID, MoveDate, SourceStorageID, DestStorageID) VALUES (2, ?, 1, 2)", {day(5)});
    db().exec("INSERT INTO GoodsMoveDetail (MoveID, GoodsID, MoveAmount) VALUES (2, 3, 3)");
    // Goods 3 over both storages: opening 10, transfer in +3 = 13, transfer out -3 = 10, check 7→4
    // gives -3 = 7. Storage 1 alone is 10, 7, 4.
    const QList<Row> all = movements(0, {}, {}, 3);
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[0].type, QString("初始化入库"));
    EXPECT_EQ(balances(all), (QList<double>{10, 13, 10, 7}));
    EXPECT_EQ(balances(movements(1, {}, {}, 3)), (QList<double>{10, 7, 4}));
    for (const Row &r : all)
        EXPECT_EQ(r.date, QDateTime(QDate(2026, 1, 5), QTime(0, 0))) << r.type.toStdString();   // one format, no time
    // A one-day range still holds the opening row despite its afternoon time.
    EXPECT_EQ(movements(0, QDate(2026, 1, 5), QDate(2026, 1, 5), 3).size(), 4);
}

TEST_F(StockMovementsTest, DateFilterKeepsTheBalanceOfEarlierRows)
{
    // The range starts after the opening row, yet the first balance is 15, carried on from the 10
    // before it.
    EXPECT_EQ(balances(movements(0, QDate(2026, 1, 2), QDate(2026, 1, 3))), (QList<double>{15, 19, 16, 12, 14}));
    // From day 4 only the check remains, applied to the balance of 14 before it.
    EXPECT_EQ(balances(movements(0, QDate(2026, 1, 4))), (QList<double>{13}));
    EXPECT_EQ(balances(movements(0, {}, QDate(2026, 1, 1))), (QList<double>{10}));
}

TEST_F(StockMovementsTest, StockDetailPages)
{
    StockQueries queries(db(), m_session);
    const GoodsBaseInfo info = queries.goodsBaseInfo(1);
    ASSERT_TRUE(info.found);
    EXPECT_EQ(info.goodsName, QString("螺丝钉"));
    EXPECT_EQ(info.unitName, QString("个"));
    // The base info reads the stored 1.234567 without the summary's five-decimal cut.
    EXPECT_DOUBLE_EQ(info.stockAmount, 1.234567);
    // An unknown goods ID yields found == false.
    EXPECT_FALSE(queries.goodsBaseInfo(99).found);

    auto rows = [&](const BoundSql &stmt, const char *field) {
        QSqlQuery q = db().exec(stmt.sql, stmt.params);
        QStringList values;
        while (q.next())
            values << q.value(field).toString();
        return values;
    };
    EXPECT_EQ(rows(queries.initialStock(1), "Cost"), (QStringList{"0", "20"}));   // newest first; same date: later row first
    EXPECT_EQ(rows(queries.stockInLines(1), "CName"), (QStringList{"甲供应商", "生产部"}));
    // Totals are amount times unit price: 5 × 3 and 2 × 3.
    EXPECT_EQ(rows(queries.stockInLines(1), "TotalPrice"), (QStringList{"15", "6"}));
    EXPECT_EQ(rows(queries.stockOutLines(1), "StorageName"), (QStringList{"总仓"}));
    // Counted minus stored amount: 7 - 8 and 6 - 6.
    EXPECT_EQ(rows(queries.checkLines(1), "BalanceAmount"), (QStringList{"-1", "0"}));
}

TEST(StockExportFields, ReducedByTheUsersFlags)
{
    auto captions = [](const QList<ExportColumn> &fields) {
        QStringList list;
        for (const ExportColumn &f : fields)
            list << f.caption;
        return list;
    };
    // These flags leave four captions; (false, true, false) adds the goods name back; the other
    // two sets give all twelve columns.
    EXPECT_EQ(captions(StockQueries::summaryExportFields(true, false, true)), (QStringList{"序号", "商品编码", "单位", "数量"}));
    EXPECT_EQ(captions(StockQueries::summaryExportFields(false, true, false)),
              (QStringList{"序号", "商品名称", "商品编码", "单位", "数量"}));
    EXPECT_EQ(StockQueries::summaryExportFields(false, true, true).size(), 12);
    EXPECT_EQ(StockQueries::summaryExportFields(false, false, false).size(), 12);
}

TEST_F(StockQueriesTest, GoodsNameFlag)
{
    // NotAllowViewGoodName 1 hides names. NULL, and an unknown user such as 99, do not.
    db().exec("INSERT INTO UserInfo (UserID, UserName, NotAllowViewGoodName) VALUES (7, '甲', 1), (8, '乙', NULL)");
    EXPECT_TRUE(StockQueries::goodsNameHidden(db(), 7));
    EXPECT_FALSE(StockQueries::goodsNameHidden(db(), 8));
    EXPECT_FALSE(StockQueries::goodsNameHidden(db(), 99));
}
