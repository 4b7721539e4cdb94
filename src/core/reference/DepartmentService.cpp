/*
 * Keeps the department tree in DeptInfo: reading rows with a NULL parent folded to 0, ordering
 * them for display, collecting a department's descendants, and checked saving and deleting. tree
 * and subtree both build a parent-to-children map from readAll and guard against circular parent
 * chains. save calls subtree to refuse a parent that would close such a circle. Writes first pass
 * the department right and run in one transaction, with every check before the statement that
 * changes data.
 */
#include "DepartmentService.h"
#include "ClassifierGuard.h"
#include "access/Rights.h"
#include "data/Database.h"
#include <QHash>
#include <QSet>
#include <functional>

namespace {
// Each entry pairs a caption with a query whose one parameter is the department id; any returned
// row means the department is still named there, and remove refuses.
const QList<Usage> &departmentUsages()
{
    static const QList<Usage> usages = {
        {QStringLiteral("员工资料"), QStringLiteral("SELECT 1 FROM UserInfo WHERE DeptID = ? AND IsValid = 1")},
        // Production receipts and returns of requisitions keep the department as counterpart.
        {QStringLiteral("入库单"), QStringLiteral("SELECT 1 FROM StockBill WHERE ProviderID = ? AND StockTypeID IN (3, 4)")},
        {QStringLiteral("出库单"), QStringLiteral("SELECT 1 FROM ShipmentBill WHERE CustomerID = ? AND ShipmentTypeID = 3")},
    };
    return usages;
}

void requireDepartmentRight(const Session &session)
{
    ClassifierGuard::requireRight(session, RightId::Departments, QStringLiteral("部门管理"));
}

QList<DepartmentRecord> readAll(Database &db)
{
    QList<DepartmentRecord> rows;
    QSqlQuery q = db.exec(QStringLiteral("SELECT DeptID, DeptName, DeptCode, Remark, COALESCE(ParentDeptID, 0) "
                                         "FROM DeptInfo ORDER BY DeptID"));
    while (q.next())
        rows.append({q.value(0).toInt(), textValue(q.value(1)), textValue(q.value(2)), textValue(q.value(3)),
                     intValue(q.value(4))});
    return rows;
}
}

QList<DepartmentNode> DepartmentService::tree()
{
    // Stores the 0 that readAll's COALESCE would give anyway, so the stored rows agree with the
    // tree.
    m_db.exec(QStringLiteral("UPDATE DeptInfo SET ParentDeptID = 0 WHERE ParentDeptID IS NULL"));
    const QList<DepartmentRecord> rows = readAll(m_db);
    QHash<int, QList<int>> children;     // parent -> positions in rows, in key order
    QSet<int> ids;
    for (const DepartmentRecord &r : rows)
        ids.insert(r.id);
    for (int i = 0; i < rows.size(); ++i) {
        // A parent not among the rows, or the department itself, counts as 0 so the row still
        // appears at the top; rows come in DeptID order, so each child list is in key order.
        const int parent = ids.contains(rows[i].parentId) && rows[i].parentId != rows[i].id ? rows[i].parentId : 0;
        children[parent].append(i);
    }
    QList<DepartmentNode> result;
    QSet<int> placed;
    // Depth first from a root; a node met twice (a circle) is not walked again.
    std::function<void(int, int)> walk = [&](int position, int depth) {
        const DepartmentRecord &r = rows[position];
        if (placed.contains(r.id))
            return;
        placed.insert(r.id);
        result.append({r, depth});
        for (int child : children.value(r.id))
            walk(child, depth + 1);
    };
    // Example: with A (id 1, parent 2) and B (id 2, parent 1) no chain reaches 0, so this loop
    // skips both; the sweep below places A at depth 0 with B at depth 1 beneath it, then skips B's
    // own walk as already placed.
    for (int top : children.value(0))
        walk(top, 0);
    // Departments in a circle of parents never hang under the top: show them there.
    for (int i = 0; i < rows.size(); ++i)
        walk(i, 0);
    return result;
}

