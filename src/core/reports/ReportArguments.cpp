/*
 * Turns command-line arguments into the filter values of a report screen. reportOptions gives each
 * filter, in the definition's order, its own option name or none. parseReportArguments seeds every
 * filter with the screen's default, then reads the arguments in pairs. It finds each pair's filter
 * by option name or through --filter NAME=VALUE, and parses the value by the filter's kind. Each
 * refused argument throws DbError whose text lists what would have been accepted.
 */
#include "ReportArguments.h"
#include "data/DbError.h"

namespace {

// One year + month filter takes two options.
const QString kYear = QStringLiteral("--year");
const QString kMonth = QStringLiteral("--month");

// How many filters of the definition have the given kind; reportOptions uses it to tell a lone
// date or text box from several.
int countKind(const ReportDefinition &definition, FilterKind kind)
{
    int count = 0;
    for (const ReportFilter &filter : definition.filters)
        count += filter.kind == kind ? 1 : 0;
    return count;
}

// A text filter counts as the keyword box when its control name contains "keyword" in any case or
// its caption contains 关键字.
bool isKeyword(const ReportFilter &filter)
{
    return filter.name.contains(QLatin1String("keyword"), Qt::CaseInsensitive) ||
           filter.caption.contains(QStringLiteral("关键字"));
}

QString kindText(FilterKind kind)
{
    switch (kind) {
    case FilterKind::Date:
        return QStringLiteral("YYYY-MM-DD");
    case FilterKind::YearMonth:
        return QStringLiteral("YYYY-MM");
    case FilterKind::Text:
        return QStringLiteral("文字");
    case FilterKind::Lookup:
    case FilterKind::Choice:
        return QStringLiteral("名称");
    case FilterKind::Partner:
        return QStringLiteral("往来单位名称");
    }
    return {};
}

// Option names for the unknown-option message; --month follows --year since both set one filter,
// and the --filter form closes the list.
QString optionNames(const QList<ReportOption> &options)
{
    QStringList names;
    for (const ReportOption &option : options) {
        if (!option.option.isEmpty())
            names << option.option;
        if (option.option == kYear)
            names << kMonth;
    }
    names << QStringLiteral("--filter 名称=值");
    return names.join(QStringLiteral(", "));
}

QString filterNames(const QList<ReportOption> &options)
{
    QStringList names;
    for (const ReportOption &option : options)
        names << option.filter.caption;
    return names.join(QStringLiteral(", "));
}

// The key of the entry named text (its text or its key); refuses other names, listing the entries.
QString entryKey(const ReportFilter &filter, const QString &text, const QList<LookupItem> &entries)
{
    QStringList names;
    for (const LookupItem &item : entries) {
        const QString name = item.text.trimmed();
        // Blank entries and the blank key are neither matched nor offered as choices.
        if (name.isEmpty() || item.key == QString::number(Lookups::BlankKey))
            continue;
        // Both sides are trimmed before comparing; the first entry whose name or key matches wins.
        if (name == text.trimmed() || item.key == text.trimmed())
            return item.key;
        names << name;
    }
    throw DbError(QStringLiteral("%1 没有 \"%2\"，可选的有: %3").arg(filter.caption, text, names.join(QStringLiteral(", "))));
}

// Parses one filter's text by its kind. An empty date gives an invalid QDate, which leaves the
// filter out, but an empty year + month is refused. An empty look-up or partner gives key 0
// (blank).
QVariant parseValue(const ReportFilter &filter, const QString &text, const ReportEntries &entries)
{
    switch (filter.kind) {
    case FilterKind::Date: {
        if (text.trimmed().isEmpty())
            return QDate();
        const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            throw DbError(QStringLiteral("%1 不是有效的日期: %2 (格式 YYYY-MM-DD，如 2024-03-31)").arg(filter.caption, text));
        return date;
    }
    case FilterKind::YearMonth: {
        const QDate month = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM"));
        if (!month.isValid())
            throw DbError(QStringLiteral("%1 不是有效的年月: %2 (格式 YYYY-MM，如 2024-03)").arg(filter.caption, text));
        return month;
    }
    case FilterKind::Text:
        return text;
    case FilterKind::Lookup:
    case FilterKind::Partner:
        return text.trimmed().isEmpty() ? 0 : entryKey(filter, text, entries(filter)).toInt();
    case FilterKind::Choice:
        return entryKey(filter, text, entries(filter));
    }
    return {};
}

// The month with its year (--year) or its month (--month) replaced; the years are those the
// screen offers.
QDate monthPart(const ReportFilter &filter, bool year, const QString &text, QDate month, const QDate &today)
{
    // With no month held yet, the change applies to the first day of today's month.
    if (!month.isValid())
        month = QDate(today.year(), today.month(), 1);
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (year) {
        const QList<int> years = ReportLookups::reportYears(today.year());
        if (!ok || !years.contains(number))
            throw DbError(QStringLiteral("%1 没有 %2 年，可选 %3 … %4 年").arg(filter.caption, text).arg(years.first()).arg(years.last()));
        // Example: held 2024-03-01 with --year 2023 gives 2023-03-01; a later --month 7 then gives
        // 2023-07-01, so the two options combine in either order.
        return QDate(number, month.month(), 1);
    }
    if (!ok || number < 1 || number > 12)
        throw DbError(QStringLiteral("%1 没有 %2 月，可选 1 … 12 月").arg(filter.caption, text));
    return QDate(month.year(), number, 1);
}

// The value the screen starts with, so filters not named on the command line match an untouched
// screen.
QVariant defaultValue(const ReportFilter &filter, const QDate &today)
{
    switch (filter.kind) {
    case FilterKind::Date:
        return defaultDate(filter.dateDefault, today);
    case FilterKind::YearMonth: {
        const QDate day = defaultDate(filter.dateDefault, today);
        // A year + month holds its month's first day, e.g. today 2024-03-17 gives 2024-03-01.
        return day.isValid() ? QDate(day.year(), day.month(), 1) : QDate();
    }
    case FilterKind::Text:
        return filter.initialText;
    case FilterKind::Lookup:
    case FilterKind::Partner:
        return 0;
    case FilterKind::Choice:
        return filter.choices.isEmpty() ? QString() : filter.choices.first().key;
    }
    return {};
}

} // namespace

