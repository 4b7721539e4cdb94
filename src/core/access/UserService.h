#pragma once
#include <QList>
#include <QString>

class Database;
struct Session;

struct UserRecord
{
    int id = 0;                     // 0 for a new user
    QString userName;
    QString loginName;
    int deptId = 0;
    int userType = 1;               // 0 = unrestricted (the built-in administrator), 1 = ordinary
    bool notAllowViewGoodName = false;
    QList<int> roleIds;
};

// An entry of the user selection dialog (选择授权用户) and of the role check list.
struct NamedEntry
{
    int id = 0;
    QString name;
    QString detail;                 // the department of a user
};

// Staff (员工): the user list and editor, deletion (IsValid = 0), password changes and the users
// a storage can be opened to. The password column is never read into a list.
class UserService
{
public:
    UserService(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // Active users without the password: UserID, UserName, LoginName, DeptName, DeptID, UserType.
    static QString listSql();
    UserRecord load(int id) const;
    // Every role by key (the editor's 角色设置 list).
    QList<NamedEntry> roles() const;
    // Checks and writes the user with his roles; a non-blank password is stored as a salted hash,
    // a blank one keeps the stored password. The administrator record is refused
    // ("系统管理员记录不能被修改!"). Returns the id.
    int save(const UserRecord &user, const QString &password = {});
    // Sets IsValid = 0 (documents keep the id). Refused for the administrator record and while
    // a storage's user list or the formula claim names the user.
    void remove(int id);
    // 修改口令 of the logged-in user.
    void changePassword(const QString &oldPassword, const QString &newPassword, const QString &confirmation);

    // Active ordinary users with their departments, by key: the user selection dialog's rows
    // after the pseudo-user 0 "所有人".
    QList<NamedEntry> selectableUsers() const;

    // "系统管理员记录不能被修改!" for the built-in administrator or an unrestricted user.
    static bool isAdministratorRecord(int id, int userType) { return id == 1 || userType == 0; }

private:
    void requireUserRight() const;
    Database &m_db;
    const Session &m_session;
};
