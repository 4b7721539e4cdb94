/*
 * Maps the register's period menu to date ranges worked out from a given day. The names are in the
 * same order as the 1-based indexes that range accepts.
 */
#include "RegisterPeriod.h"

QStringList RegisterPeriod::names()
{
    return {QStringLiteral("显示所有记录"), QStringLiteral("显示近一周记录"), QStringLiteral("显示近一月记录"),
            QStringLiteral("显示近一年记录"), QStringLiteral("显示本周记录"), QStringLiteral("显示本月记录"),
            QStringLiteral("显示本年记录")};
}

DateRange RegisterPeriod::range(int index, const QDate &today)
{
    // The recent periods end on tomorrow rather than today. With the inclusive end, they also take
    // in bills dated one day ahead.
    const QDate tomorrow = today.addDays(1);
    const QDate endOfYear(today.year(), 12, 31);
    const QDate firstOfMonth(today.year(), today.month(), 1);
    switch (index) {
    case 1: return {today.addDays(-3650), endOfYear};
    // Six days back plus today make the week: on day 10 of a month the range runs from day 4 to
    // day 11.
    case 2: return {today.addDays(-6), tomorrow};
    case 3: return {today.addMonths(-1), tomorrow};
    case 4: return {today.addYears(-1), tomorrow};
    case 5: {
        // Monday of this week (Qt: Monday 1 … Sunday 7) to its Sunday.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        return {monday, monday.addDays(6)};
    }
    // The month's last day is the first of the next month minus one, so February ends on the 29th
    // in a leap year.
    case 6: return {firstOfMonth, firstOfMonth.addMonths(1).addDays(-1)};
    case 7: return {QDate(today.year(), 1, 1), endOfYear};
    default: return {};
    }
}

DateRange RegisterPeriod::searchAll(const QDate &today)
{
    return {today.addDays(-3650), today.addDays(1)};
}
