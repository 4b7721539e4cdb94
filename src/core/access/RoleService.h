#pragma once
#include <QList>
#include <QSet>
#include <QString>

class Database;
struct Session;

struct RoleRecord
{
    int id = 0;                 // 0 for a new role
    QString name;
    QString description;
    QSet<int> rights;
};

struct RightEntry
{
    int rightId = 0;
    QString name;
};

// Roles (角色) and the rights each grants. Users get the rights of their roles at their next login.
class RoleService
{
public:
    RoleService(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // RoleID, RoleName, Description by key.
    static QString listSql();
    // The rights catalogue in display order (SysRight by OrderNo).
    QList<RightEntry> rights() const;
    RoleRecord load(int id) const;
    // Checks ("请输入角色名称!") and writes the role with its rights (unknown rights are left
    // out). Returns the id.
    int save(const RoleRecord &role);
    // Deletes the role and the rights it grants; users holding it lose them at their next login.
    void remove(int id);

private:
    void requireRoleRight() const;
    Database &m_db;
    const Session &m_session;
};
