#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

// The periods a register's search offers (stored by number in the settings file). Both ends are
// dates and the end is inclusive.
struct DateRange
{
    QDate start;
    QDate end;
    bool isValid() const { return start.isValid() && end.isValid(); }
};

namespace RegisterPeriod {
// 1 显示所有记录 … 7 显示本年记录, in menu order.
QStringList names();
constexpr int Count = 7;
constexpr int DefaultIndex = 6;    // 显示本月记录
// The range of period index (1..7) seen on day today; an invalid range for other numbers.
// 本周 runs Monday to Sunday, also on a Sunday.
DateRange range(int index, const QDate &today);
// What 检索 uses: the last ten years up to tomorrow.
DateRange searchAll(const QDate &today);
}
