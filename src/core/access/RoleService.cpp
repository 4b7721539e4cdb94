/*
 * Reads and writes roles in RoleInfo together with the rights they grant in RoleRight, checked
 * against the SysRight catalogue. Writes first pass requireRoleRight and then run in one
 * transaction, so a role and its grants change together or not at all.
 */
#include "RoleService.h"
#include "Rights.h"
#include "data/Database.h"
#include "reference/ClassifierGuard.h"

QString RoleService::listSql()
{
    return QStringLiteral("SELECT RoleID, RoleName, Description FROM RoleInfo ORDER BY RoleID");
}

void RoleService::requireRoleRight() const
{
    ClassifierGuard::requireRight(m_session, RightId::Roles, QStringLiteral("角色管理"));
}

QList<RightEntry> RoleService::rights() const
{
    QList<RightEntry> result;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT RightID, RightName FROM SysRight ORDER BY OrderNo, RightID"));
    while (q.next())
        result.append({q.value(0).toInt(), textValue(q.value(1))});
    return result;
}

RoleRecord RoleService::load(int id) const
{
    RoleRecord role;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT RoleID, RoleName, Description FROM RoleInfo WHERE RoleID = ?"), {id});
    // An unknown id gives a default record with id 0 and no rights.
    if (!q.next())
        return role;
    role.id = q.value(0).toInt();
    role.name = textValue(q.value(1));
    role.description = textValue(q.value(2));
    QSqlQuery r = m_db.exec(QStringLiteral("SELECT RightID FROM RoleRight WHERE RoleID = ?"), {id});
    while (r.next())
        role.rights.insert(r.value(0).toInt());
    return role;
}

int RoleService::save(const RoleRecord &role)
{
    requireRoleRight();
    // Name and description are checked before the transaction starts, so a bad field writes
    // nothing.
    const QString name = ClassifierGuard::requireName(role.name, QStringLiteral("RoleName"), QStringLiteral("请输入角色名称!"), 50);
    const QString description =
        ClassifierGuard::checkLength(role.description, QStringLiteral("Description"), QStringLiteral("角色描述"), 255);
    Transaction tx(m_db);
    int id = role.id;
    if (id > 0) {
        // No row updated means the role was deleted meanwhile; the throw leaves the transaction
        // uncommitted.
        if (m_db.execAffected(QStringLiteral("UPDATE RoleInfo SET RoleName = ?, Description = ? WHERE RoleID = ?"),
                              {name, description, id}) == 0)
            throw RuleError(QStringLiteral("该角色已被删除！"));
    } else {
        id = int(m_db.insertReturningId(QStringLiteral("INSERT INTO RoleInfo (RoleName, Description, Flag) VALUES (?, ?, 0)"),
                                        QStringLiteral("RoleID"), {name, description}));
    }
    // The grant set is replaced whole: all old rows go, then only ids found in the catalogue are
    // inserted. An id such as 99 that SysRight lacks is dropped without an error.
    m_db.exec(QStringLiteral("DELETE FROM RoleRight WHERE RoleID = ?"), {id});
    for (const RightEntry &right : rights()) {
        if (role.rights.contains(right.rightId))
            m_db.exec(QStringLiteral("INSERT INTO RoleRight (RoleID, RightID) VALUES (?, ?)"), {id, right.rightId});
    }
    tx.commit();
    return id;
}

void RoleService::remove(int id)
{
    requireRoleRight();
    Transaction tx(m_db);
    // The grants are deleted before the role row they refer to.
    m_db.exec(QStringLiteral("DELETE FROM RoleRight WHERE RoleID = ?"), {id});
    m_db.exec(QStringLiteral("DELETE FROM RoleInfo WHERE RoleID = ?"), {id});
    tx.commit();
}
