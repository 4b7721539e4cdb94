#include "LineChecks.h"

void checkLineFigures(BillProblems &problems, const QList<BillLine> &lines, int amountDecimals, int priceDecimals)
{
    for (int i = 0; i < lines.size(); ++i) {
        const BillLine &line = lines.at(i);
        if (line.goodsId == 0)
            problems.append({QStringLiteral("GoodsName"), QStringLiteral("第%1行没有选择商品,请选择!").arg(i + 1), i});
        if (!(line.amount > 0) || !fitsDecimals(line.amount, amountDecimals))
            problems.append({QStringLiteral("Amount"), QStringLiteral("第%1行的数量必须大于0,最多%2位小数!").arg(i + 1).arg(amountDecimals), i});
        if (line.unitPrice < 0 || !fitsDecimals(line.unitPrice, priceDecimals))
            problems.append({QStringLiteral("UnitPrice"), QStringLiteral("第%1行的单价不能小于0,最多%2位小数!").arg(i + 1).arg(priceDecimals), i});
    }
}
