/*
 * Reads and writes GoodsInfo rows for the goods editor. The schema's column list decides which
 * columns exist, how they are spelled and how wide text columns are. load and copyOf build a
 * GoodsRecord from a stored row, leaving out the key and thumbnail columns, while newRecord only
 * seeds defaults. validate collects problems in a fixed order and runs the duplicate query only
 * when nothing else failed. save checks the right, validates inside its transaction, sets PY, then
 * builds an INSERT or an UPDATE from the record's columns and notes the change before committing.
 */
#include "GoodsItems.h"
#include "data/NumberEntry.h"
#include "GoodsSettings.h"
#include "access/AccessGuard.h"
#include "access/Rights.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/TextHelpers.h"
#include <QSqlRecord>

namespace {

// Not read or written as goods values: the key and the thumbnail the pictures make.
bool isManagedColumn(const QString &name)
{
    // Compared without case, so the schema's spelling and a driver's spelling both match. Picture
    // and HasPic are the thumbnail the picture store remakes from TBGoodsPicture.
    return name.compare(QLatin1String("GoodsID"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("Picture"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("HasPic"), Qt::CaseInsensitive) == 0;
}

const TableDef &goodsTable()
{
    // A function-local static, so the definition is looked up once, on first use, and kept from
    // then on.
    static const TableDef def = Schema::tableDef(QStringLiteral("GoodsInfo"));
    return def;
}

// The schema's spelling of a column of GoodsInfo, or empty.
QString column(const QString &name)
{
    // Maps a driver's field name, which may come back in another case (for example "goodsid"), to
    // the schema's spelling, so record keys match the names validate and save look up.
    for (const ColumnDef &c : goodsTable().columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return c.name;
    }
    return {};
}

QVariant storedValue(const ColumnDef &c, const QVariant &value)
{
    // A value that does not convert to a valid date is stored as NULL instead of an invalid
    // timestamp.
    if (c.type == SqlDialect::ColumnType::DateTime) {
        const QDateTime when = Database::toDateTime(value);
        return when.isValid() ? Database::dateTimeParam(when) : QVariant();
    }
    if (c.type == SqlDialect::ColumnType::Text || c.type == SqlDialect::ColumnType::Memo) {
        const QString text = textValue(value);
        // Only a null value stays NULL; an empty string that is not null is stored as empty text,
        // so a cleared field and a never-set field stay distinct.
        return text.isEmpty() && value.isNull() ? QVariant() : QVariant(text);
    }
    return value;
}

} // namespace

QString GoodsRecord::text(const QString &field) const
{
    return textValue(values.value(field));
}

const QStringList &GoodsItems::editableFields()
{
    // Also the filter save applies to an existing row: columns not listed here, such as IsValid,
    // GoodsTypeID and AddDate, are never updated, with PY as the one exception.
    static const QStringList fields{
        QStringLiteral("GoodsName"), QStringLiteral("GoodCode"), QStringLiteral("Brand"), QStringLiteral("Spec"),
        QStringLiteral("Model"), QStringLiteral("ProducingArea"), QStringLiteral("Manufacturer"),
        QStringLiteral("GoodsUnitID"), QStringLiteral("SalePrice"), QStringLiteral("StockPrice"), QStringLiteral("Color"),
        QStringLiteral("UnitPrice"), QStringLiteral("BarCode"), QStringLiteral("LowerStorage"), QStringLiteral("TopStorage"),
        QStringLiteral("HasSubUnit"), QStringLiteral("SubUnitID"), QStringLiteral("SubUnitRate"), QStringLiteral("Remark"),
        QStringLiteral("CustomField1"), QStringLiteral("CustomField2"), QStringLiteral("CustomField3"),
        QStringLiteral("CustomField4"), QStringLiteral("CustomField5"), QStringLiteral("CustomField6"),
        QStringLiteral("CustomField7"), QStringLiteral("CustomField8"), QStringLiteral("CustomField9"),
        QStringLiteral("CustomField10")};
    return fields;
}

QString GoodsItems::caption(const QString &field)
{
    static const QHash<QString, QString> captions{
        {QStringLiteral("goodsname"), QStringLiteral("商品名称")}, {QStringLiteral("goodcode"), QStringLiteral("商品编码")},
        {QStringLiteral("brand"), QStringLiteral("商品品牌")}, {QStringLiteral("spec"), QStringLiteral("商品规格")},
        {QStringLiteral("model"), QStringLiteral("商品型号")}, {QStringLiteral("producingarea"), QStringLiteral("商品产地")},
        {QStringLiteral("manufacturer"), QStringLiteral("生产厂家")}, {QStringLiteral("color"), QStringLiteral("颜色")},
        {QStringLiteral("barcode"), QStringLiteral("条形码")}, {QStringLiteral("remark"), QStringLiteral("备注")},
        {QStringLiteral("subunitid"), QStringLiteral("子单位")}, {QStringLiteral("subunitrate"), QStringLiteral("换算比例")},
        {QStringLiteral("goodsunitid"), QStringLiteral("基本单位")}, {QStringLiteral("unitprice"), QStringLiteral("单价")},
        {QStringLiteral("stockprice"), QStringLiteral("参考进价")}, {QStringLiteral("saleprice"), QStringLiteral("预设售价")},
        {QStringLiteral("lowerstorage"), QStringLiteral("最低库存")}, {QStringLiteral("topstorage"), QStringLiteral("最高库存")},
    };
    // Lookup is by lower case, so "GoodsName" and "GOODSNAME" get the same caption. Custom fields
    // are numbered from the name: "CustomField10" gives mid(11) = "10", so the caption is
    // "自定义字段10". An unknown field falls back to its own name.
    const QString lower = field.toLower();
    if (lower.startsWith(QLatin1String("customfield")))
        return QStringLiteral("自定义字段") + lower.mid(11);
    return captions.value(lower, field);
}

QList<QPair<QString, int>> GoodsItems::unitChoices() const
{
    QList<QPair<QString, int>> units;
    // SortNum first and then the id, so units with the same SortNum keep a stable order.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT GoodsUnitName, GoodsUnitID FROM GoodsUnit ORDER BY SortNum, GoodsUnitID"));
    while (q.next())
        units.append({textValue(q.value(0)), q.value(1).toInt()});
    return units;
}

QStringList GoodsItems::colorChoices() const
{
    QStringList colors;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ColorName FROM ColorInfo ORDER BY ColorID"));
    while (q.next())
        colors << textValue(q.value(0));
    return colors;
}

GoodsRecord GoodsItems::newRecord(int goodsTypeId) const
{
    GoodsRecord record;
    // Only these four values are set. AddDate is a QDateTime, which save converts according to the
    // column's type.
    record.set(QStringLiteral("GoodsTypeID"), goodsTypeId);
    record.set(QStringLiteral("IsValid"), 1);
    record.set(QStringLiteral("AddDate"), QDateTime::currentDateTime());
    record.set(QStringLiteral("HasSubUnit"), 0);
    return record;
}

GoodsRecord GoodsItems::load(int goodsId) const
{
    // SELECT * reads whatever columns the table has. The loop below keeps only the schema's
    // columns.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT * FROM GoodsInfo WHERE GoodsID = ?"), {goodsId});
    if (!q.next())
        throw RuleError(QStringLiteral("找不到该商品！"));
    GoodsRecord record;
    record.goodsId = goodsId;
    const QSqlRecord fields = q.record();
    for (int i = 0; i < fields.count(); ++i) {
        const QString name = column(fields.fieldName(i));
        // Columns unknown to the schema, the key and the thumbnail columns are left out, so they
        // never reach save.
        if (!name.isEmpty() && !isManagedColumn(name))
            record.set(name, normaliseDateText(q.value(i)));
    }
    return record;
}

GoodsRecord GoodsItems::copyOf(int goodsId) const
{
    GoodsRecord record = load(goodsId);
    // Clearing the id makes isNew true, so save inserts. Every other loaded value is kept,
    // GoodCode included, so with notAllowRepeat and codeRepeat on, the copy fails the duplicate
    // check until its code changes.
    record.goodsId = 0;
    record.set(QStringLiteral("AddDate"), QDateTime::currentDateTime());
    record.set(QStringLiteral("IsValid"), 1);
    return record;
}

bool GoodsItems::isDuplicate(const GoodsRecord &record, const GoodsSettings &rules) const
{
    // Empty and NULL count as the same value.
    QString sql = QStringLiteral("SELECT GoodsID FROM GoodsInfo WHERE IsValid = 1 AND GoodsName = ?");
    QVariantList params{record.text(QStringLiteral("GoodsName"))};
    const auto also = [&](bool on, const QString &field) {
        if (!on)
            return;
        // The field names come only from the three literals below. For example, with codeRepeat
        // and specRepeat on, the query reads "… GoodsName = ? AND COALESCE(GoodCode, '') = ? AND
        // COALESCE(Spec, '') = ? AND GoodsID <> ?".
        sql += QStringLiteral(" AND COALESCE(%1, '') = ?").arg(field);
        params << record.text(field);
    };
    also(rules.codeRepeat, QStringLiteral("GoodCode"));
    also(rules.specRepeat, QStringLiteral("Spec"));
    also(rules.modelRepeat, QStringLiteral("Model"));
    // Excludes the record's own row. A new record binds its id of 0 here.
    sql += QStringLiteral(" AND GoodsID <> ?");
    params << record.goodsId;
    // The result relies on scalar giving an invalid value when no row matches; any matching row
    // counts as a duplicate.
    return m_db.scalar(sql, params).isValid();
}

QList<GoodsProblem> GoodsItems::validate(const GoodsRecord &record, const GoodsSettings &rules) const
{
    QList<GoodsProblem> problems;
    // Trimmed, so a name made only of spaces counts as empty.
    if (record.text(QStringLiteral("GoodsName")).trimmed().isEmpty())
        problems.append({QStringLiteral("GoodsName"), QStringLiteral("商品名称不能为空,请输入!")});
    // The second-unit fields are checked only when HasSubUnit is exactly 1 and ignored otherwise.
    if (intValue(record.value(QStringLiteral("HasSubUnit"))) == 1) {
        if (intValue(record.value(QStringLiteral("SubUnitID"))) <= 0)
            problems.append({QStringLiteral("SubUnitID"), QStringLiteral("请选择子单位!")});
        if (doubleValue(record.value(QStringLiteral("SubUnitRate"))) <= 0)
            problems.append({QStringLiteral("SubUnitRate"), QStringLiteral("换算比例必须大于0!")});
    }
    // Figures: unset is allowed; a set one stays within the program's bounds and not below 0.
    const std::pair<const char *, NumberRule> figures[] = {
        {"UnitPrice", NumberRule::price(-1)},    {"StockPrice", NumberRule::price(-1)},
        {"SalePrice", NumberRule::price(-1)},    {"LowerStorage", NumberRule::quantity(-1, NumberRule::NotNegative)},
        {"TopStorage", NumberRule::quantity(-1, NumberRule::NotNegative)},
        {"SubUnitRate", NumberRule::quantity(-1, NumberRule::NotNegative)},
    };
    for (const auto &[name, rule] : figures) {
        const QString field = QString::fromLatin1(name);
        const QVariant value = record.value(field);
        // Only a null value is skipped. Any other value, an empty string included, goes through
        // doubleValue and the rule.
        if (value.isNull())
            continue;
        const QString problem = numberProblem(doubleValue(value), rule);
        if (!problem.isEmpty())
            problems.append({field, caption(field) + problem});
    }
    for (const ColumnDef &c : goodsTable().columns) {
        // Only Text columns with a positive width that the record actually carries are measured;
        // Memo columns are not. size() counts UTF-16 units, so a 20-character Chinese name counts
        // as 20.
        if (c.type != SqlDialect::ColumnType::Text || c.width <= 0 || !record.values.contains(c.name))
            continue;
        if (record.text(c.name).size() > c.width)
            problems.append({c.name, QStringLiteral("%1不能超过%2个字符!").arg(caption(c.name)).arg(c.width)});
    }
    // The duplicate query runs only when every other check passed, so its message never appears
    // beside other problems.
    if (problems.isEmpty() && rules.notAllowRepeat && isDuplicate(record, rules))
        problems.append({QStringLiteral("GoodsName"), QStringLiteral("该商品已经存在，不能重复录入!")});
    return problems;
}

int GoodsItems::save(GoodsRecord &record, const GoodsSettings &rules, const Session &session)
{
    // The right is checked before the transaction opens.
    AccessGuard::requireRight(session, RightId::Goods);
    // Validation runs inside the transaction too; any throw before commit leaves nothing
    // committed.
    Transaction tx(m_db);
    const QList<GoodsProblem> problems = validate(record, rules);
    if (!problems.isEmpty())
        throw RuleError(problems.first().message);
    // Recomputed on every save from the first 20 initials of the name, so it follows a renamed
    // goods, including a copied one.
    record.set(QStringLiteral("PY"), PinyinInitials(record.text(QStringLiteral("GoodsName"))).left(20));

    QStringList names;
    QVariantList params;
    // An existing goods gets only what the editor edits: marks, the valid flag or a type changed
    // meanwhile on another workstation stay as they are.
    const bool isUpdate = !record.isNew();
    // Columns are taken in schema order. A column the record lacks keeps its stored value on an
    // update and its database default on an insert.
    for (const ColumnDef &c : goodsTable().columns) {
        if (isManagedColumn(c.name) || !record.values.contains(c.name))
            continue;
        if (isUpdate && c.name != QLatin1String("PY") && !editableFields().contains(c.name))
            continue;
        names << c.name;
        params << storedValue(c, record.value(c.name));
    }
    // With three columns, for example, this gives "INSERT INTO GoodsInfo (GoodsName, PY, IsValid)
    // VALUES (?, ?, ?)". The new id is written back into the record, so it stops being new for the
    // caller.
    if (record.isNew()) {
        QStringList marks;
        for (qsizetype i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        record.goodsId = int(m_db.insertReturningId(QStringLiteral("INSERT INTO GoodsInfo (%1) VALUES (%2)")
                                                        .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                                    QStringLiteral("GoodsID"), params));
    } else {
        QStringList sets;
        for (const QString &name : names)
            sets << name + QStringLiteral(" = ?");
        // The id is bound last, matching the WHERE placeholder that follows the SET list.
        params << record.goodsId;
        // Zero affected rows means no row has this id; the throw leaves the transaction
        // uncommitted.
        if (m_db.execAffected(QStringLiteral("UPDATE GoodsInfo SET %1 WHERE GoodsID = ?").arg(sets.join(QStringLiteral(", "))),
                              params) == 0)
            throw RuleError(QStringLiteral("找不到该商品！"));
    }
    // The change is noted inside the transaction, before the commit.
    m_db.noteChange(ChangeKinds::Goods, {record.goodsId});
    tx.commit();
    return record.goodsId;
}
