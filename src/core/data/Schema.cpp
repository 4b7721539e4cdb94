#include "Schema.h"
#include "Database.h"
#include <QHash>
#include <QMap>
#include <QRegularExpression>

QStringList TableDef::columnNames() const
{
    QStringList names;
    for (const ColumnDef &c : columns)
        names << c.name;
    return names;
}

static TableDef parseTable(const TableLayout &layout)
{
    TableDef def;
    def.name = QString::fromLatin1(layout.name);
    const QStringList parts = QString::fromLatin1(layout.columns).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part.startsWith(QLatin1String("key("))) {
            def.primaryKey = part.mid(4, part.size() - 5).split(QLatin1Char(','));
            continue;
        }
        const int colon = part.indexOf(QLatin1Char(':'));
        ColumnDef col;
        col.name = part.left(colon);
        const QString type = part.mid(colon + 1);
        using T = SqlDialect::ColumnType;
        if (type == QLatin1String("auto")) col.type = T::AutoKey;
        else if (type == QLatin1String("int")) col.type = T::Integer;
        else if (type == QLatin1String("dbl")) col.type = T::Double;
        else if (type == QLatin1String("money")) col.type = T::Money;
        else if (type == QLatin1String("dt")) col.type = T::DateTime;
        else if (type == QLatin1String("memo")) col.type = T::Memo;
        else if (type == QLatin1String("blob")) col.type = T::Blob;
        else if (type.startsWith(QLatin1Char('t'))) { col.type = T::Text; col.width = type.mid(1).toInt(); }
        else throw DbError(QStringLiteral("未知的列类型：") + part);
        def.columns << col;
    }
    return def;
}

QList<TableDef> Schema::tableDefs()
{
    QList<TableDef> defs;
    for (const TableLayout &layout : tables())
        defs << parseTable(layout);
    return defs;
}

TableDef Schema::tableDef(const QString &name)
{
    for (const TableLayout &layout : tables()) {
        if (QString::fromLatin1(layout.name).compare(name, Qt::CaseInsensitive) == 0)
            return parseTable(layout);
    }
    throw DbError(QStringLiteral("未知的数据表：") + name);
}

static QString createTableStatement(const TableDef &def, const SqlDialect &dialect)
{
    QStringList cols;
    for (const ColumnDef &c : def.columns) {
        QString line = c.name + QLatin1Char(' ') + dialect.columnType(c.type, c.width);
        if (def.primaryKey.contains(c.name))
            line += QStringLiteral(" NOT NULL");
        cols << line;
    }
    if (!def.primaryKey.isEmpty())
        cols << QStringLiteral("PRIMARY KEY (") + def.primaryKey.join(QLatin1Char(',')) + QLatin1Char(')');
    return QStringLiteral("CREATE TABLE ") + def.name + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QStringList Schema::createStatements(const SqlDialect &dialect)
{
    QStringList statements;
    for (const TableDef &def : tableDefs())
        statements << createTableStatement(def, dialect);
    for (const IndexLayout &ix : indexes()) {
        statements << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                          .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), QString::fromLatin1(ix.name),
                               QString::fromLatin1(ix.table), QString::fromLatin1(ix.columns));
    }
    return statements;
}

const QList<Schema::Right> &Schema::rights()
{
    static const QList<Right> list = {
        {1, "入库登记"}, {2, "出库登记"}, {3, "库存盘点"}, {4, "仓库调拨"}, {5, "库存汇总"}, {7, "库存预警"},
        {8, "采购报表"}, {9, "销售报表"}, {10, "生产报表"}, {11, "财务分析"}, {12, "公司信息"}, {13, "部门管理"},
        {14, "员工管理"}, {15, "角色管理"}, {16, "供应商资料"}, {17, "客户资料"}, {18, "往来单位资料"},
        {19, "商品单位维护"}, {20, "库房管理"}, {21, "商品管理"}, {22, "数据库备份(&B)"}, {23, "数据库恢复(&R)"},
        {25, "领用报表"}, {26, "综合报表"}, {27, "生产配方管理"}, {28, "调拨报表"}, {61, "库存初始化"},
    };
    return list;
}

