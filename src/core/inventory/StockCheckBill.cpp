/*
 * Builds the message and the follow-up step for stock-check lines whose book quantity moved before
 * their first save: the error lists each changed row, and apply() brings a line up to date,
 * letting a count that matched the old book follow the new one.
 */
#include "StockCheckBill.h"
#include <QLocale>
#include <QStringList>
#include <cmath>

namespace {

QString quantityText(double value)
{
    // 'g' with FloatingPointShortest prints the shortest text that reads back as the same double,
    // so 3 shows as "3" and 2.5 as "2.5".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString changeMessage(const QList<StockCheckBookChange> &changes)
{
    QStringList lines{QStringLiteral("以下商品的库存数量在盘点期间已变化，已按当前库存更新，请核对盘点数量后再保存:")};
    // c.line is a zero-based index, so the first row is shown as 第1行.
    for (const StockCheckBookChange &c : changes)
        lines << QStringLiteral("第%1行 %2: %3 → %4").arg(c.line + 1).arg(c.goodsName, quantityText(c.shown), quantityText(c.book));
    return lines.join(QLatin1Char('\n'));
}

}

void StockCheckBookChange::apply(StockCheckLine &target) const
{
    // Example: amount 10, count 10, new book 12 gives amount 12 and count 12; a count of 8 stays 8
    // while amount becomes 12. A nullopt count is left untouched.
    if (target.checkAmount && std::fabs(*target.checkAmount - target.amount) < 1e-9)
        target.checkAmount = book;
    target.amount = book;
}

StockCheckBookChangedError::StockCheckBookChangedError(QList<StockCheckBookChange> changes)
    : RuleError(changeMessage(changes)), m_changes(std::move(changes))
{
}
