/*
 * Imports goods rows from a workbook into GoodsInfo in one transaction. run builds an INSERT whose
 * columns depend on which fields the mapping covers and prepares it once in PreparedInsert. For
 * each sheet row it then resolves type and unit names through ImportNameCache, adding missing
 * ones, inserts the goods and, when a picture column is mapped, stores that row's picture.
 * Workbook, rule and database errors are rethrown through importFailedMessage, and progress is
 * offered every kProgressEvery goods with a chance to cancel.
 */
#include "GoodsImport.h"
#include "GoodsCatalog.h"
#include "GoodsPictureStore.h"
#include "GoodsPictures.h"
#include "access/AccessGuard.h"
#include "access/Rights.h"
#include "TextWidths.h"
#include "UnitService.h"
#include "data/Database.h"
#include "data/ImportNameCache.h"
#include "data/TextHelpers.h"
#include "data/WorkbookCells.h"
#include "data/WorkbookImportRow.h"
#include "data/WorkbookReader.h"
#include <QHash>
#include <QSqlError>

namespace {
constexpr int kProgressEvery = 200;

// One INSERT … RETURNING prepared once and run per row (a new statement per row costs more than
// the row itself).
class PreparedInsert
{
public:
    // A failed prepare throws before any row; binding is by position, so run needs its values in
    // the column order of insertSql.
    PreparedInsert(Database &db, const QString &insertSql, const QString &key) : m_query(db.connection())
    {
        m_sql = insertSql + QStringLiteral(" RETURNING ") + key;
        if (!m_query.prepare(m_sql))
            fail();
    }
    int run(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values.at(i));
        // The RETURNING row carries the new key; a missing row fails just like a failed exec.
        if (!m_query.exec() || !m_query.next())
            fail();
        const int id = m_query.value(0).toInt();
        // Releases the result set so the same prepared query can run again for the next row.
        m_query.finish();
        return id;
    }
private:
    [[noreturn]] void fail() const
    {
        throw DbError(QStringLiteral("数据库操作失败：") + m_query.lastError().text(), m_sql);
    }
    QSqlQuery m_query;
    QString m_sql;
};

}

// Each entry holds a number, a field and a caption; the GoodsTypeID field holds a type name that
// run looks up or adds, not an id.
const QList<ImportField> &GoodsImport::fields()
{
    static const QList<ImportField> table{
        {1, QStringLiteral("GoodsName"), QStringLiteral("商品名称")},     {2, QStringLiteral("GoodCode"), QStringLiteral("商品编码")},
        {3, QStringLiteral("Spec"), QStringLiteral("商品规格")},          {4, QStringLiteral("Model"), QStringLiteral("商品型号")},
        {5, QStringLiteral("ProducingArea"), QStringLiteral("产地")},     {6, QStringLiteral("Manufacturer"), QStringLiteral("厂商")},
        {7, QStringLiteral("Brand"), QStringLiteral("品牌")},             {8, QStringLiteral("UnitName"), QStringLiteral("单位")},
        {9, QStringLiteral("Color"), QStringLiteral("颜色")},             {10, QStringLiteral("UnitPrice"), QStringLiteral("单价")},
        {11, QStringLiteral("StockPrice"), QStringLiteral("参考进价")},   {12, QStringLiteral("SalePrice"), QStringLiteral("预设售价")},
        {13, QStringLiteral("LowerStorage"), QStringLiteral("最低库存")}, {14, QStringLiteral("TopStorage"), QStringLiteral("最高库存")},
        {15, QStringLiteral("BarCode"), QStringLiteral("条形码")},        {16, QStringLiteral("Remark"), QStringLiteral("备注")},
        {17, QStringLiteral("GoodsTypeID"), QStringLiteral("商品分类")},  {18, QStringLiteral("Picture"), QStringLiteral("图片")},
    };
    return table;
}

NumberRule GoodsImport::numberRule(const QString &field)
{
    // Stock limits are quantities that may not be negative; every other number is read as a price.
    if (field == QLatin1String("LowerStorage") || field == QLatin1String("TopStorage"))
        return NumberRule::quantity(-1, NumberRule::NotNegative);
    return NumberRule::price(-1);
}

