/*
 * Implements the AccessGuard checks that the core's write paths make before changing data. Each
 * check throws a RuleError with a message for the user when the session lacks a right, is not the
 * administrator, or may not use a storage. rightName supplies the default caption for the rights
 * message.
 */
#include "AccessGuard.h"
#include "Rights.h"
#include "Session.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/StorageAccess.h"
#include <QHash>

namespace AccessGuard {

QString rightName(int rightId)
{
    // The table is built once, on the first call. An id missing from it gives an empty name, so
    // requireRight then shows an empty caption unless a function name is passed.
    static const QHash<int, QString> names{
        {RightId::StockIn, QStringLiteral("入库登记")},      {RightId::StockOut, QStringLiteral("出库登记")},
        {RightId::StockCheck, QStringLiteral("库存盘点")},   {RightId::Transfer, QStringLiteral("仓库调拨")},
        {RightId::StockQuery, QStringLiteral("库存汇总")},   {RightId::StockWarning, QStringLiteral("库存预警")},
        {RightId::PurchaseReports, QStringLiteral("采购报表")}, {RightId::SalesReports, QStringLiteral("销售报表")},
        {RightId::ProductionReports, QStringLiteral("生产报表")}, {RightId::FinancialAnalysis, QStringLiteral("财务分析")},
        {RightId::Company, QStringLiteral("公司信息")},      {RightId::Departments, QStringLiteral("部门管理")},
        {RightId::Users, QStringLiteral("员工管理")},        {RightId::Roles, QStringLiteral("角色管理")},
        {RightId::Suppliers, QStringLiteral("供应商资料")},  {RightId::Customers, QStringLiteral("客户资料")},
        {RightId::RelatedCompanies, QStringLiteral("往来单位资料")}, {RightId::Units, QStringLiteral("商品单位维护")},
        {RightId::Storages, QStringLiteral("库房管理")},     {RightId::Goods, QStringLiteral("商品管理")},
        {RightId::Backup, QStringLiteral("数据库备份")},     {RightId::Restore, QStringLiteral("数据库恢复")},
        {RightId::RequisitionReports, QStringLiteral("领用报表")}, {RightId::MovementReports, QStringLiteral("综合报表")},
        {RightId::ProductionFormulas, QStringLiteral("生产配方管理")}, {RightId::TransferReports, QStringLiteral("调拨报表")},
        {RightId::OpeningStock, QStringLiteral("库存初始化")},
    };
    return names.value(rightId);
}

void requireRight(const Session &session, int rightId, const QString &function)
{
    if (!session.hasRight(rightId))
        throw RuleError(QStringLiteral("您没有“%1”的权限！").arg(function.isEmpty() ? rightName(rightId) : function));
}

void requireAdministrator(const Session &session, const QString &function)
{
    // Both conditions are tested, so a session that is not marked logged in is refused whatever
    // its user.
    if (!session.LoggedIn || !session.isAdministrator())
        throw RuleError(QStringLiteral("只有系统管理员可以使用“%1”！").arg(function));
}

void requireStorages(Database &db, const Session &session, const QList<int> &storageIds)
{
    // The allowed list is read only when the first positive id appears, so a list of only 0 or
    // negative ids makes no query. The list is reused for the remaining ids, and the first id that
    // is not allowed throws.
    QList<int> allowed;
    bool read = false;
    for (int id : storageIds) {
        if (id <= 0)
            continue;
        if (!read) {
            allowed = StorageAccess(db).allowedStorageIds(session);
            read = true;
        }
        if (!allowed.contains(id)) {
            const QString name = textValue(db.scalar(QStringLiteral("SELECT StorageName FROM StorageInfo WHERE StorageID = ?"), {id}));
            // The numeric id is shown when the name lookup yields empty text, so a storage 7 with
            // no name appears as "7".
            throw RuleError(QStringLiteral("您没有使用库房“%1”的权限！").arg(name.isEmpty() ? QString::number(id) : name));
        }
    }
}

}
