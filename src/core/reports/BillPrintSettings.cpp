/*
 * Keeps the stock-in print sort order as an integer SysParam, checking it against sortOrderNames
 * on both read and write.
 */
#include "BillPrintSettings.h"
#include "data/Database.h"
#include "data/SysParams.h"

namespace {
const QString kStockInSort = QStringLiteral("StockReportSortIndex");
}

QStringList BillPrintSettings::sortOrderNames()
{
    return {QStringLiteral("默认顺序"), QStringLiteral("商品名称"), QStringLiteral("商品编码"), QStringLiteral("商品规格"),
            QStringLiteral("商品型号")};
}

int BillPrintSettings::stockInSortIndex() const
{
    const int index = SysParams(m_db).GetSysParamInt(kStockInSort, 0);
    // A stored value outside the list falls back to entry order; for example, a stored 7 with five
    // names reads as 0.
    return index >= 0 && index < sortOrderNames().size() ? index : 0;
}

void BillPrintSettings::setStockInSortIndex(int index)
{
    if (index < 0 || index >= sortOrderNames().size())
        throw RuleError(QStringLiteral("报表打印排序字段无效"));
    // Both SysParam calls run inside one transaction, so the row they create and the value they
    // write are committed together.
    Transaction tx(m_db);
    const SysParams params(m_db);
    params.GetSysParam(kStockInSort);    // creates the row the update writes
    params.SetSysParam(kStockInSort, QString::number(index));
    tx.commit();
}
