/*
 * Checks the schema and the database helpers against a live test database. The tests cover: every
 * table in Schema::tableDefs exists with its columns; the fixed seeded rows and the version number
 * are present; the goods/storage balance key is unique; optional columns accept NULL and large
 * ids; auto keys work; nested transactions roll back; date parameters round-trip; LIKE patterns
 * are escaped; and upgrades from versions 2 and 3 succeed. Each test relies on DbTest providing an
 * empty, fully created schema, and the auto-key test expects the first two ids to be exactly 1 and
 * 2.
 */
#include "TestDatabase.h"
#include "data/Schema.h"
#include <QSqlRecord>

class SchemaTest : public DbTest {};

TEST_F(SchemaTest, EveryTableHasItsColumns)
{
    for (const TableDef &def : Schema::tableDefs()) {
        // PostgreSQL folds unquoted identifiers to lower case, so the record is looked up by the
        // lowered name there. On SQLite the name is used as written.
        QSqlRecord rec = db().connection().record(TestDatabase::isPostgres() ? def.name.toLower() : def.name);
        // This assertion stops at the first missing table, since an empty record would make every
        // column check below fail as well.
        ASSERT_FALSE(rec.isEmpty()) << def.name.toStdString();
        for (const ColumnDef &col : def.columns)
            EXPECT_GE(rec.indexOf(col.name), 0) << def.name.toStdString() << "." << col.name.toStdString();
    }
}

