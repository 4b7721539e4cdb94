/*
 * Checks how parseReportArguments turns command-line words into ReportFilterValues for a report
 * definition, and how reportOptions gives each filter an option name from its kind. optionNames
 * reduces the option list to strings. refusal runs the parser and returns either the DbError
 * message or a marker text. expectRefusals checks each refused case against a fragment of the
 * expected message. Every parse is pinned to kToday, so defaults that depend on the current date
 * stay fixed.
 */
#include "data/DbError.h"
#include "reports/ReportArguments.h"
#include "reports/SalesReports.h"
#include <gtest/gtest.h>

namespace {

// Defaults are derived from this date, so the detail report's start is expected as 2024-03-01 and
// its end as this day.
const QDate kToday(2024, 3, 20);
// Every drop-down offers the blank entry, 一库 and 二库.
const ReportEntries kStorages = [](const ReportFilter &) {
    // The second storage carries leading spaces, yet "--storage 二库" is expected to give key 2 and
    // refusals list "一库, 二库", so names are matched and shown without the padding and without the
    // blank entry.
    return QList<LookupItem>{{QString(), QString::number(Lookups::BlankKey)}, {QStringLiteral("一库"), QStringLiteral("1")},
                             {QStringLiteral("  二库"), QStringLiteral("2")}};
};

// A filter with no option of its own is shown as "=" plus its caption, so it can't be mistaken for
// a real option name.
QStringList optionNames(const ReportDefinition &definition)
{
    QStringList names;
    for (const ReportOption &option : reportOptions(definition))
        names << (option.option.isEmpty() ? QStringLiteral("=") + option.filter.caption : option.option);
    return names;
}

// Only the caption and the filters are set; every other member keeps its default.
ReportDefinition withFilters(QList<ReportFilter> filters)
{
    ReportDefinition d;
    d.caption = QStringLiteral("测试");
    d.filters = std::move(filters);
    return d;
}

// A successful parse returns a marker that no expected fragment contains, so a wrongly accepted
// case still fails in expectRefusals.
QString refusal(const ReportDefinition &definition, const QStringList &args, const ReportEntries &entries = kStorages)
{
    try {
        parseReportArguments(definition, args, entries, kToday);
    } catch (const DbError &e) {
        return e.message();
    }
    return QStringLiteral("(accepted)");
}

struct Refusal
{
    QStringList args;
    QString expected;    // part of the message
};

void expectRefusals(const ReportDefinition &definition, const QList<Refusal> &cases, const ReportEntries &entries = kStorages)
{
    for (const Refusal &c : cases) {
        // Names the arguments of the failing case in the gtest output.
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const QString message = refusal(definition, c.args, entries);
        // Checks containment rather than equality, so a case can pin only the part of the message
        // that matters to it.
        EXPECT_TRUE(message.contains(c.expected)) << message.toStdString();
    }
}

} // namespace

// The usual filters get their own option by kind; the rest are reached through --filter only.
TEST(ReportArgumentsTest, OptionsFollowTheFilterKinds)
{
    EXPECT_EQ(optionNames(SalesReports::daily()), QStringList{"--date"});
    const QStringList detail = optionNames(SalesReports::detail());
    // The fourth entry, 商品名称, has no option of its own and is reached only through --filter; the
    // detail report has 12 entries in all.
    EXPECT_EQ(detail.mid(0, 4), (QStringList{"--storage", "--from", "--to", "=商品名称"}));
    EXPECT_EQ(detail.size(), 12);

    using F = ReportFilter;
    // Of these two text filters only Edt_KeyWord gets --keyword, and of the three date filters
    // only the first two get --from and --to.
    const ReportDefinition keyword = withFilters(
        {F::text("Edt_Provider", "供应商"), F::text("Edt_KeyWord", "关键字"), F::date("A", "开始", DateDefault::Empty),
         F::date("B", "结束", DateDefault::Empty), F::date("C", "到期", DateDefault::Empty)});
    EXPECT_EQ(optionNames(keyword), (QStringList{"=供应商", "--keyword", "--from", "--to", "=到期"}));
    // A single text filter named Edt_Code still gets --keyword.
    EXPECT_EQ(optionNames(withFilters({F::text("Edt_Code", "单号")})), QStringList{"--keyword"});
}

