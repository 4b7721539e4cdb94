/*
 * Manages the partner group trees in CustomerGroup, one tree per PartnerKind, stored in
 * CustomerKind. Each changing method checks the right for the group's kind through kindOf, which
 * also turns a missing group into RuleError, before touching data. Names pass through checkedName.
 * Keys are taken as MAX(GroupID) + 1 instead of being generated by the database, so add retries
 * when a database error occurs. findOrCreate and groupForNew build on add. addDefaultGroups is a
 * static bootstrap that runs without a session.
 */
#include "PartnerGroups.h"
#include "access/Session.h"
#include "data/Database.h"
#include <QSet>

namespace {
// Limit on the trimmed name length, counted in QString units.
constexpr int kNameWidth = 120;
constexpr int kInsertAttempts = 5;    // keys are taken as MAX + 1; another workstation may take the same
}

PartnerGroups::PartnerGroups(Database &db, const Session &session) : m_db(db), m_session(session) {}

QList<PartnerGroup> PartnerGroups::list(PartnerKind kind) const
{
    QList<PartnerGroup> groups;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT GroupID, GroupName, ParentGroupID FROM CustomerGroup "
                                           "WHERE CustomerKind = ? ORDER BY GroupID"),
                            {int(kind)});
    // Keys only ever rise, so ordering by GroupID gives creation order.
    while (q.next())
        groups.append({q.value(0).toInt(), textValue(q.value(1)), intValue(q.value(2))});
    return groups;
}

QString PartnerGroups::checkedName(const QString &name) const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw RuleError(kBlankName);
    if (trimmed.size() > kNameWidth)
        throw RuleError(QStringLiteral("分组名称最多只能有 %1 个字！").arg(kNameWidth));
    return trimmed;
}

PartnerKind PartnerGroups::kindOf(int groupId) const
{
    const QVariant kind = m_db.scalar(QStringLiteral("SELECT CustomerKind FROM CustomerGroup WHERE GroupID = ?"), {groupId});
    PartnerKind result;
    // An unknown CustomerKind value is reported the same way as a missing group.
    if (!kind.isValid() || !partnerKindFromInt(intValue(kind), &result))
        throw RuleError(QStringLiteral("分组不存在或已被删除。"));
    return result;
}

int PartnerGroups::add(PartnerKind kind, int parentId, const QString &name)
{
    requirePartnerRight(m_session, kind);
    const QString checked = checkedName(name);
    // kindOf throws when the parent does not exist, and a parent of another kind is refused.
    if (parentId != 0 && kindOf(parentId) != kind)
        throw RuleError(QStringLiteral("上级分组不属于%1。").arg(partnerKindTexts(kind).windowCaption));
    // Inside a caller's transaction a failed insert cannot be retried: the caller's work fails then.
    const int attempts = m_db.transactionDepth() == 0 ? kInsertAttempts : 1;
    // Each attempt runs its own transaction and re-reads MAX, so a key another workstation took in
    // the meantime is passed over. After the last attempt, the DbError propagates.
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(m_db);
            const int id = intValue(m_db.scalar(QStringLiteral("SELECT MAX(GroupID) FROM CustomerGroup"))) + 1;
            m_db.exec(QStringLiteral("INSERT INTO CustomerGroup (GroupID, GroupName, ParentGroupID, CustomerKind, GroupType, "
                                     "UserNum, Createdate) VALUES (?, ?, ?, ?, 1, ?, ?)"),
                      {id, checked, parentId, int(kind), m_session.UserID, Database::dateTimeParam(QDateTime::currentDateTime())});
            tx.commit();
            return id;
        } catch (const RuleError &) {
            throw;
        } catch (const DbError &) {
            if (attempt == attempts)
                throw;
        }
    }
}

void PartnerGroups::rename(int groupId, const QString &name)
{
    requirePartnerRight(m_session, kindOf(groupId));
    // The name is checked only after the group's existence and the right.
    m_db.exec(QStringLiteral("UPDATE CustomerGroup SET GroupName = ? WHERE GroupID = ?"), {checkedName(name), groupId});
}

