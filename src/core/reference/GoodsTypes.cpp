/*
 * Reads and edits the goods-type tree in GoodsType. Reads go straight to the database. Each change
 * first checks the goods right through the session given at construction, so an instance built
 * without one refuses every change. The change then runs as one statement or one transaction.
 * subtree walks the tree in memory from all(). addSibling resolves the parent and hands over to
 * addChild, which shares insertType with prepareCatalogue.
 */
#include "GoodsTypes.h"
#include "access/AccessGuard.h"
#include "access/Rights.h"
#include "data/Database.h"
#include "reference/UnitService.h"
#include <QSet>

void GoodsTypes::prepareCatalogue()
{
    // One transaction, so the first type, the default units and the IsValid fix-up are committed
    // together.
    Transaction tx(m_db);
    if (int64Value(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsType"))) == 0)
        insertType(0);
    if (int64Value(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsUnit"))) == 0) {
        for (const QString &unit : {QStringLiteral("支"), QStringLiteral("包"), QStringLiteral("个"), QStringLiteral("件"),
                                    QStringLiteral("套")}) {
            m_db.exec(kAddUnitSql, {unit});
        }
    }
    // Goods with an empty IsValid become valid, so filters on IsValid = 1, such as the one in
    // checkRemovable, see them.
    m_db.exec(QStringLiteral("UPDATE GoodsInfo SET IsValid = 1 WHERE IsValid IS NULL"));
    tx.commit();
}

QList<GoodsTypeNode> GoodsTypes::all() const
{
    QList<GoodsTypeNode> nodes;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT GoodsTypeID, GoodsTypeName, ParentGoodsTypeID FROM GoodsType ORDER BY GoodsTypeID"));
    while (q.next())
        nodes.append({q.value(0).toInt(), textValue(q.value(1)), intValue(q.value(2))});
    return nodes;
}

QString GoodsTypes::name(int typeId) const
{
    return textValue(m_db.scalar(QStringLiteral("SELECT GoodsTypeName FROM GoodsType WHERE GoodsTypeID = ?"), {typeId}));
}

QList<int> GoodsTypes::subtree(int typeId) const
{
    const QList<GoodsTypeNode> nodes = all();
    // Breadth-first: result serves both as the queue and as the answer. Example: with 2 and 4
    // under 1, and 3 under 2, subtree(1) gives [1, 2, 4, 3]. seen keeps a loop in the data from
    // adding an id twice.
    QList<int> result{typeId};
    QSet<int> seen{typeId};
    for (qsizetype i = 0; i < result.size(); ++i) {
        for (const GoodsTypeNode &node : nodes) {
            if (node.parentId == result.at(i) && !seen.contains(node.id)) {
                seen.insert(node.id);
                result.append(node.id);
            }
        }
    }
    return result;
}

void GoodsTypes::requireGoodsRight() const
{
    // With no session the user gets the same message as for a missing right.
    if (!m_session)
        throw RuleError(QStringLiteral("您没有“%1”的权限！").arg(AccessGuard::rightName(RightId::Goods)));
    AccessGuard::requireRight(*m_session, RightId::Goods);
}

int GoodsTypes::addSibling(int currentTypeId)
{
    requireGoodsRight();
    // A current id of 0 or less goes straight to 0, the root. Otherwise the new type shares the
    // current type's parent.
    const int parent = currentTypeId > 0
        ? intValue(m_db.scalar(QStringLiteral("SELECT ParentGoodsTypeID FROM GoodsType WHERE GoodsTypeID = ?"), {currentTypeId}))
        : 0;
    return addChild(parent);
}

int GoodsTypes::addChild(int parentTypeId)
{
    requireGoodsRight();
    return insertType(parentTypeId);
}

int GoodsTypes::insertType(int parentTypeId)
{
    // The new type always starts with the name kNewTypeName and is renamed afterwards.
    return int(m_db.insertReturningId(
        QStringLiteral("INSERT INTO GoodsType (GoodsTypeName, ParentGoodsTypeID, IsValid) VALUES (?, ?, '1')"),
        QStringLiteral("GoodsTypeID"), {kNewTypeName, parentTypeId}));
}

void GoodsTypes::rename(int typeId, const QString &name)
{
    requireGoodsRight();
    const QString trimmed = name.trimmed();
    // The name is stored trimmed and must not be blank after trimming.
    if (trimmed.isEmpty())
        throw RuleError(QStringLiteral("类别名称不能为空！"));
    m_db.exec(QStringLiteral("UPDATE GoodsType SET GoodsTypeName = ? WHERE GoodsTypeID = ?"), {trimmed, typeId});
}

void GoodsTypes::checkRemovable(int typeId) const
{
    // A valid result means a row was found. Only valid goods block removal.
    if (m_db.scalar(QStringLiteral("SELECT GoodsID FROM GoodsInfo WHERE IsValid = 1 AND GoodsTypeID = ?"), {typeId}).isValid())
        throw RuleError(QStringLiteral("该类别不为空，不能删除！"));
    if (m_db.scalar(QStringLiteral("SELECT GoodsTypeID FROM GoodsType WHERE ParentGoodsTypeID = ?"), {typeId}).isValid())
        throw RuleError(QStringLiteral("该类别下有下级分类，不能删除！"));
}

void GoodsTypes::remove(int typeId)
{
    requireGoodsRight();
    Transaction tx(m_db);
    // The checks run inside the transaction, so the checks and the delete form one unit.
    checkRemovable(typeId);
    m_db.exec(QStringLiteral("DELETE FROM GoodsType WHERE GoodsTypeID = ?"), {typeId});
    tx.commit();
}

bool GoodsTypes::moveUp(int typeId)
{
    requireGoodsRight();
    Transaction tx(m_db);
    const int parent = intValue(m_db.scalar(QStringLiteral("SELECT ParentGoodsTypeID FROM GoodsType WHERE GoodsTypeID = ?"), {typeId}));
    // A parent of 0 means the type is already top level. Example: with 5 under 3 under 1,
    // moveUp(5) puts 5 under 1, and moveUp(3) puts 3 under 0.
    if (parent == 0)
        return false;
    const int grandParent = intValue(m_db.scalar(QStringLiteral("SELECT ParentGoodsTypeID FROM GoodsType WHERE GoodsTypeID = ?"), {parent}));
    m_db.exec(QStringLiteral("UPDATE GoodsType SET ParentGoodsTypeID = ? WHERE GoodsTypeID = ?"), {grandParent, typeId});
    tx.commit();
    return true;
}
