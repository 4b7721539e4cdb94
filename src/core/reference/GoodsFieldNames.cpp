/*
 * Reads and writes two one-row caption tables through readRow and writeRow, which take table and
 * column names only from the fixed lists here, so no caller text reaches the SQL names. Reads
 * return one string per column in list order; writes create row 1 when it is absent and then
 * update it. customFieldCaptions builds the editor's ten custom-field captions from the six stored
 * names.
 */
#include "GoodsFieldNames.h"
#include "data/Database.h"

namespace GoodsFieldNames {

namespace {
QStringList readRow(Database &db, const QString &table, const QStringList &columns)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(columns.join(QStringLiteral(", ")), table));
    QStringList values;
    // One entry per column even on an empty table, so callers can always index by position.
    const bool found = q.next();
    for (int i = 0; i < columns.size(); ++i)
        values << (found ? textValue(q.value(i)) : QString());
    return values;
}

// The single row with ID 1 is written (and created when an older database lacks it).
void writeRow(Database &db, const QString &table, const QStringList &columns, const QStringList &values)
{
    Transaction tx(db);
    // Inside the same transaction as the update, so row 1 is created and filled together.
    if (!db.scalar(QStringLiteral("SELECT ID FROM %1 WHERE ID = 1").arg(table)).isValid())
        db.exec(QStringLiteral("INSERT INTO %1 (ID) VALUES (1)").arg(table));
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < columns.size(); ++i) {
        sets << columns.at(i) + QStringLiteral(" = ?");
        // A name missing from values becomes empty through value(i); each is trimmed and cut to 50
        // characters.
        params << values.value(i).trimmed().left(50);
    }
    db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE ID = 1").arg(table, sets.join(QStringLiteral(", "))), params);
    tx.commit();
}

const QStringList &customColumns()
{
    static const QStringList columns{QStringLiteral("FieldName1"), QStringLiteral("FieldName2"), QStringLiteral("FieldName3"),
                                     QStringLiteral("FieldName4"), QStringLiteral("FieldName5"), QStringLiteral("FieldName6")};
    return columns;
}
}

const QStringList &goodsFields()
{
    static const QStringList fields{QStringLiteral("GoodsName"), QStringLiteral("GoodCode"), QStringLiteral("Spec"),
                                    QStringLiteral("Model"), QStringLiteral("Brand"), QStringLiteral("ProduceDate")};
    return fields;
}

const QStringList &standardCaptions()
{
    static const QStringList captions{QStringLiteral("商品名称"), QStringLiteral("商品编码"), QStringLiteral("商品规格"),
                                      QStringLiteral("商品型号"), QStringLiteral("商品品牌"), QStringLiteral("生产日期")};
    return captions;
}

QStringList readGoodsFieldNames(Database &db)
{
    return readRow(db, QStringLiteral("GoodFieldCustom"), goodsFields());
}

void writeGoodsFieldNames(Database &db, const QStringList &names)
{
    writeRow(db, QStringLiteral("GoodFieldCustom"), goodsFields(), names);
}

QStringList readCustomFieldNames(Database &db)
{
    return readRow(db, QStringLiteral("CustomField"), customColumns());
}

void writeCustomFieldNames(Database &db, const QStringList &names)
{
    writeRow(db, QStringLiteral("CustomField"), customColumns(), names);
}

QStringList customFieldCaptions(Database &db)
{
    const QStringList stored = readCustomFieldNames(db);
    QStringList captions;
    // Only six names are stored, so captions 7 to 10 always get the default; an empty third name
    // likewise gives "自定义字段3".
    for (int i = 0; i < 10; ++i) {
        const QString name = stored.value(i).trimmed();
        captions << (name.isEmpty() ? QStringLiteral("自定义字段%1").arg(i + 1) : name);
    }
    return captions;
}
}
