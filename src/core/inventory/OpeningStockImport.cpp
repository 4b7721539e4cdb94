/*
 * Imports opening stock from a workbook in one transaction. For each row with a goods name, run
 * checks the numbers, finds or creates the storage through a name cache, and finds goods by the
 * duplicate rule through GoodsFinder or creates them with their unit and type. It then inserts a
 * StockInit row. After the loop, the collected InitIDs are posted together and the transaction is
 * committed. Workbook, rule and database errors are rethrown wrapped in the import-failed message,
 * and the notifier fires only after the commit, when rows were added.
 */
#include "OpeningStockImport.h"
#include "access/AccessGuard.h"
#include "access/Rights.h"
#include "access/Session.h"
#include "app/AppContext.h"
#include "data/Database.h"
#include "data/ImportNameCache.h"
#include "data/StorageAccess.h"
#include "data/TextHelpers.h"
#include "data/WorkbookCells.h"
#include "data/WorkbookImportRow.h"
#include "data/WorkbookReader.h"
#include "engine/StockLedger.h"
#include "reference/TextWidths.h"
#include "reference/UnitService.h"

namespace {
constexpr int kProgressEvery = 100;
// Stock limits: an empty cell leaves the limit unset (the stock warning compares with every limit
// that is set, 0 included); a text that is no number gives 0; a number beyond the bounds, or one
// that is not finite, refuses the import.
QVariant limitValue(const WorkbookImportRow &row, const WorkbookReader &reader, int column, const QString &field)
{
    // An unmapped column gives an empty cell. A non-empty text cell that parsePlainNumber rejects
    // becomes 0 here, before optionalNumber sees it; every other cell goes through the
    // non-negative quantity rule.
    const QVariant cell = column < 0 ? QVariant() : reader.value(column);
    if (cell.typeId() == QMetaType::QString && !workbookCellIsEmpty(cell) && !parsePlainNumber(cell.toString()))
        return 0.0;
    return row.optionalNumber(field, NumberRule::quantity(-1, NumberRule::NotNegative));
}

QString goodsText(const WorkbookImportRow &row, const QString &field)
{
    // The text is cut to the width of the GoodsInfo column of the same name.
    return row.text(field, textColumnWidth(QStringLiteral("GoodsInfo"), field));
}

// Finds goods by the duplicate rule, creating them when missing; remembers what it found.
class GoodsFinder
{
public:
    GoodsFinder(Database &db, const GoodsDuplicateRule &rule) : m_db(db), m_rule(rule)
    {
        // Only valid goods match. Each chosen part adds a condition, and COALESCE makes a NULL
        // column equal to an empty cell.
        m_find = QStringLiteral("SELECT GoodsID FROM GoodsInfo WHERE IsValid = 1 AND GoodsName = ?");
        if (rule.sameCode)
            m_find += QStringLiteral(" AND COALESCE(GoodCode, '') = ?");
        if (rule.sameSpec)
            m_find += QStringLiteral(" AND COALESCE(Spec, '') = ?");
        if (rule.sameModel)
            m_find += QStringLiteral(" AND COALESCE(Model, '') = ?");
        // When several goods match, the highest GoodsID comes first.
        m_find += QStringLiteral(" ORDER BY GoodsID DESC");
    }

