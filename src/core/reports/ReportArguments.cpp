#include "ReportArguments.h"
#include "data/DbError.h"

namespace {

int countKind(const ReportDefinition &definition, FilterKind kind)
{
    int count = 0;
    for (const ReportFilter &filter : definition.filters)
        count += filter.kind == kind ? 1 : 0;
    return count;
}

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
    case FilterKind::Text:
        return QStringLiteral("文字");
    case FilterKind::Storage:
        return QStringLiteral("名称");
    }
    return {};
}

QString optionNames(const QList<ReportOption> &options)
{
    QStringList names;
    for (const ReportOption &option : options) {
        if (!option.option.isEmpty())
            names << option.option;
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
        if (name.isEmpty() || item.key == QString::number(Lookups::BlankKey))
            continue;
        if (name == text.trimmed() || item.key == text.trimmed())
            return item.key;
        names << name;
    }
    throw DbError(QStringLiteral("%1 没有 \"%2\"，可选的有: %3").arg(filter.caption, text, names.join(QStringLiteral(", "))));
}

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
    case FilterKind::Text:
        return text;
    case FilterKind::Storage:
        return text.trimmed().isEmpty() ? 0 : entryKey(filter, text, entries(filter)).toInt();
    }
    return {};
}

QVariant defaultValue(const ReportFilter &filter, const QDate &today)
{
    switch (filter.kind) {
    case FilterKind::Date:
        return defaultDate(filter.dateDefault, today);
    case FilterKind::Text:
        return QString();
    case FilterKind::Storage:
        return 0;
    }
    return {};
}

} // namespace

QList<ReportOption> reportOptions(const ReportDefinition &definition)
{
    const int dates = countKind(definition, FilterKind::Date);
    const int texts = countKind(definition, FilterKind::Text);
    int datesSeen = 0;
    bool storageSeen = false;
    bool keywordSeen = false;
    QList<ReportOption> options;
    for (const ReportFilter &filter : definition.filters) {
        QString option;
        switch (filter.kind) {
        case FilterKind::Date:
            if (dates == 1)
                option = QStringLiteral("--date");
            else if (datesSeen < 2)
                option = datesSeen == 0 ? QStringLiteral("--from") : QStringLiteral("--to");
            ++datesSeen;
            break;
        case FilterKind::Text:
            if (!keywordSeen && (texts == 1 || isKeyword(filter))) {
                option = QStringLiteral("--keyword");
                keywordSeen = true;
            }
            break;
        case FilterKind::Storage:
            if (!storageSeen)
                option = QStringLiteral("--storage");
            storageSeen = true;
            break;
        }
        options.append({option, filter});
    }
    return options;
}

QString describeOption(const ReportOption &option)
{
    if (option.option.isEmpty())
        return QStringLiteral("--filter %1=%2").arg(option.filter.caption, kindText(option.filter.kind));
    return QStringLiteral("%1 %2  (%3)").arg(option.option, kindText(option.filter.kind), option.filter.caption);
}

ReportFilterValues parseReportArguments(const ReportDefinition &definition, const QStringList &args,
                                        const ReportEntries &entries, const QDate &today)
{
    const QList<ReportOption> options = reportOptions(definition);
    ReportFilterValues values;
    for (const ReportOption &option : options)
        values.values.insert(option.filter.name, defaultValue(option.filter, today));

    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool generic = arg == QLatin1String("--filter");
        const ReportOption *target = nullptr;
        for (const ReportOption &option : options) {
            if (!generic && !option.option.isEmpty() && option.option == arg)
                target = &option;
        }
        if (!generic && !target)
            throw DbError(QStringLiteral("没有选项 %1，可用的选项: %2").arg(arg, optionNames(options)));
        if (i + 1 >= args.size())
            throw DbError(QStringLiteral("%1 缺少值").arg(arg));
        QString text = args.at(++i);
        if (generic) {
            const qsizetype equals = text.indexOf(QLatin1Char('='));
            if (equals < 0)
                throw DbError(QStringLiteral("--filter 的值应为 条件=值，可用的条件: %1").arg(filterNames(options)));
            const QString name = text.left(equals);
            for (const ReportOption &option : options) {
                if (option.filter.caption == name || option.filter.name == name)
                    target = &option;
            }
            if (!target)
                throw DbError(QStringLiteral("没有条件 \"%1\"，可用的条件: %2").arg(name, filterNames(options)));
            text = text.mid(equals + 1);
        }
        values.values.insert(target->filter.name, parseValue(target->filter, text, entries));
    }
    return values;
}
