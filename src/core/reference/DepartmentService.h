#pragma once
#include <QList>
#include <QString>

class Database;
struct Session;

struct DepartmentRecord
{
    int id = 0;             // 0 for a new department
    QString name;
    QString code;
    QString remark;
    int parentId = 0;       // 0: top level
};

// A department in the tree as shown: parents before their children, depth 0 at the top.
struct DepartmentNode
{
    DepartmentRecord record;
    int depth = 0;
};

// Departments (部门), a tree by ParentDeptID with 0 at the top; the counterparts of production
// and requisition bills and the home of users.
class DepartmentService
{
public:
    DepartmentService(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // Every department in tree order (children by key under their parent). An empty parent is
    // stored as 0 first. A department whose parent is missing, or whose parents run in a circle
    // (rows written by other tools), is shown at the top level so nothing gets lost.
    QList<DepartmentNode> tree();
    DepartmentRecord load(int id) const;
    // Checks ("请输入部门名称!", a parent that exists and is not the department itself or one of
    // its sub-departments) and writes the department. Returns the id.
    int save(const DepartmentRecord &department);
    // Refused for a department with sub-departments ("该部门下有子部门，不能被删除！") and while
    // active users or production and requisition bills name it.
    void remove(int id);

    // The department and every department below it.
    QList<int> subtree(int id) const;

private:
    Database &m_db;
    const Session &m_session;
};