// One entry per filter in the definition's order; a filter with an empty option is reached only
// through --filter.
QList<ReportOption> reportOptions(const ReportDefinition &definition)
{
    const int dates = countKind(definition, FilterKind::Date);
    const int texts = countKind(definition, FilterKind::Text);
    int datesSeen = 0;
    bool storageSeen = false;
    bool keywordSeen = false;
    bool monthSeen = false;
    bool partnerSeen = false;
    QList<ReportOption> options;
    for (const ReportFilter &filter : definition.filters) {
        QString option;
        switch (filter.kind) {
        case FilterKind::Date:
            // One date is --date; with several, the first two become --from and --to and any later
            // ones get no option.
            if (dates == 1)
                option = QStringLiteral("--date");
            else if (datesSeen < 2)
                option = datesSeen == 0 ? QStringLiteral("--from") : QStringLiteral("--to");
            ++datesSeen;
            break;
        case FilterKind::Text:
            // A 串号 box is --serial; otherwise the first box that is the only text box or looks
            // like a keyword becomes --keyword.
            if (filter.caption == QStringLiteral("串号")) {
                option = QStringLiteral("--serial");
            } else if (!keywordSeen && (texts == 1 || isKeyword(filter))) {
                option = QStringLiteral("--keyword");
                keywordSeen = true;
            }
            break;
        case FilterKind::YearMonth:
            // Only the first year + month filter gets --year, which --month shares.
            if (!monthSeen)
                option = kYear;
            monthSeen = true;
            break;
        case FilterKind::Lookup:
            // Only the first storage look-up gets --storage; other look-ups and every choice are
            // --filter only.
            if (filter.lookup == ReportLookup::Storage && !storageSeen) {
                option = QStringLiteral("--storage");
                storageSeen = true;
            }
            break;
        case FilterKind::Choice:
            break;
        case FilterKind::Partner:
            if (!partnerSeen)
                option = QStringLiteral("--partner");
            partnerSeen = true;
            break;
        }
        options.append({option, filter});
    }
    return options;
}

QString describeOption(const ReportOption &option)
{
    if (option.option == kYear)
        return QStringLiteral("--year N %1 N  (%2)").arg(kMonth, option.filter.caption);
    if (option.option.isEmpty())
        return QStringLiteral("--filter %1=%2").arg(option.filter.caption, kindText(option.filter.kind));
    return QStringLiteral("%1 %2  (%3)").arg(option.option, kindText(option.filter.kind), option.filter.caption);
}

ReportFilterValues parseReportArguments(const ReportDefinition &definition, const QStringList &args,
                                        const ReportEntries &entries, const QDate &today)
{
    const QList<ReportOption> options = reportOptions(definition);
    ReportFilterValues values;
    // Every filter starts at its default, so the result names all filters whatever the arguments.
    for (const ReportOption &option : options)
        values.values.insert(option.filter.name, defaultValue(option.filter, today));

    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool generic = arg == QLatin1String("--filter");
        const ReportOption *target = nullptr;
        // --month finds the filter of --year; arg itself still tells monthPart which part to
        // replace.
        const QString wanted = arg == kMonth ? kYear : arg;
        for (const ReportOption &option : options) {
            if (!generic && !option.option.isEmpty() && option.option == wanted)
                target = &option;
        }
        if (!generic && !target)
            throw DbError(QStringLiteral("没有选项 %1，可用的选项: %2").arg(arg, optionNames(options)));
        // Every option, --filter included, takes the next argument as its value, which the loop
        // then skips.
        if (i + 1 >= args.size())
            throw DbError(QStringLiteral("%1 缺少值").arg(arg));
        QString text = args.at(++i);
        if (generic) {
            // Only the first '=' splits, so "NAME=a=b" gives filter NAME the value "a=b".
            const qsizetype equals = text.indexOf(QLatin1Char('='));
            if (equals < 0)
                throw DbError(QStringLiteral("--filter 的值应为 条件=值，可用的条件: %1").arg(filterNames(options)));
            const QString name = text.left(equals);
            // The name may be a caption or a control name; the last filter matching either is
            // used.
            for (const ReportOption &option : options) {
                if (option.filter.caption == name || option.filter.name == name)
                    target = &option;
            }
            if (!target)
                throw DbError(QStringLiteral("没有条件 \"%1\"，可用的条件: %2").arg(name, filterNames(options)));
            text = text.mid(equals + 1);
        }
        // --year and --month edit the month already held, while --filter on a year + month filter
        // takes a full YYYY-MM.
        const QVariant value = target->option == kYear && !generic
            ? QVariant(monthPart(target->filter, arg == kYear, text, values.date(target->filter.name), today))
            : parseValue(target->filter, text, entries);
        values.values.insert(target->filter.name, value);
    }
    return values;
}