    // values: GoodsName, GoodCode, Spec, Model; returns 0 when none matches.
    int find(const QStringList &values)
    {
        // The name is always a parameter. The key appends a control-character separator for each
        // of the three parts, plus the part's text when the rule uses it. With only sameCode set,
        // {Bolt, B1, M6, X} gives params {Bolt, B1} and a key of Bolt, separator, B1, separator,
        // separator; the separators keep "AB"+"C" apart from "A"+"BC".
        QVariantList params{values.at(0)};
        QString key = values.at(0);
        const bool parts[3] = {m_rule.sameCode, m_rule.sameSpec, m_rule.sameModel};
        for (int i = 0; i < 3; ++i) {
            key += QChar(0x1f);
            if (parts[i]) {
                params << values.at(i + 1);
                key += values.at(i + 1);
            }
        }
        // Kept for remember(), which must follow the find() that returned 0 before the next find()
        // overwrites it.
        m_key = key;
        if (const auto it = m_known.constFind(key); it != m_known.cend())
            return *it;
        const int id = intValue(m_db.scalar(m_find, params));
        // Only hits are cached. A miss is queried again unless remember() records the goods
        // created for it.
        if (id > 0)
            m_known.insert(key, id);
        return id;
    }
    // Remembers a goods created for the values last given to find().
    void remember(int goodsId) { m_known.insert(m_key, goodsId); }

private:
    Database &m_db;
    GoodsDuplicateRule m_rule;
    QString m_find;
    QString m_key;
    QHash<QString, int> m_known;
};
}

OpeningStockImport::OpeningStockImport(Database &db, const Session &session, StockNotifier *notifier)
    : m_db(db), m_session(session), m_notifier(notifier)
{
}

const QList<ImportField> &OpeningStockImport::fields()
{
    // Built once, on the first call, and shared by every later call.
    static const QList<ImportField> table{
        {1, QStringLiteral("GoodsName"), QStringLiteral("商品名称")},    {2, QStringLiteral("GoodCode"), QStringLiteral("商品编码")},
        {3, QStringLiteral("Spec"), QStringLiteral("商品规格")},         {4, QStringLiteral("Model"), QStringLiteral("商品型号")},
        {5, QStringLiteral("UnitName"), QStringLiteral("单位")},         {6, QStringLiteral("Amount"), QStringLiteral("数量")},
        {7, QStringLiteral("Price"), QStringLiteral("单价")},            {9, QStringLiteral("StorageName"), QStringLiteral("所在仓库")},
        {10, QStringLiteral("GoodsTypeID"), QStringLiteral("商品分类")}, {11, QStringLiteral("ProducingArea"), QStringLiteral("产地")},
        {12, QStringLiteral("BarCode"), QStringLiteral("条形码")},       {13, QStringLiteral("LowerStorage"), QStringLiteral("最低库存")},
        {14, QStringLiteral("TopStorage"), QStringLiteral("最高库存")},  {15, QStringLiteral("Brand"), QStringLiteral("品牌")},
        {16, QStringLiteral("Remark"), QStringLiteral("备注")},
    };
    return table;
}