GoodsImportResult GoodsImport::run(WorkbookReader &reader, const FieldMapping &mapping, int goodsTypeId,
                                   const ImportProgress &progress)
{
    static const QStringList textFields{QStringLiteral("GoodsName"), QStringLiteral("GoodCode"), QStringLiteral("Spec"),
                                        QStringLiteral("Model"), QStringLiteral("ProducingArea"),
                                        QStringLiteral("Manufacturer"), QStringLiteral("Brand"), QStringLiteral("Color"),
                                        QStringLiteral("BarCode"), QStringLiteral("Remark")};
    static const QStringList numberFields{QStringLiteral("UnitPrice"), QStringLiteral("StockPrice"), QStringLiteral("SalePrice"),
                                          QStringLiteral("LowerStorage"), QStringLiteral("TopStorage")};
    // values is built in this same order: the five fixed columns, mapped text in textFields order,
    // mapped numbers, then GoodsUnitID. With GoodsName, SalePrice and a unit mapped this gives
    // GoodsTypeID, IsValid, HasSubUnit, AddDate, PY, GoodsName, SalePrice, GoodsUnitID and eight
    // placeholders.
    QStringList columns{QStringLiteral("GoodsTypeID"), QStringLiteral("IsValid"), QStringLiteral("HasSubUnit"),
                        QStringLiteral("AddDate"), QStringLiteral("PY")};
    QStringList mappedText, mappedNumbers;
    for (const QString &f : textFields) {
        if (mapping.columnFor(f) >= 0)
            mappedText << f;
    }
    for (const QString &f : numberFields) {
        if (mapping.columnFor(f) >= 0)
            mappedNumbers << f;
    }
    columns << mappedText << mappedNumbers;
    const int unitColumn = mapping.columnFor(kUnitField);
    const int typeColumn = mapping.columnFor(kTypeField);
    const bool withPictures = mapping.columnFor(kPictureField) >= 0;
    if (unitColumn >= 0)
        columns << QStringLiteral("GoodsUnitID");
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString insertSql = QStringLiteral("INSERT INTO GoodsInfo (%1) VALUES (%2)")
                                  .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));

    // The right and the name column are checked outside the try, so this message is not wrapped a
    // second time by the handlers below.
    AccessGuard::requireRight(m_session, RightId::Goods);
    if (mapping.columnFor(QStringLiteral("GoodsName")) < 0)
        throw RuleError(importFailedMessage(QStringLiteral("没有为“商品名称”选择对应的列。")));
    GoodsImportResult result;
    try {
        Transaction tx(m_db);
        if (!m_db.scalar(QStringLiteral("SELECT GoodsTypeID FROM GoodsType WHERE GoodsTypeID = ?"), {goodsTypeId}).isValid())
            throw RuleError(QStringLiteral("商品分类不存在或已被删除。"));
        // Units: the last of that name, as the unit list shows them; types: the first.
        ImportNameCache units(m_db, QStringLiteral("SELECT GoodsUnitID FROM GoodsUnit WHERE GoodsUnitName = ? ORDER BY GoodsUnitID DESC"),
                        kAddUnitSql, QStringLiteral("GoodsUnitID"));
        ImportNameCache types(m_db, QStringLiteral("SELECT GoodsTypeID FROM GoodsType WHERE GoodsTypeName = ? ORDER BY GoodsTypeID"),
                        QStringLiteral("INSERT INTO GoodsType (GoodsTypeName, ParentGoodsTypeID, IsValid) VALUES (?, 0, '1')"),
                        QStringLiteral("GoodsTypeID"));
        // Picture n of the sheet belongs to sheet row n + 1 (the first data row has the first).
        const QList<QByteArray> pictures = withPictures ? reader.pictures() : QList<QByteArray>();
        // Set when pictures were asked for but the workbook holds none; the goods are still
        // imported.
        result.noPictures = withPictures && pictures.isEmpty();
        // One timestamp for every row of this import.
        const QVariant now = Database::dateTimeParam(QDateTime::currentDateTime());
        PreparedInsert insert(m_db, insertSql, QStringLiteral("GoodsID"));
        const WorkbookImportRow row(reader, mapping);
        while (reader.next()) {
            int typeId = goodsTypeId;
            // An empty type cell keeps the type chosen for the import; an unknown name adds a type
            // and counts it in typesAdded.
            if (typeColumn >= 0) {
                const QString typeName = row.text(QStringLiteral("GoodsTypeID"), textColumnWidth(QStringLiteral("GoodsType"), QStringLiteral("GoodsTypeName")));
                if (!typeName.isEmpty())
                    typeId = types.idOf(typeName, result.typesAdded);
            }
            const QString name = row.text(QStringLiteral("GoodsName"), textColumnWidth(QStringLiteral("GoodsInfo"), QStringLiteral("GoodsName")), true);
            // Matches the fixed columns: type, IsValid 1, HasSubUnit 0, AddDate, then the name's
            // pinyin initials cut to 20 characters.
            QVariantList values{typeId, 1, 0, now, PinyinInitials(name).left(20)};
            for (const QString &f : std::as_const(mappedText))
                values << row.text(f, textColumnWidth(QStringLiteral("GoodsInfo"), f));
            // An empty price stays 0 as the editor shows it; an empty stock limit stays unset.
            for (const QString &f : std::as_const(mappedNumbers)) {
                const QVariant value = row.optionalNumber(f, numberRule(f));
                // An empty UnitPrice is stored as 0.0, while an empty LowerStorage stays NULL,
                // chosen by the Storage ending of the field name.
                values << (value.isNull() && !f.endsWith(QLatin1String("Storage")) ? QVariant(0.0) : value);
            }
            if (unitColumn >= 0) {
                const QString unit = row.text(QStringLiteral("UnitName"), textColumnWidth(QStringLiteral("GoodsUnit"), QStringLiteral("GoodsUnitName")));
                // An empty unit cell stores NULL instead of adding a unit.
                values << (unit.isEmpty() ? QVariant() : QVariant(units.idOf(unit, result.unitsAdded)));
            }
            const int goodsId = insert.run(values);
            ++result.goodsAdded;
            if (!pictures.isEmpty()) {
                // Data starts on sheet row 2, so row 2 takes picture 0 and is named 图片1; a row
                // beyond the picture list gets empty bytes and no picture.
                const QByteArray bytes = pictures.value(reader.rowNumber() - 2);
                if (!bytes.isEmpty()) {
                    try {
                        const QString base = QStringLiteral("图片%1").arg(reader.rowNumber() - 1);
                        GoodsPicture picture = GoodsPictureStore::prepare(bytes, base);
                        picture.fileName = base + picture.fileExt;
                        picture.title = name;
                        m_db.exec(QStringLiteral("INSERT INTO TBGoodsPicture (GoodsID, Title, FileName, FileExt, PicType, Picture) "
                                                 "VALUES (?, ?, ?, ?, ?, ?)"),
                                  {goodsId, picture.title.left(120), picture.fileName, picture.fileExt, picture.picType, picture.bytes});
                        ++result.picturesAdded;
                    } catch (const RuleError &) {
                        ++result.picturesSkipped;   // a drawing format no picture reader knows
                    }
                }
            }
            // Cancelling returns a result with zero counts and the cancelled flag set, before
            // tx.commit is reached.
            if (result.goodsAdded % kProgressEvery == 0 && progress && !progress(reader.progressPermille(), 1000))
                return GoodsImportResult{0, 0, 0, 0, 0, false, true};
        }
        // Conversion runs once over the stored pictures, inside the same transaction.
        if (result.picturesAdded > 0)
            GoodsPictures::ConvertGoodsPictures(m_db);
        m_db.noteChange(ChangeKinds::Goods);
        tx.commit();
    } catch (const WorkbookError &e) {
        throw RuleError(importFailedMessage(e.message()));
    } catch (const RuleError &e) {
        throw RuleError(importFailedMessage(e.message()));
    } catch (const DbError &e) {
        throw DbError(importFailedMessage(e.message()), e.detail());
    }
    // The final 1000 of 1000 is reported only after a successful commit.
    if (progress)
        progress(1000, 1000);
    return result;
}