void PartnerGroups::remove(int groupId)
{
    requirePartnerRight(m_session, kindOf(groupId));
    Transaction tx(m_db);
    // The checks and the delete run inside one transaction.
    if (m_db.scalar(QStringLiteral("SELECT CustomerID FROM CustomerInfo WHERE GroupID = ?"), {groupId}).isValid())
        throw RuleError(kHasPartners);
    if (m_db.scalar(QStringLiteral("SELECT GroupID FROM CustomerGroup WHERE ParentGroupID = ?"), {groupId}).isValid())
        throw RuleError(kHasChildren);
    m_db.exec(QStringLiteral("DELETE FROM CustomerGroup WHERE GroupID = ?"), {groupId});
    tx.commit();
}

void PartnerGroups::move(int groupId, int newParentId)
{
    // The group's kind is read first, so the right checked is the one for that group's own kind.
    const PartnerKind kind = kindOf(groupId);
    requirePartnerRight(m_session, kind);
    Transaction tx(m_db);
    if (newParentId != 0) {
        if (kindOf(newParentId) != kind)
            throw RuleError(QStringLiteral("不能把分组移到另一类单位的分组中！"));
        // Up from the new parent to the top: meeting the group itself means a cycle. The visited set
        // stops on a loop already in the data.
        QSet<int> seen;
        // Example: with 1 at the top, 2 under 1 and 3 under 2, move(1, 3) walks 3, 2, 1, meets 1
        // and is refused. move(3, 1) walks 1, reaches 0 and is allowed.
        for (int at = newParentId; at != 0 && !seen.contains(at);) {
            if (at == groupId)
                throw RuleError(kIntoOwnSubtree);
            seen.insert(at);
            at = intValue(m_db.scalar(QStringLiteral("SELECT ParentGroupID FROM CustomerGroup WHERE GroupID = ?"), {at}));
        }
    }
    m_db.exec(QStringLiteral("UPDATE CustomerGroup SET ParentGroupID = ? WHERE GroupID = ?"), {newParentId, groupId});
    tx.commit();
}

void PartnerGroups::addDefaultGroups(Database &db)
{
    // Each kind is handled on its own, and a kind that already has any group is skipped. There is
    // no right check and no retry here.
    for (PartnerKind kind : {PartnerKind::Supplier, PartnerKind::Customer, PartnerKind::Related}) {
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM CustomerGroup WHERE CustomerKind = ?"), {int(kind)}).toInt() > 0)
            continue;
        // The key is recomputed before each insert, so kinds added in one call get consecutive
        // keys.
        const int id = intValue(db.scalar(QStringLiteral("SELECT MAX(GroupID) FROM CustomerGroup"))) + 1;
        db.exec(QStringLiteral("INSERT INTO CustomerGroup (GroupID, GroupName, ParentGroupID, CustomerKind, GroupType, Createdate) "
                               "VALUES (?, ?, 0, ?, 1, ?)"),
                {id, partnerKindTexts(kind).groupName, int(kind), Database::dateTimeParam(QDateTime::currentDateTime())});
    }
}

int PartnerGroups::groupForNew(PartnerKind kind)
{
    const QList<PartnerGroup> groups = list(kind);
    // The kind's first group is the one with the lowest GroupID.
    return groups.isEmpty() ? findOrCreate(kind, partnerKindTexts(kind).groupName) : groups.first().groupId;
}

int PartnerGroups::findOrCreate(PartnerKind kind, const QString &name)
{
    const QString checked = checkedName(name);
    // Only top-level groups match. MIN picks the oldest when names repeat, and it yields NULL when
    // no group matches, which is why isNull is tested too.
    const QVariant found = m_db.scalar(QStringLiteral("SELECT MIN(GroupID) FROM CustomerGroup "
                                                      "WHERE CustomerKind = ? AND GroupName = ? AND ParentGroupID = 0"),
                                       {int(kind), checked});
    if (found.isValid() && !found.isNull())
        return found.toInt();
    // add checks the right and the name again before creating the group.
    return add(kind, 0, checked);
}