TEST_F(SchemaTest, FixedRows)
{
    // The lookup rows are seeded with the schema. The counts and the name spot checks catch a row
    // that was added, dropped or renamed.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockType").toInt(), 6);
    EXPECT_EQ(db().scalar("SELECT StockTypeName FROM StockType WHERE StockTypeID = 1").toString(), QString("采购收货入库"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ShipmentType").toInt(), 5);
    EXPECT_EQ(db().scalar("SELECT ShipmentTypeName FROM ShipmentType WHERE ShipmentTypeID = 5").toString(), QString("借入还出"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SysRight").toInt(), 27);
    EXPECT_EQ(db().scalar("SELECT RightName FROM SysRight WHERE RightID = 61").toString(), QString("库存初始化"));
    // An invalid value means the query returned no row, so neither right id 6 nor right id 24
    // exists.
    EXPECT_FALSE(db().scalar("SELECT RightID FROM SysRight WHERE RightID IN (6, 24)").isValid());

    // Each pair is an operation type id and its expected Direct sign. The id goes into the failure
    // message so a mismatch names the row.
    struct { int oper; int direct; } opers[] = {{1, 1}, {11, 1}, {16, 1}, {21, -1}, {25, -1}, {51, 1}, {61, 1}, {62, -1}};
    for (auto o : opers)
        EXPECT_EQ(db().scalar("SELECT Direct FROM OperType WHERE OperTypeID = ?", {o.oper}).toInt(), o.direct) << o.oper;
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM OperType").toInt(), 15);

    // Only the first row of the decimal-length table is read, and all three lengths are expected
    // to be 2.
    QSqlQuery q = db().exec("SELECT AmountLength, PriceLength, MoneyLength FROM DecimaLengthSet");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_EQ(q.value(1).toInt(), 2);
    EXPECT_EQ(q.value(2).toInt(), 2);
    // A freshly created schema is already at CurrentVersion without running an upgrade.
    EXPECT_EQ(Schema::version(db()), Schema::CurrentVersion);
}

TEST_F(SchemaTest, OneBalanceRowPerGoodsAndStorage)
{
    db().exec("INSERT INTO GoodsStock (GoodsID, StorageID, Amount) VALUES (1, 1, 5)");
    // A second balance row for the same goods and storage breaks the unique key, and the database
    // layer reports it as DbError.
    EXPECT_THROW(db().exec("INSERT INTO GoodsStock (GoodsID, StorageID, Amount) VALUES (1, 1, 6)"), DbError);
}

TEST_F(SchemaTest, OptionalColumnsAcceptNullAndLargeIds)
{
    // Rows written by other tools may leave optional values out; ids pass 32,767.
    db().exec("INSERT INTO StockDetail (StockBillID, GoodsID, StorageID) VALUES (?, ?, ?)", {40000, 70000, 33000});
    // The values 40000, 70000 and 33000 all exceed 32,767. Reading 70000 back shows the GoodsID
    // column keeps it whole, and the Amount left out of the insert reads back as NULL.
    EXPECT_EQ(db().scalar("SELECT GoodsID FROM StockDetail").toInt(), 70000);
    EXPECT_TRUE(db().scalar("SELECT Amount FROM StockDetail").isNull());
}

TEST_F(SchemaTest, AutoKeysAndReturningId)
{
    const qint64 a = db().insertReturningId("INSERT INTO StorageInfo (StorageName) VALUES (?)", "StorageID", {QString("总仓")});
    const qint64 b = db().insertReturningId("INSERT INTO StorageInfo (StorageName) VALUES (?)", "StorageID", {QString("分仓")});
    // The keys start at 1 on an empty table and increase by one per insert.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST_F(SchemaTest, TransactionRollsBackOnError)
{
    // The insert into the missing table throws before inner.commit is reached, so neither scope
    // commits. The test expects the outer insert of 'A' to be gone too and no transaction depth to
    // remain.
    try {
        Transaction tx(db());
        db().exec("INSERT INTO StorageInfo (StorageName) VALUES ('A')");
        {
            Transaction inner(db());
            db().exec("INSERT INTO NoSuchTable VALUES (1)");
            inner.commit();
        }
        tx.commit();
    } catch (const DbError &) {
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StorageInfo").toInt(), 0);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(SchemaTest, DatesRoundTripAndCompare)
{
    const QDateTime when(QDate(2026, 12, 11), QTime(8, 30, 5));
    // The timestamp is stored through dateTimeParam and read back through toDateTime, and must
    // match to the second.
    db().exec("INSERT INTO StockBill (StockDate) VALUES (?)", {Database::dateTimeParam(when)});
    EXPECT_EQ(Database::toDateTime(db().scalar("SELECT StockDate FROM StockBill")), when);
    // The half-open range from 12-11 to 12-12 finds the 08:30:05 row. The strict comparison
    // against 12-11 does not, so a time on the boundary day is not before that day's date
    // parameter.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockBill WHERE StockDate >= ? AND StockDate < ?",
                          {Database::dateParam(QDate(2026, 12, 11)), Database::dateParam(QDate(2026, 12, 12))}).toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockBill WHERE StockDate < ?", {Database::dateParam(QDate(2026, 12, 11))}).toInt(), 0);
}

TEST_F(SchemaTest, LikeEscapesWildcards)
{
    db().exec("INSERT INTO GoodsInfo (GoodsName) VALUES ('100%纯棉'), ('100元纯棉'), ('a_b'), ('axb')");
    // The escape clause is appended right after the placeholder. For example, "100%" matches only
    // '100%纯棉' and not '100元纯棉', because the % is literal, and "a_b" matches 'a_b' but not 'axb'.
    const QString sql = "SELECT COUNT(*) FROM GoodsInfo WHERE GoodsName LIKE ?" + Database::likeEscape();
    EXPECT_EQ(db().scalar(sql, {Database::likeContains("100%")}).toInt(), 1);
    EXPECT_EQ(db().scalar(sql, {Database::likeContains("a_b")}).toInt(), 1);
    EXPECT_EQ(db().scalar(sql, {Database::likeContains("纯棉")}).toInt(), 2);
    // The text is bound as a parameter, so it is only a pattern that matches no name.
    EXPECT_EQ(db().scalar(sql, {Database::likeContains("x'; DROP TABLE GoodsInfo; --")}).toInt(), 0);
}

// A database of version 2 whose stock-out yearly numbers repeat: the upgrade stops, naming them,
// and leaves the database as it was; once they are corrected it adds the unique index.
TEST_F(SchemaTest, UpgradeRefusesRepeatedStockOutYearNumbers)
{
    // To recreate a version-2 database, the unique index is dropped and the version is set back to
    // 2. Then two rows share 2025-000001 and two rows have no number.
    db().execRaw("DROP INDEX UX_ShipmentBill_Year");
    db().exec("UPDATE SchemaVersion SET Version = 2");
    for (const char *row : {"'CK-A', '2025-000001'", "'CK-B', '2025-000001'", "'CK-C', '2025-000002'", "'CK-D', NULL", "'CK-E', NULL"})
        db().exec(QStringLiteral("INSERT INTO ShipmentBill (ShipmentBillCode, BillCodeByYear) VALUES (%1)").arg(QLatin1String(row)));
    try {
        Schema::upgrade(db());
        FAIL() << "upgraded over repeated numbers";
    } catch (const DbError &e) {
        // Only 2025-000001 is named, with CK-A and CK-B, so the two NULL numbers are not reported
        // as repeats.
        EXPECT_EQ(e.message(), QStringLiteral("出库单的年度编号有重复，数据库无法升级：2025-000001（CK-A、CK-B）。请先改正这些出库单的年度编号。"));
    }
    EXPECT_EQ(Schema::version(db()), 2);

    // After CK-B gets a free number the upgrade succeeds. The index it adds then refuses to give
    // CK-C a number that CK-A already holds.
    db().exec("UPDATE ShipmentBill SET BillCodeByYear = '2025-000003' WHERE ShipmentBillCode = 'CK-B'");
    Schema::upgrade(db());
    EXPECT_EQ(Schema::version(db()), Schema::CurrentVersion);
    EXPECT_THROW(db().exec("UPDATE ShipmentBill SET BillCodeByYear = '2025-000001' WHERE ShipmentBillCode = 'CK-C'"), DbError);
}

// A version-3 database gets the covering indexes of later versions: the stock-in lines' goods
// index with the price, the ledger's pair index with the date.
TEST_F(SchemaTest, UpgradeRebuildsTheIndexesThatGainedColumns)
{
    // The two indexes are rebuilt with their older column lists and the version is set to 3, so
    // the upgrade has to recreate them.
    db().execRaw("DROP INDEX IX_StockDetail_Goods");
    db().execRaw("CREATE INDEX IX_StockDetail_Goods ON StockDetail (GoodsID,StockBillID,Amount)");
    db().execRaw("DROP INDEX IX_StockHistory_Pair");
    db().execRaw("CREATE INDEX IX_StockHistory_Pair ON StockHistory (GoodsID,StorageID,OperTypeID,Amount,Price)");
    db().exec("UPDATE SchemaVersion SET Version = 3");
    Schema::upgrade(db());
    EXPECT_EQ(Schema::version(db()), Schema::CurrentVersion);
    const auto columns = [&](const QString &index) {
        return db().dialect().isSqlite()
                   ? db().scalar(QString("SELECT group_concat(name, ',') FROM pragma_index_info('%1')").arg(index)).toString()
                   : db().scalar("SELECT indexdef FROM pg_indexes WHERE indexname = ?", {index.toLower()}).toString();
    };
    EXPECT_TRUE(columns("IX_StockDetail_Goods").contains("UnitPrice", Qt::CaseInsensitive));
    EXPECT_TRUE(columns("IX_StockHistory_Pair").contains("OperDate", Qt::CaseInsensitive));
}