static void insertFixedRows(Database &db)
{
    const QStringList stockTypes = {QStringLiteral("采购收货入库"), QStringLiteral("销售退货入库"), QStringLiteral("生产产品入库"),
                                    QStringLiteral("领用退货入库"), QStringLiteral("借货入库"), QStringLiteral("借出还入")};
    const QStringList shipmentTypes = {QStringLiteral("采购退货出库"), QStringLiteral("销售提货出库"), QStringLiteral("领用出库"),
                                       QStringLiteral("借货出库"), QStringLiteral("借入还出")};
    for (int i = 0; i < stockTypes.size(); ++i) {
        db.exec(QStringLiteral("INSERT INTO StockType (StockTypeID, StockTypeName) VALUES (?, ?)"), {i + 1, stockTypes[i]});
        db.exec(QStringLiteral("INSERT INTO OperType (OperTypeID, Direct, OperTypeName) VALUES (?, 1, ?)"), {i + 11, stockTypes[i]});
    }
    for (int i = 0; i < shipmentTypes.size(); ++i) {
        db.exec(QStringLiteral("INSERT INTO ShipmentType (ShipmentTypeID, ShipmentTypeName) VALUES (?, ?)"), {i + 1, shipmentTypes[i]});
        db.exec(QStringLiteral("INSERT INTO OperType (OperTypeID, Direct, OperTypeName) VALUES (?, -1, ?)"), {i + 21, shipmentTypes[i]});
    }
    const QString operInsert = QStringLiteral("INSERT INTO OperType (OperTypeID, Direct, OperTypeName) VALUES (?, ?, ?)");
    db.exec(operInsert, {1, 1, QStringLiteral("期初库存")});
    db.exec(operInsert, {51, 1, QStringLiteral("库存盘点")});
    db.exec(operInsert, {61, 1, QStringLiteral("调拨入库")});
    db.exec(operInsert, {62, -1, QStringLiteral("调拨出库")});

    int order = 1;
    for (const Schema::Right &r : Schema::rights())
        db.exec(QStringLiteral("INSERT INTO SysRight (RightID, RightName, OrderNo) VALUES (?, ?, ?)"),
                {r.id, QString::fromUtf8(r.name), order++});

    db.exec(QStringLiteral("INSERT INTO DecimaLengthSet (ID, AmountLength, PriceLength, MoneyLength) VALUES (1, 2, 2, 2)"));
    db.exec(QStringLiteral("INSERT INTO CompanyInfo (ID) VALUES (1)"));
    db.exec(QStringLiteral("INSERT INTO CustomField (ID) VALUES (1)"));
    db.exec(QStringLiteral("INSERT INTO GoodFieldCustom (ID) VALUES (1)"));
    db.exec(QStringLiteral("INSERT INTO ShipmentCustomField (ID) VALUES (1)"));
    db.exec(QStringLiteral("INSERT INTO SchemaVersion (Version) VALUES (?)"), {Schema::CurrentVersion});
}

void Schema::create(Database &db)
{
    Transaction tx(db);
    for (const QString &sql : createStatements(db.dialect()))
        db.execRaw(sql);
    insertFixedRows(db);
    tx.commit();
    if (db.transactionDepth() == 0)
        db.useWriteAheadLog();
}

bool Schema::exists(Database &db)
{
    return db.tableExists(QStringLiteral("SchemaVersion"));
}

int Schema::version(Database &db)
{
    return intValue(db.scalar(QStringLiteral("SELECT MAX(Version) FROM SchemaVersion")));
}

namespace {
// Each step takes a database at version N-1 to N. Steps must be safe to run on a database that
// already has part of the change (an administrator may have added a column by hand).
struct UpgradeStep
{
    int toVersion;
    std::function<void(Database &)> apply;
};

bool columnExists(Database &db, const QString &table, const QString &column)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
    return q.record().indexOf(column) >= 0;
}

void addDoubleColumn(Database &db, const QString &table, const QString &column)
{
    if (!columnExists(db, table, column))
        db.execRaw(QStringLiteral("ALTER TABLE %1 ADD %2 %3")
                       .arg(table, column, db.dialect().columnType(SqlDialect::ColumnType::Double)));
}

// Version 2: balances carry their inbound quantity and value; yearly bill numbers are unique.
void upgradeToVersion2(Database &db)
{
    addDoubleColumn(db, QStringLiteral("GoodsStock"), QStringLiteral("ReceiptAmount"));
    addDoubleColumn(db, QStringLiteral("GoodsStock"), QStringLiteral("ReceiptValue"));
    db.execRaw(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS UX_StockBill_Year ON StockBill (BillCodeByYear)"));
    // The new columns are filled by the start-up task that recomputes and checks every balance:
    // forgetting that it ran makes it run once more, right after this upgrade.
    db.exec(QStringLiteral("DELETE FROM DBUpdateLog WHERE LogCode = ?"), {QStringLiteral("2019012501")});
}

// Version 3: stock-out yearly numbers are unique as the stock-in ones are. Duplicates already
// stored stop the upgrade with a message naming them (the index could not be built).
void upgradeToVersion3(Database &db)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT A.BillCodeByYear, A.ShipmentBillCode FROM ShipmentBill A WHERE A.BillCodeByYear IN "
                                         "(SELECT BillCodeByYear FROM ShipmentBill WHERE BillCodeByYear IS NOT NULL "
                                         "GROUP BY BillCodeByYear HAVING COUNT(*) > 1) "
                                         "ORDER BY A.BillCodeByYear, A.ShipmentBillCode"));
    QMap<QString, QStringList> duplicates;
    while (q.next())
        duplicates[textValue(q.value(0))] << textValue(q.value(1));
    if (!duplicates.isEmpty()) {
        QStringList named;
        for (auto it = duplicates.cbegin(); it != duplicates.cend(); ++it)
            named << QStringLiteral("%1（%2）").arg(it.key(), it.value().join(QStringLiteral("、")));
        throw DbError(QStringLiteral("出库单的年度编号有重复，数据库无法升级：%1。请先改正这些出库单的年度编号。")
                          .arg(named.join(QStringLiteral("；"))));
    }
    db.execRaw(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS UX_ShipmentBill_Year ON ShipmentBill (BillCodeByYear)"));
}

