#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;
struct Session;
struct GoodsSettings;

// One goods item as the editor holds it: values by GoodsInfo column name (the schema's spelling).
struct GoodsRecord
{
    int goodsId = 0;               // 0: not stored yet
    QHash<QString, QVariant> values;

    QVariant value(const QString &field) const { return values.value(field); }
    QString text(const QString &field) const;
    void set(const QString &field, const QVariant &value) { values.insert(field, value); }
    bool isNew() const { return goodsId == 0; }
};

// A broken rule of a goods item, with the field the screen focuses.
struct GoodsProblem
{
    QString field;
    QString message;
};

// Reading and storing goods items (GoodsInfo) for the editor, the quick creation of the bills and
// the import. Saving is one transaction: checks, pinyin initials, the row.
class GoodsItems
{
public:
    explicit GoodsItems(Database &db) : m_db(db) {}

    // The columns the editor edits, in the order of its pages.
    static const QStringList &editableFields();
    // Captions of the columns a message may name.
    static QString caption(const QString &field);

    // The units of 基本单位 and 子单位 in their sort order (text = name, key = GoodsUnitID) and the
    // colour names of ColorInfo.
    QList<QPair<QString, int>> unitChoices() const;
    QStringList colorChoices() const;

    // A new goods of the type: IsValid 1, AddDate now, no second unit.
    GoodsRecord newRecord(int goodsTypeId) const;
    // Every column of a stored goods but the key, the thumbnail and its flag. RuleError when the
    // goods does not exist.
    GoodsRecord load(int goodsId) const;
    // 复制添加: the stored goods's values as a new goods created now.
    GoodsRecord copyOf(int goodsId) const;

    // The problems in order: the name first ("商品名称不能为空,请输入!"), then the second unit, the
    // text widths, then the duplicate rule ("该商品已经存在，不能重复录入!").
    QList<GoodsProblem> validate(const GoodsRecord &record, const GoodsSettings &rules) const;
    // Validates, sets PY from the name and writes the row; a new record gets its id. Throws RuleError
    // without the goods right or with the first problem's message, DbError when the database fails.
    int save(GoodsRecord &record, const GoodsSettings &rules, const Session &session);

private:
    bool isDuplicate(const GoodsRecord &record, const GoodsSettings &rules) const;
    Database &m_db;
};
