/*
 * Writes the reference data that later documents draw on: storages, goods types and units,
 * departments and clerks, three kinds of partners, and goods. ReferenceWriter::run calls the
 * writers in a fixed order. Suppliers must exist before goods can name a ProviderID, and the type
 * and unit ids are gathered before goods look them up. Each writer reads its first key with
 * nextId, assigns keys itself, streams rows through BulkInsert and records what later steps need
 * in a DemoCatalog. After rows are written with explicit keys, syncKeySequences moves PostgreSQL
 * sequences past them.
 */
#include "BulkInsert.h"
#include "DemoCatalog.h"
#include "DemoRandom.h"
#include "DemoWords.h"
#include "access/LoginService.h"
#include "data/Database.h"
#include <QHash>

namespace {

// Every table the generator writes with explicit keys, with its auto key column.
struct KeyedTable
{
    // Table name. Only names in this list are spliced into the SQL text built by nextId and
    // syncKeySequences.
    const char *table;
    // Key column that nextId and syncKeySequences read MAX over.
    const char *key;
};
const KeyedTable keyedTables[] = {
    {"StorageInfo", "StorageID"}, {"GoodsType", "GoodsTypeID"}, {"GoodsUnit", "GoodsUnitID"},
    {"GoodsInfo", "GoodsID"}, {"CustomerInfo", "CustomerID"}, {"DeptInfo", "DeptID"},
    {"UserInfo", "UserID"}, {"StockInit", "InitID"}, {"StockBill", "StockBillID"},
    {"StockDetail", "DetailID"}, {"ShipmentBill", "ShipmentBillID"}, {"ShipmentDetail", "DetailID"},
    {"StockCheck", "CheckID"}, {"StockCheckDetail", "CheckDetailID"}, {"GoodsMove", "MoveID"},
    {"GoodsMoveDetail", "MoveDetailID"},
};

// Linear lookup by exact table name. A name not in keyedTables throws DbError with a
// database-error message naming the table.
const KeyedTable &keyedTable(const QString &table)
{
    for (const KeyedTable &t : keyedTables) {
        if (table == QLatin1String(t.table))
            return t;
    }
    throw DbError(QStringLiteral("数据库操作失败：未知的数据表 ") + table);
}

// Rounds half away from zero to two decimals, the precision the goods prices are stored with.
double round2(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// The word lists are UTF-8 byte literals, so every text goes through this before reaching QString.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// EAN-13 with the check digit, so the bar codes look like real ones.
QString barCode(int number)
{
    // Prefix plus the number zero-padded to 9 digits gives the 12 data digits. For number 1 the
    // digits are 692000000001.
    const QString digits = QStringLiteral("692%1").arg(number, 9, 10, QLatin1Char('0'));
    int sum = 0;
    // Digits at odd positions weigh 3. For 692000000001 this gives 6 + 27 + 2 + 3 = 38, so the
    // check digit is (10 - 8) % 10 = 2 and the code is 6920000000012.
    for (int i = 0; i < 12; ++i)
        sum += digits.at(i).digitValue() * (i % 2 ? 3 : 1);
    return digits + QString::number((10 - sum % 10) % 10);
}

class ReferenceWriter
{
public:
    ReferenceWriter(Database &db, const DemoOptions &options, DemoRandom &random)
        : m_db(db), m_options(options), m_random(random) {}

    // Partner counts scale with the goods count and are clamped. With 2000 goods there are 20
    // suppliers, 40 customers and 4 related parties. With 100 goods the ratios give 1, 2 and 0,
    // which are raised to 5, 8 and 3. writeGoods runs last because it picks suppliers.
    DemoCatalog run()
    {
        writeStorages();
        writeTypesAndUnits();
        writeDepartmentsAndUsers();
        m_catalog.suppliers = writePartners(1, std::clamp(m_options.goods / 100, 5, 300));
        m_catalog.customers = writePartners(2, std::clamp(m_options.goods / 50, 8, 600));
        m_catalog.related = writePartners(3, std::clamp(m_options.goods / 500, 3, 40));
        writeGoods();
        return m_catalog;
    }

private:
    void writeStorages()
    {
        int id = DemoReference::nextId(m_db, QStringLiteral("StorageInfo"));
        BulkInsert rows(m_db, QStringLiteral("StorageInfo"),
                        {QStringLiteral("StorageID"), QStringLiteral("StorageCode"), QStringLiteral("StorageName"),
                         QStringLiteral("IsDefault"), QStringLiteral("LicenseToID"), QStringLiteral("Remark")});
        const auto &names = DemoWords::storageNames();
        // The first storage is marked default. Codes run CK01, CK02 and so on. Past the end of the
        // name list a numbered name is generated.
        for (int i = 0; i < m_options.storages; ++i, ++id) {
            const QString name = i < names.size() ? u(names.at(i)) : QStringLiteral("%1号分仓").arg(i);
            rows.add({id, QStringLiteral("CK%1").arg(i + 1, 2, 10, QLatin1Char('0')), name, i == 0 ? 1 : 0,
                      QStringLiteral("0"), QVariant()});
            m_catalog.storages.append({id, name, {}});
        }
        rows.finish();
    }

    void writeTypesAndUnits()
    {
        int typeId = DemoReference::nextId(m_db, QStringLiteral("GoodsType"));
        BulkInsert types(m_db, QStringLiteral("GoodsType"),
                         {QStringLiteral("GoodsTypeID"), QStringLiteral("GoodsTypeName"),
                          QStringLiteral("ParentGoodsTypeID"), QStringLiteral("SortNum"), QStringLiteral("IsValid")});
        QList<int> categoryIds;
        int sort = 1;
        // Categories are top-level types with parent 0. Their ids are kept by position, so a
        // product's category index finds its parent id.
        for (const DemoWords::Word &category : DemoWords::categories()) {
            categoryIds.append(typeId);
            types.add({typeId++, u(category.text), 0, sort++, QStringLiteral("1")});
        }
        // m_productTypeIds is filled in products() order, so writeGoods can use the same product
        // index for both the word and its type id.
        for (const DemoWords::Product &product : DemoWords::products()) {
            m_productTypeIds.append(typeId);
            types.add({typeId++, u(product.word.text), categoryIds.at(product.category), sort++, QStringLiteral("1")});
        }
        types.finish();
        // Types and units numbered together share one SortNum sequence. Both counts are taken from
        // what BulkInsert actually wrote.
        m_catalog.goodsTypes = int(types.rowsWritten());

        int unitId = DemoReference::nextId(m_db, QStringLiteral("GoodsUnit"));
        BulkInsert units(m_db, QStringLiteral("GoodsUnit"),
                         {QStringLiteral("GoodsUnitID"), QStringLiteral("GoodsUnitName"), QStringLiteral("SortNum")});
        sort = 1;
        // Unit ids are mapped by name so goods can resolve their base and sub unit names to keys.
        for (const char *name : DemoWords::units()) {
            m_unitIds.insert(u(name), unitId);
            units.add({unitId++, u(name), sort++});
        }
        units.finish();
        m_catalog.units = int(units.rowsWritten());
    }

    void writeDepartmentsAndUsers()
    {
        int deptId = DemoReference::nextId(m_db, QStringLiteral("DeptInfo"));
        BulkInsert depts(m_db, QStringLiteral("DeptInfo"),
                         {QStringLiteral("DeptID"), QStringLiteral("DeptName"), QStringLiteral("DeptCode"),
                          QStringLiteral("ParentDeptID")});
        int n = 1;
        for (const char *name : DemoWords::departments()) {
            depts.add({deptId, u(name), QStringLiteral("D%1").arg(n++, 2, 10, QLatin1Char('0')), 0});
            m_catalog.departments.append({deptId++, u(name), {}});
        }
        depts.finish();

        // User 1 is the built-in administrator: make sure it exists before the demo clerks.
        LoginService(m_db).loginUsers();
        // Demo clerks without a password and without rights limits, so each can log in at once.
        int userId = DemoReference::nextId(m_db, QStringLiteral("UserInfo"));
        BulkInsert users(m_db, QStringLiteral("UserInfo"),
                         {QStringLiteral("UserID"), QStringLiteral("UserName"), QStringLiteral("LoginName"),
                          QStringLiteral("PassWord"), QStringLiteral("IsValid"), QStringLiteral("DeptID"),
                          QStringLiteral("UserType"), QStringLiteral("NotAllowViewGoodName")});
        const auto &people = DemoWords::personNames();
        // Exactly five clerks take the first five person names. Departments are assigned
        // round-robin by index modulo the department count, and login names are "user" followed by
        // the id.
        for (int i = 0; i < 5; ++i, ++userId) {
            const QString name = u(people.at(i));
            users.add({userId, name, QStringLiteral("user%1").arg(userId), QString(), 1,
                       m_catalog.departments.at(i % m_catalog.departments.size()).id, 0, 0});
            m_catalog.users.append({userId, name, {}});
        }
        users.finish();
    }

    QList<DemoParty> writePartners(int kind, int count)
    {
        const auto &cities = DemoWords::cities();
        const auto &words = DemoWords::companyWords();
        const auto &trades = DemoWords::companyTrades();
        const auto &people = DemoWords::personNames();
        int id = DemoReference::nextId(m_db, QStringLiteral("CustomerInfo"));
        BulkInsert rows(m_db, QStringLiteral("CustomerInfo"),
                        {QStringLiteral("CustomerID"), QStringLiteral("CustomerKind"), QStringLiteral("CustomerName"),
                         QStringLiteral("ContactMan"), QStringLiteral("ContactPhone"), QStringLiteral("MobilePhone"),
                         QStringLiteral("Address"), QStringLiteral("ZipCode"), QStringLiteral("IsDefault"),
                         QStringLiteral("IsValid")});
        QList<DemoParty> parties;
        for (int i = 0; i < count; ++i, ++id) {
            // Walk the name combinations from a different start per kind so kinds do not share names.
            const int k = i + (kind - 1) * 700;
            const QString city = u(cities.at(k % cities.size()));
            const QString name = city + u(words.at((k / cities.size()) % words.size()))
                                 + u(trades.at((k / (cities.size() * words.size())) % trades.size()));
            const QString address = city + QStringLiteral("市工业园区%1号").arg(m_random.between(1, 999));
            rows.add({id, kind, name, u(m_random.pick(people)),
                      QStringLiteral("0%1-%2").arg(m_random.between(10, 999)).arg(m_random.between(2000000, 89999999)),
                      QStringLiteral("13%1").arg(m_random.between(100000000, 999999999)), address,
                      QString::number(m_random.between(100000, 899999)), i == 0 ? 1 : 0, 1});
            parties.append({id, name, address});
        }
        rows.finish();
        return parties;
    }

    void writeGoods()
    {
        const auto &products = DemoWords::products();
        const auto &materials = DemoWords::materials();
        const auto &qualifiers = DemoWords::qualifiers();
        const auto &brands = DemoWords::brands();
        const auto &areas = DemoWords::areas();
        // Every goods item is dated 30 days before the first document date, so it exists before
        // anything uses it.
        const QVariant addDate = Database::dateParam(m_options.firstDate.addDays(-30));
        int id = DemoReference::nextId(m_db, QStringLiteral("GoodsInfo"));
        BulkInsert rows(m_db, QStringLiteral("GoodsInfo"),
                        {QStringLiteral("GoodsID"), QStringLiteral("GoodsName"), QStringLiteral("PY"),
                         QStringLiteral("GoodCode"), QStringLiteral("BarCode"), QStringLiteral("GoodsTypeID"),
                         QStringLiteral("GoodsUnitID"), QStringLiteral("HasSubUnit"), QStringLiteral("SubUnitID"),
                         QStringLiteral("SubUnitRate"), QStringLiteral("Spec"), QStringLiteral("Model"),
                         QStringLiteral("Brand"), QStringLiteral("ProducingArea"), QStringLiteral("Manufacturer"),
                         QStringLiteral("ProviderID"), QStringLiteral("StockPrice"), QStringLiteral("UnitPrice"),
                         QStringLiteral("SalePrice"), QStringLiteral("LowerStorage"), QStringLiteral("TopStorage"),
                         QStringLiteral("IsValid"), QStringLiteral("AddDate")});
        m_catalog.goods.reserve(m_options.goods);
        for (int i = 0; i < m_options.goods; ++i, ++id) {
            // One product index is drawn per goods item, so name, type, units, spec and list price
            // all come from the same product.
            const int p = m_random.between(0, int(products.size()) - 1);
            const DemoWords::Product &product = products.at(p);
            const DemoWords::Word &material = m_random.pick(materials);
            const DemoWords::Word &qualifier = m_random.pick(qualifiers);
            const QString name = u(qualifier.text) + u(material.text) + u(product.word.text);
            // PY joins the initials of the three words and is cut to 20 characters.
            const QString py = (u(qualifier.initials) + u(material.initials) + u(product.word.initials)).left(20);
            const QString brand = u(m_random.pick(brands));
            const QString area = u(m_random.pick(areas));
            const bool hasSub = product.subUnit != nullptr;
            DemoGoods goods;
            goods.id = id;
            // Stock price is the list price times a factor in [0.6, 1.6). Sale price is 1.2 to 1.5
            // times that. For list price 45 and unit() 0.5, the stock price is 49.5.
            goods.stockPrice = round2(product.price * (0.6 + m_random.unit()));
            goods.salePrice = round2(goods.stockPrice * (1.2 + 0.3 * m_random.unit()));
            const QString baseUnit = u(product.baseUnit);
            // Goods counted in kilograms or metres may take fractional amounts; all others are
            // whole units.
            goods.wholeUnits = baseUnit != QStringLiteral("千克") && baseUnit != QStringLiteral("米");
            if (hasSub) {
                goods.subUnitName = u(product.subUnit);
                goods.subUnitRate = product.subUnitRate;
            }
            // m_unitIds.value finds every name here because units() holds every base and sub unit
            // named in products(). Sub unit id and rate are NULL when the product has no sub unit.
            rows.add({id, name, py, QStringLiteral("SP%1").arg(id, 6, 10, QLatin1Char('0')), barCode(id),
                      m_productTypeIds.at(p), m_unitIds.value(baseUnit), hasSub ? 1 : 0,
                      hasSub ? QVariant(m_unitIds.value(goods.subUnitName)) : QVariant(),
                      hasSub ? QVariant(goods.subUnitRate) : QVariant(),
                      QString(QString::fromUtf8(product.specFormat)).arg(m_random.between(2, 60)),
                      QStringLiteral("%1-%2").arg(u(product.word.initials)).arg(m_random.between(100, 9999)), brand,
                      area, area + brand + QStringLiteral("制造有限公司"), m_random.pick(m_catalog.suppliers).id,
                      goods.stockPrice, goods.stockPrice, goods.salePrice, 10.0, 1000.0, 1, addDate});
            m_catalog.goods.push_back(goods);
        }
        rows.finish();
    }

    Database &m_db;
    const DemoOptions &m_options;
    DemoRandom &m_random;
    DemoCatalog m_catalog;
    QList<int> m_productTypeIds;
    QHash<QString, int> m_unitIds;
};

}

namespace DemoReference {

DemoCatalog create(Database &db, const DemoOptions &options, DemoRandom &random)
{
    return ReferenceWriter(db, options, random).run();
}

// Returns one past the current largest key, or 1 for an empty table, so new rows can be given
// explicit keys.
int nextId(Database &db, const QString &table)
{
    const KeyedTable &t = keyedTable(table);
    return db.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(QLatin1String(t.key), QLatin1String(t.table)))
        .toInt();
}

// Does nothing unless the database is PostgreSQL. There, explicit keys leave the serial sequences
// behind, so each one is set to MAX + 1 with is_called false; the next generated key is then that
// value. Names are lowercased because PostgreSQL folds unquoted identifiers to lowercase.
void syncKeySequences(Database &db)
{
    if (!db.dialect().isPostgres())
        return;
    for (const KeyedTable &t : keyedTables) {
        db.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), COALESCE(MAX(%1), 0) + 1, false) FROM %2")
                    .arg(QLatin1String(t.key), QLatin1String(t.table)),
                {QString::fromLatin1(t.table).toLower(), QString::fromLatin1(t.key).toLower()});
    }
}

}