// Version 4: the goods index of stock-in lines also covers the price, so the sales detail's
// average purchase price per goods reads the index alone.
void upgradeToVersion4(Database &db)
{
    db.execRaw(QStringLiteral("DROP INDEX IF EXISTS IX_StockDetail_Goods"));
    db.execRaw(QStringLiteral("CREATE INDEX IX_StockDetail_Goods ON StockDetail (GoodsID,StockBillID,Amount,UnitPrice)"));
}

// Version 5: the ledger's pair index also holds the date, so the movement summary reads the
// index alone in goods order.
void upgradeToVersion5(Database &db)
{
    db.execRaw(QStringLiteral("DROP INDEX IF EXISTS IX_StockHistory_Pair"));
    db.execRaw(QStringLiteral("CREATE INDEX IX_StockHistory_Pair ON StockHistory "
                              "(GoodsID,StorageID,OperTypeID,Amount,Price,OperDate)"));
}

// Version 6: the change log SQLite workstations poll to refresh each other's screens.
void upgradeToVersion6(Database &db)
{
    if (!db.tableExists(QStringLiteral("ChangeLog")))
        db.execRaw(createTableStatement(Schema::tableDef(QStringLiteral("ChangeLog")), db.dialect()));
}

// Version 7: batches are kept with every document and found by their receipt. The batches of
// the documents stored so far come with the batch rebuild task, which is asked for again here.
void upgradeToVersion7(Database &db)
{
    db.execRaw(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_GoodsStockDetail_Receipt ON GoodsStockDetail (StockDetailID)"));
    db.execRaw(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_GoodsStockDetail_Move ON GoodsStockDetail (MoveDetailID)"));
    db.exec(QStringLiteral("DELETE FROM DBUpdateLog WHERE LogCode = ?"), {QStringLiteral("2026121302")});
}

// Version 8: a document's batches are found by the bill or transfer they came from, so saving it
// brings only its own receipts in line; check and transfer lines by the batch they name; the pair
// index holds what settling a pair's remainders reads.
void upgradeToVersion8(Database &db)
{
    db.execRaw(QStringLiteral("DROP INDEX IF EXISTS IX_GoodsStockDetail_Pair"));
    db.execRaw(QStringLiteral("CREATE INDEX IX_GoodsStockDetail_Pair ON GoodsStockDetail "
                              "(GoodsID,StorageID,AddDate,Amount,RetainAmount,StockDetailID,MoveDetailID,StockBillID,BatchNo)"));
    // A receipt's batch is found under its document: bill and line, transfer and line.
    db.execRaw(QStringLiteral("DROP INDEX IF EXISTS IX_GoodsStockDetail_Receipt"));
    db.execRaw(QStringLiteral("DROP INDEX IF EXISTS IX_GoodsStockDetail_Move"));
    db.execRaw(QStringLiteral("DROP INDEX IF EXISTS IX_GoodsStockDetail_Bill"));
    db.execRaw(QStringLiteral("DROP INDEX IF EXISTS IX_GoodsStockDetail_MoveID"));
    db.execRaw(QStringLiteral("CREATE INDEX IX_GoodsStockDetail_Bill ON GoodsStockDetail (StockBillID,StockDetailID)"));
    db.execRaw(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_GoodsStockDetail_Transfer ON GoodsStockDetail (MoveID,MoveDetailID)"));
    db.execRaw(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_StockCheckDetail_Batch ON StockCheckDetail (DetailID)"));
    db.execRaw(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_GoodsMoveDetail_Batch ON GoodsMoveDetail (DetailID)"));
}

const QList<UpgradeStep> &upgradeSteps()
{
    static const QList<UpgradeStep> steps = {{2, upgradeToVersion2}, {3, upgradeToVersion3}, {4, upgradeToVersion4},
                                             {5, upgradeToVersion5}, {6, upgradeToVersion6},
                                             {7, upgradeToVersion7}, {8, upgradeToVersion8}};
    return steps;
}
}

void Schema::upgrade(Database &db)
{
    int current = version(db);
    if (current > CurrentVersion)
        throw DbError(QStringLiteral("数据库版本(%1)高于程序版本(%2)，请升级程序。").arg(current).arg(CurrentVersion));
    for (const UpgradeStep &step : upgradeSteps()) {
        if (step.toVersion <= current)
            continue;
        Transaction tx(db);
        step.apply(db);
        db.exec(QStringLiteral("UPDATE SchemaVersion SET Version = ?"), {step.toVersion});
        tx.commit();
        current = step.toVersion;
    }
}
