#pragma once
#include <QList>
#include <QString>

class Database;
struct Session;

// One node of the goods-type tree (GoodsType). ParentGoodsTypeID 0 (or empty) is the root.
struct GoodsTypeNode
{
    int id = 0;
    QString name;
    int parentId = 0;
};

// The goods-type tree of the catalogue: reading it, adding, renaming, guarded deleting and
// moving nodes. Every write is one statement or one transaction; broken rules throw RuleError
// with the message the screen shows.
class GoodsTypes
{
public:
    static inline const QString kNewTypeName = QStringLiteral("新类别");

    // Reading only: every change needs the user (the goods right).
    explicit GoodsTypes(Database &db) : m_db(db) {}
    GoodsTypes(Database &db, const Session &session) : m_db(db), m_session(&session) {}

    // What the catalogue window does when it opens: a first type "新类别" when there is none, the
    // units 支, 包, 个, 件, 套 when there is no unit, and IsValid 1 for goods without a value.
    void prepareCatalogue();

    // Every type in key order (empty parents read as 0).
    QList<GoodsTypeNode> all() const;
    QString name(int typeId) const;
    // The type and every type below it (a loop in the tree is not followed twice).
    QList<int> subtree(int typeId) const;

    // A "新类别" beside the given type (same parent; 0 for none) or below it. Returns its id.
    int addSibling(int currentTypeId);
    int addChild(int parentTypeId);
    // Throws RuleError for an empty name.
    void rename(int typeId, const QString &name);
    // "该类别不为空，不能删除！" while the type lists valid goods; "该类别下有下级分类，不能删除！" while it
    // has sub-types. The caller asks "您确定要删除当前类别吗?" first.
    void checkRemovable(int typeId) const;
    void remove(int typeId);
    // 上移一级: the type moves under its grandparent. False when it already is at the top.
    bool moveUp(int typeId);

private:
    // A RuleError unless a user holding the goods right was given.
    void requireGoodsRight() const;
    int insertType(int parentTypeId);
    Database &m_db;
    const Session *m_session = nullptr;
};
