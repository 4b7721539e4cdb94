/*
 * Maintains the GoodsUnit table in SortNum order: listing, loading, saving, deleting and moving a
 * unit one place. Each change checks the unit right first and runs in a transaction whose commit
 * is its last step. A new unit takes its own id as SortNum. move swaps SortNum with the nearest
 * unit in the (SortNum, GoodsUnitID) order the list uses, with a NULL SortNum counted as 0.
 */
#include "UnitService.h"
#include "ClassifierGuard.h"
#include "access/Rights.h"
#include "data/Database.h"

namespace {
const QList<Usage> &unitUsages()
{
    // The GoodsInfo statement has two placeholders, one for the main unit and one for the sub
    // unit.
    static const QList<Usage> usages = {
        {QStringLiteral("商品资料"), QStringLiteral("SELECT 1 FROM GoodsInfo WHERE GoodsUnitID = ? OR SubUnitID = ?")},
        {QStringLiteral("库存初始化"), QStringLiteral("SELECT 1 FROM StockInit WHERE UnitID = ?")},
    };
    return usages;
}
}

QString UnitService::listSql()
{
    // A NULL SortNum sorts as 0 and ties fall back to the key: the same order move walks.
    return QStringLiteral("SELECT GoodsUnitID, GoodsUnitName, Remark, SortNum FROM GoodsUnit ORDER BY COALESCE(SortNum, 0), GoodsUnitID");
}

void UnitService::requireRight() const
{
    ClassifierGuard::requireRight(m_session, RightId::Units, QStringLiteral("商品单位维护"));
}

UnitRecord UnitService::load(int id) const
{
    UnitRecord unit;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT GoodsUnitID, GoodsUnitName, Remark FROM GoodsUnit WHERE GoodsUnitID = ?"), {id});
    // When no row exists, the default record with id 0 is returned.
    if (q.next())
        unit = {q.value(0).toInt(), textValue(q.value(1)), textValue(q.value(2))};
    return unit;
}

int UnitService::save(const UnitRecord &unit)
{
    requireRight();
    const QString name = ClassifierGuard::requireName(unit.name, QStringLiteral("GoodsUnitName"),
                                                      QStringLiteral("商品单位名称不能为空,请输入!"), 50);
    const QString remark = ClassifierGuard::checkLength(unit.remark, QStringLiteral("Remark"), QStringLiteral("备注"), 255);
    Transaction tx(m_db);
    int id = unit.id;
    if (id > 0) {
        if (m_db.execAffected(QStringLiteral("UPDATE GoodsUnit SET GoodsUnitName = ?, Remark = ? WHERE GoodsUnitID = ?"),
                              {name, remark, id}) == 0)
            throw RuleError(QStringLiteral("该商品单位已被删除！"));
    } else {
        id = int(m_db.insertReturningId(QStringLiteral("INSERT INTO GoodsUnit (GoodsUnitName, Remark) VALUES (?, ?)"),
                                        QStringLiteral("GoodsUnitID"), {name, remark}));
        // SortNum is set after the insert because the key is known only then.
        m_db.exec(QStringLiteral("UPDATE GoodsUnit SET SortNum = GoodsUnitID WHERE GoodsUnitID = ?"), {id});
    }
    tx.commit();
    return id;
}

void UnitService::remove(int id)
{
    requireRight();
    Transaction tx(m_db);
    // The usage check runs inside the transaction, right before the delete.
    ClassifierGuard::refuseWhenUsed(m_db, unitUsages(), id, QStringLiteral("该商品单位"));
    m_db.exec(QStringLiteral("DELETE FROM GoodsUnit WHERE GoodsUnitID = ?"), {id});
    tx.commit();
}

bool UnitService::move(int id, int step)
{
    requireRight();
    Transaction tx(m_db);
    // An invalid result means the unit does not exist. Returning false then leaves the transaction
    // uncommitted.
    const QVariant own = m_db.scalar(QStringLiteral("SELECT COALESCE(SortNum, 0) FROM GoodsUnit WHERE GoodsUnitID = ?"), {id});
    if (!own.isValid())
        return false;
    const int sortNum = own.toInt();
    // Equal SortNum values (rows written by other tools) are told apart by the key.
    QSqlQuery q = step < 0
        ? m_db.exec(QStringLiteral("SELECT GoodsUnitID, COALESCE(SortNum, 0) FROM GoodsUnit "
                                   "WHERE COALESCE(SortNum, 0) < ? OR (COALESCE(SortNum, 0) = ? AND GoodsUnitID < ?) "
                                   "ORDER BY COALESCE(SortNum, 0) DESC, GoodsUnitID DESC LIMIT 1"),
                    {sortNum, sortNum, id})
        : m_db.exec(QStringLiteral("SELECT GoodsUnitID, COALESCE(SortNum, 0) FROM GoodsUnit "
                                   "WHERE COALESCE(SortNum, 0) > ? OR (COALESCE(SortNum, 0) = ? AND GoodsUnitID > ?) "
                                   "ORDER BY COALESCE(SortNum, 0), GoodsUnitID LIMIT 1"),
                    {sortNum, sortNum, id});
    // No row means the unit is already first (for a negative step) or last (for any other step).
    if (!q.next())
        return false;
    const int neighbour = q.value(0).toInt();
    int neighbourSort = q.value(1).toInt();
    int ownSort = sortNum;
    // Example: unit 7 with SortNum 5 moving up past unit 4, also at 5. ownSort becomes 6, so unit
    // 7 gets 5 and unit 4 gets 6, and 7 now sorts before 4. Moving down past unit 9 at 5, unit 7
    // gets 6 and unit 9 keeps 5.
    if (neighbourSort == ownSort) {
        // Ties would swap to the same values: give the pair distinct places first.
        if (step < 0)
            ownSort = neighbourSort + 1;
        else
            neighbourSort = ownSort + 1;
    }
    // The unit takes the neighbour's value and the neighbour takes the unit's own. For example,
    // values 3 and 8 simply trade places.
    m_db.exec(QStringLiteral("UPDATE GoodsUnit SET SortNum = ? WHERE GoodsUnitID = ?"), {neighbourSort, id});
    m_db.exec(QStringLiteral("UPDATE GoodsUnit SET SortNum = ? WHERE GoodsUnitID = ?"), {ownSort, neighbour});
    tx.commit();
    return true;
}