DepartmentRecord DepartmentService::load(int id) const
{
    DepartmentRecord dept;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT DeptID, DeptName, DeptCode, Remark, COALESCE(ParentDeptID, 0) "
                                           "FROM DeptInfo WHERE DeptID = ?"),
                            {id});
    if (q.next())
        dept = {q.value(0).toInt(), textValue(q.value(1)), textValue(q.value(2)), textValue(q.value(3)), intValue(q.value(4))};
    return dept;
}

QList<int> DepartmentService::subtree(int id) const
{
    QHash<int, QList<int>> children;
    for (const DepartmentRecord &r : readAll(m_db))
        children[r.parentId].append(r.id);
    // Breadth first by index over the growing list; the contains check keeps a circular chain from
    // adding a department twice or looping forever. The id itself is returned even when no such
    // department exists.
    QList<int> result{id};
    for (qsizetype i = 0; i < result.size(); ++i) {
        for (int child : children.value(result[i])) {
            if (!result.contains(child))
                result << child;
        }
    }
    return result;
}

int DepartmentService::save(const DepartmentRecord &department)
{
    requireDepartmentRight(m_session);
    const QString name = ClassifierGuard::requireName(department.name, QStringLiteral("DeptName"),
                                                      QStringLiteral("请输入部门名称!"), 120);
    const QString code = ClassifierGuard::checkLength(department.code, QStringLiteral("DeptCode"), QStringLiteral("部门编码"), 30);
    const QString remark = ClassifierGuard::checkLength(department.remark, QStringLiteral("Remark"), QStringLiteral("备注"), 255);
    const int parent = qMax(0, department.parentId);
    Transaction tx(m_db);
    if (parent > 0 && !m_db.scalar(QStringLiteral("SELECT DeptID FROM DeptInfo WHERE DeptID = ?"), {parent}).isValid())
        throw FieldError(QStringLiteral("ParentDeptID"), QStringLiteral("所选的上级部门已不存在，请重新选择！"));
    int id = department.id;
    if (id > 0) {
        // Example: with 2 under 1 and 3 under 2, moving 1 under 3 finds 3 in subtree(1) = {1, 2,
        // 3} and is refused; a parent equal to the department is refused the same way.
        if (parent > 0 && subtree(id).contains(parent))
            throw FieldError(QStringLiteral("ParentDeptID"), QStringLiteral("上级部门不能是本部门或它的下级部门！"));
        // No affected row means no department with this id exists any more, so the save fails
        // instead of silently doing nothing.
        if (m_db.execAffected(QStringLiteral("UPDATE DeptInfo SET DeptName = ?, DeptCode = ?, Remark = ?, ParentDeptID = ? "
                                             "WHERE DeptID = ?"),
                              {name, code, remark, parent, id}) == 0)
            throw RuleError(QStringLiteral("该部门已被删除！"));
    } else {
        id = int(m_db.insertReturningId(QStringLiteral("INSERT INTO DeptInfo (DeptName, DeptCode, Remark, ParentDeptID) "
                                                       "VALUES (?, ?, ?, ?)"),
                                        QStringLiteral("DeptID"), {name, code, remark, parent}));
    }
    tx.commit();
    return id;
}

void DepartmentService::remove(int id)
{
    requireDepartmentRight(m_session);
    Transaction tx(m_db);
    // A row whose parent is itself is not counted as a child, so it does not block its own
    // deletion.
    if (m_db.scalar(QStringLiteral("SELECT 1 FROM DeptInfo WHERE ParentDeptID = ? AND DeptID <> ? LIMIT 1"), {id, id}).isValid())
        throw RuleError(QStringLiteral("该部门下有子部门，不能被删除！"));
    ClassifierGuard::refuseWhenUsed(m_db, departmentUsages(), id, QStringLiteral("该部门"));
    m_db.exec(QStringLiteral("DELETE FROM DeptInfo WHERE DeptID = ?"), {id});
    tx.commit();
}