OpeningStockImportResult OpeningStockImport::run(WorkbookReader &reader, const FieldMapping &mapping,
                                                 const GoodsDuplicateRule &rule, const ImportProgress &progress)
{
    AccessGuard::requireRight(m_session, RightId::OpeningStock);
    if (mapping.columnFor(kNameField) < 0)
        throw RuleError(importFailedMessage(QStringLiteral("没有为“商品名称”选择对应的列。")));
    // Read once before the loop, so storages the import itself creates are not in it; the check
    // below exempts them.
    const QList<int> allowed = StorageAccess(m_db).allowedStorageIds(m_session);
    const int storageColumn = mapping.columnFor(QStringLiteral("StorageName"));
    // One timestamp serves as the InitDate of every row and the AddDate of every new goods.
    const QVariant now = Database::dateTimeParam(QDateTime::currentDateTime());
    OpeningStockImportResult result;
    try {
        Transaction tx(m_db);
        ImportNameCache units(m_db, QStringLiteral("SELECT GoodsUnitID FROM GoodsUnit WHERE GoodsUnitName = ? ORDER BY GoodsUnitID DESC"),
                              kAddUnitSql, QStringLiteral("GoodsUnitID"));
        ImportNameCache types(m_db, QStringLiteral("SELECT GoodsTypeID FROM GoodsType WHERE GoodsTypeName = ? ORDER BY GoodsTypeID"),
                              QStringLiteral("INSERT INTO GoodsType (GoodsTypeName, ParentGoodsTypeID, IsValid) VALUES (?, 0, '1')"),
                              QStringLiteral("GoodsTypeID"));
        // New storages are open to everybody, as the import cannot know whom they are for.
        ImportNameCache storages(m_db, QStringLiteral("SELECT StorageID FROM StorageInfo WHERE StorageName = ? ORDER BY StorageID"),
                                 QStringLiteral("INSERT INTO StorageInfo (StorageName, StorageCode, LicenseToID, LicenseToName) "
                                                "VALUES (?, ?, '0', '所有人')"),
                                 QStringLiteral("StorageID"), {}, 2);
        GoodsFinder finder(m_db, rule);
        std::set<int> initIds;
        const QString insertGoods = QStringLiteral(
            "INSERT INTO GoodsInfo (GoodsName, GoodCode, Spec, Model, Brand, ProducingArea, BarCode, Remark, IsValid, HasSubUnit, "
            "GoodsUnitID, GoodsTypeID, LowerStorage, TopStorage, PY, AddDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 0, ?, ?, ?, ?, ?, ?)");
        const QString insertRow = QStringLiteral(
            "INSERT INTO StockInit (GoodsID, StorageID, InitDate, Amount, Price, Remark, IsImport, UserID) VALUES (?, ?, ?, ?, ?, ?, 0, ?)");
        const int storageWidth = textColumnWidth(QStringLiteral("StorageInfo"), QStringLiteral("StorageCode"));
        // Built once and used for every row the loop advances to.
        const WorkbookImportRow row(reader, mapping);
        int seen = 0;
        while (reader.next()) {
            // Every 100th row asks progress whether to go on. A false answer returns before the
            // commit with a fresh result marked cancelled, and neither the notice nor the final
            // progress follows.
            if (++seen % kProgressEvery == 0 && progress && !progress(reader.progressPermille(), 1000))
                return OpeningStockImportResult{0, 0, 0, true};
            const QString name = goodsText(row, QStringLiteral("GoodsName"));
            // Rows without a goods name are skipped and not counted.
            if (name.isEmpty())
                continue;
            const QStringList key{name, goodsText(row, QStringLiteral("GoodCode")), goodsText(row, QStringLiteral("Spec")),
                                  goodsText(row, QStringLiteral("Model"))};
            const double amount = row.number(QStringLiteral("Amount"), NumberRule::quantity(-1, NumberRule::AnySign));
            const double price = row.number(QStringLiteral("Price"), {NumberLimits::kPrice, NumberRule::AnySign, -1});
            // The amount is checked against the money rule. A quantity and a price that are each
            // in range can still give a product beyond it, and the error names the row.
            if (const QString problem = numberProblem(amount * price, NumberRule::money(-1, NumberRule::AnySign)); !problem.isEmpty())
                throw RuleError(QStringLiteral("第 %1 行（金额）%2").arg(reader.rowNumber()).arg(problem));
            const QString remark = row.text(QStringLiteral("Remark"), textColumnWidth(QStringLiteral("StockInit"), QStringLiteral("Remark")));

            QString storageName = row.text(QStringLiteral("StorageName"), storageWidth);
            // An empty storage cell falls back to the default storage name.
            if (storageName.isEmpty())
                storageName = kDefaultStorage;
            const bool knownStorage = storages.contains(storageName);
            // A storage the database lacks is created, which only a user with the storage right may do.
            if (!knownStorage && !m_session.hasRight(RightId::Storages)
                && !m_db.scalar(QStringLiteral("SELECT StorageID FROM StorageInfo WHERE StorageName = ?"), {storageName}).isValid()) {
                throw RuleError(QStringLiteral("第 %1 行 %2 列（所在仓库）：库房“%3”不存在，您没有“%4”的权限，不能新建。")
                                    .arg(reader.rowNumber())
                                    .arg(workbookColumnLetters(qMax(storageColumn, 0)), storageName,
                                         AccessGuard::rightName(RightId::Storages)));
            }
            int storagesAdded = 0;
            const int storageId = storages.idOf(storageName, storagesAdded);
            result.storagesAdded += storagesAdded;
            // A storage found in the database must be one the user may use. One created just now
            // (storagesAdded > 0), or one already in the cache, skips this test.
            if (!knownStorage && storagesAdded == 0 && !allowed.contains(storageId)) {
                throw RuleError(QStringLiteral("第 %1 行 %2 列（所在仓库）：您没有使用库房“%3”的权限，不能导入。")
                                    .arg(reader.rowNumber())
                                    .arg(workbookColumnLetters(qMax(storageColumn, 0)), storageName));
            }

            int goodsId = finder.find(key);
            if (goodsId == 0) {
                const QString unit = row.text(QStringLiteral("UnitName"), textColumnWidth(QStringLiteral("GoodsUnit"), QStringLiteral("GoodsUnitName")));
                QString type = row.text(QStringLiteral("GoodsTypeID"), textColumnWidth(QStringLiteral("GoodsType"), QStringLiteral("GoodsTypeName")));
                // New goods without a type are looked up or added under that default type name
                // through the type cache.
                if (type.isEmpty())
                    type = QStringLiteral("未分类");
                int unused = 0;
                // An empty unit leaves GoodsUnitID NULL instead of adding a unit; the added-counts
                // from the unit and type caches are not reported.
                const QVariant unitId = unit.isEmpty() ? QVariant() : QVariant(units.idOf(unit, unused));
                const int typeId = types.idOf(type, unused);
                // PY gets the name's pinyin initials cut to 20 characters, and both stock limits
                // come through limitValue.
                goodsId = int(m_db.insertReturningId(
                    insertGoods, QStringLiteral("GoodsID"),
                    {name, key.at(1), key.at(2), key.at(3), goodsText(row, QStringLiteral("Brand")),
                     goodsText(row, QStringLiteral("ProducingArea")), goodsText(row, QStringLiteral("BarCode")),
                     goodsText(row, QStringLiteral("Remark")), unitId, typeId,
                     limitValue(row, reader, mapping.columnFor(QStringLiteral("LowerStorage")), QStringLiteral("LowerStorage")),
                     limitValue(row, reader, mapping.columnFor(QStringLiteral("TopStorage")), QStringLiteral("TopStorage")),
                     PinyinInitials(name).left(20), now}));
                finder.remember(goodsId);
                ++result.goodsAdded;
            }
            // IsImport is written as 0, so imported rows stay editable through OpeningStock::save.
            const int initId = int(m_db.insertReturningId(insertRow, QStringLiteral("InitID"),
                                                          {goodsId, storageId, now, amount, price, remark, m_session.UserID}));
            initIds.insert(initId);
            ++result.rowsAdded;
        }
        // Posted together once every row is written: one set-based pass instead of one per row.
        StockLedger(m_db, m_session).PostStockInits(initIds);
        tx.commit();
    } catch (const WorkbookError &e) {
        // Workbook and rule errors come back as RuleError, and database errors as DbError with
        // their detail, each message wrapped by importFailedMessage; other exceptions pass through
        // unchanged.
        throw RuleError(importFailedMessage(e.message()));
    } catch (const RuleError &e) {
        throw RuleError(importFailedMessage(e.message()));
    } catch (const DbError &e) {
        throw DbError(importFailedMessage(e.message()), e.detail());
    }
    // Sent after the commit and only when rows were added, so a file whose rows all lack a name
    // sends nothing.
    if (m_notifier && result.rowsAdded > 0)
        emit m_notifier->stockChanged();
    // Reports completion as 1000 of 1000.
    if (progress)
        progress(1000, 1000);
    return result;
}