TEST(ReportArgumentsTest, ValuesFromOptionsAndDefaultsOfTheScreen)
{
    const ReportDefinition detail = SalesReports::detail();
    // With no arguments each filter takes the screen's default: the first of kToday's month,
    // kToday itself, and storage 0 for the blank entry.
    ReportFilterValues v = parseReportArguments(detail, {}, kStorages, kToday);
    EXPECT_EQ(v.date("Edt_StartDate"), QDate(2024, 3, 1));
    EXPECT_EQ(v.date("Edt_EndDate"), kToday);
    EXPECT_EQ(v.storageId("Cmb_Storage"), 0);

    // An empty value for --from clears the date. "客户名称=O'Brien=%" splits at the first '=' only, so
    // the value keeps its second '=' and the '%'. "Edt_BatchNo=B1" shows that a filter can also be
    // named by its field rather than its caption.
    v = parseReportArguments(detail,
                             {"--from", "", "--to", "2024-02-29", "--storage", "二库", "--filter", "客户名称=O'Brien=%",
                              "--filter", "Edt_BatchNo=B1"},
                             kStorages, kToday);
    EXPECT_FALSE(v.date("Edt_StartDate").isValid());    // an empty value leaves the date out
    EXPECT_EQ(v.date("Edt_EndDate"), QDate(2024, 2, 29));
    EXPECT_EQ(v.storageId("Cmb_Storage"), 2);
    EXPECT_EQ(v.text("Edt_CustomerName"), "O'Brien=%");
    EXPECT_EQ(v.text("Edt_BatchNo"), "B1");
    EXPECT_EQ(parseReportArguments(SalesReports::daily(), {"--date", "2024-01-31"}, kStorages, kToday)
                  .date("Edt_ReportDate"), QDate(2024, 1, 31));
}

// Each refusal names what would have been accepted.
TEST(ReportArgumentsTest, RefusesUnknownOptionsFiltersStoragesAndDates)
{
    // The cases cover an option the detail report lacks, an unknown filter, --filter without '=',
    // an unknown storage, a date that does not exist (02-30), a date without zero padding, an
    // option with no value, an unknown option after a valid one, and a bare word.
    expectRefusals(SalesReports::detail(), {
        {{"--date", "2024-03-01"}, "可用的选项: --storage, --from, --to, --filter 名称=值"},
        {{"--filter", "颜色=红"}, "没有条件 \"颜色\"，可用的条件: 出货仓库, 开始日期, 结束日期, 商品名称"},
        {{"--filter", "客户名称"}, "--filter 的值应为 条件=值，可用的条件: 出货仓库"},
        {{"--storage", "三库"}, "出货仓库 没有 \"三库\"，可选的有: 一库, 二库"},
        {{"--from", "2024-02-30"}, "开始日期 不是有效的日期: 2024-02-30 (格式 YYYY-MM-DD"},
        {{"--to", "2024-3-1"}, "结束日期 不是有效的日期: 2024-3-1"},
        {{"--from"}, "--from 缺少值"},
        {{"--storage", "一库", "--verbose"}, "没有选项 --verbose，可用的选项"},
        {{"2024-03-01"}, "没有选项 2024-03-01"},
    });
}

namespace {

// A month, a goods-type look-up, a fixed list and a customer.
ReportDefinition withDropDowns()
{
    using F = ReportFilter;
    // Combines a year-month, a look-up list, a fixed choice list and a partner, so each of these
    // kinds is covered.
    return withFilters({F::yearMonth("Cmb_Month"), F::lookupList("Cmb_Type", "商品类别", ReportLookup::GoodsType),
                        F::choice("Cmb_Kind", "类别", {{"全部", "0"}, {"退货", "1"}}),
                        F::partner("Edt_Customer", "客户", PartnerKind::Customer)});
}

// Entries depend on the filter kind. The look-up's blank entry is all spaces and 螺丝类 is padded
// with an ideographic space. A choice returns the filter's own list, and the partner list holds
// one name with an apostrophe.
const ReportEntries kDropDowns = [](const ReportFilter &filter) {
    switch (filter.kind) {
    case FilterKind::Lookup:
        return QList<LookupItem>{{"   ", QString::number(Lookups::BlankKey)}, {"五金", "3"}, {"　螺丝类", "4"}};
    case FilterKind::Choice:
        return filter.choices;
    case FilterKind::Partner:
        return QList<LookupItem>{{"O'Neil 商行", "9"}};
    default:
        return QList<LookupItem>();
    }
};

} // namespace

TEST(ReportArgumentsTest, MonthsAndDropDownsByName)
{
    const ReportDefinition d = withDropDowns();
    // The year-month filter gets --year and the partner gets --partner, while the look-up and the
    // choice are reached only through --filter.
    EXPECT_EQ(optionNames(d), (QStringList{"--year", "=商品类别", "=类别", "--partner"}));
    EXPECT_EQ(describeOption(reportOptions(d).first()), "--year N --month N  (报表年份)");

    // Defaults: the first of kToday's month, key 0 for the blank look-up and for no partner, and
    // "0", the key of the first choice.
    ReportFilterValues v = parseReportArguments(d, {}, kDropDowns, kToday);
    EXPECT_EQ(v.date("Cmb_Month"), QDate(2024, 3, 1));
    EXPECT_EQ(v.key("Cmb_Type"), 0);
    EXPECT_EQ(v.text("Cmb_Kind"), "0");
    EXPECT_EQ(v.key("Edt_Customer"), 0);

    // --month comes before --year here and still gives 2023-12-01, so the order of options does
    // not matter.
    v = parseReportArguments(d, {"--month", "12", "--year", "2023", "--filter", "商品类别=螺丝类", "--filter", "类别=退货",
                                 "--partner", "O'Neil 商行"},
                             kDropDowns, kToday);
    EXPECT_EQ(v.date("Cmb_Month"), QDate(2023, 12, 1));
    EXPECT_EQ(v.key("Cmb_Type"), 4);
    EXPECT_EQ(v.text("Cmb_Kind"), "1");
    EXPECT_EQ(v.key("Edt_Customer"), 9);
    // --month alone keeps kToday's year: 2024-02-01.
    EXPECT_EQ(parseReportArguments(d, {"--month", "2"}, kDropDowns, kToday).date("Cmb_Month"), QDate(2024, 2, 1));
    EXPECT_EQ(parseReportArguments(d, {"--filter", "报表年份=2022-07"}, kDropDowns, kToday).date("Cmb_Month"),
              QDate(2022, 7, 1));

    // The years offered run from 2006 to kToday's year, so 2005 is refused. Month 13 is refused
    // either way, and unknown entries are listed without the blank entry or the padding.
    expectRefusals(d, {
        {{"--year", "2005"}, "报表年份 没有 2005 年，可选 2006 … 2024 年"},
        {{"--month", "13"}, "报表年份 没有 13 月，可选 1 … 12 月"},
        {{"--filter", "报表年份=2022-13"}, "报表年份 不是有效的年月: 2022-13"},
        {{"--partner", "张三"}, "客户 没有 \"张三\"，可选的有: O'Neil 商行"},
        {{"--filter", "类别=换货"}, "类别 没有 \"换货\"，可选的有: 全部, 退货"},
        {{"--filter", "商品类别=工具"}, "可选的有: 五金, 螺丝类"},
        {{"--date", "2024-03-01"}, "可用的选项: --year, --month, --partner, --filter 名称=值"},
    }, kDropDowns);
}
