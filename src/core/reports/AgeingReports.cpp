/*
 * Builds the receivable or payable ageing report for one side of the accounts. The filter panel
 * asks for a cut-off day, and the statement closure turns that day into bound date parameters for
 * a grouped query over that side's record table. The side's AccountTables supplies the table,
 * column and caption names spliced into the SQL text and the column lists. The grid, export and
 * print column lists all name fields that the SELECT returns.
 */
#include "AgeingReports.h"
#include "data/Database.h"

namespace AgeingReports {

namespace {

const QString kDate = QStringLiteral("Edt_Date");

} // namespace

ReportDefinition ageing(AccountSide side)
{
    // Used here only for captions; the statement looks the tables up again from side, which is all
    // its closure captures.
    const AccountTables &t = AccountTables::of(side);
    ReportDefinition d;
    d.formName = side == AccountSide::Receivable ? QStringLiteral("TFm_ReceivableAgeing") : QStringLiteral("TFm_PayableAgeing");
    d.caption = t.ageingName;
    d.runCaption = QStringLiteral("检索(&F)");
    d.hasDesign = false;
    d.filters = {ReportFilter::date(kDate, QStringLiteral("截止日期"), DateDefault::Today, QStringLiteral("请选择截止日期!"))};
    d.statement = [side](const ReportFilterValues &v, Database &, const Session &) {
        const AccountTables &t = AccountTables::of(side);
        const QDate day = v.date(kDate);
        // at(n) is the bound date n days before the cut-off; at(-1) is the day after it, so a test
        // "< at(-1)" takes in the whole cut-off day.
        const auto at = [&day](int daysBefore) { return Database::dateParam(day.addDays(-daysBefore)); };
        // The six parameters follow the placeholders in text order. For example, a record that
        // arose 45 days before the cut-off has HappenDate at day − 45: it fails ">= day − 30" but
        // meets ">= day − 60 AND < day − 30", so its balance lands in Age60Money. One of 91 days,
        // or one with no date, lands in AgeOverMoney.
        BoundSql sql;
        // A bucket holds the whole days of its ages: an age of 30 days is 发生日期 on day − 30.
        sql.append(QStringLiteral("SELECT P.PartnerID, B.CustomerName AS PartnerName, "
                                  "SUM(CASE WHEN P.HappenDate >= ? THEN P.OpenMoney END) AS Age30Money, "
                                  "SUM(CASE WHEN P.HappenDate >= ? AND P.HappenDate < ? THEN P.OpenMoney END) AS Age60Money, "
                                  "SUM(CASE WHEN P.HappenDate >= ? AND P.HappenDate < ? THEN P.OpenMoney END) AS Age90Money, "
                                  "SUM(CASE WHEN P.HappenDate < ? OR P.HappenDate IS NULL THEN P.OpenMoney END) AS AgeOverMoney, "
                                  "SUM(P.OpenMoney) AS TotalMoney "),
                   {at(30), at(60), at(30), at(90), at(60), at(90)});
        // The inner query yields one row per record with its open money: due, minus settled, minus
        // every registration entry of that record dated through the cut-off day or undated.
        // Records arising after the cut-off are left out. Balances within 0.00005 of zero are
        // dropped, while negative ones stay. %6 appears twice, so one key name serves both sides
        // of the correlation.
        sql.append(QStringLiteral("FROM (SELECT A.%1 AS PartnerID, A.HappenDate, COALESCE(A.%2, 0) - COALESCE(A.%3, 0) - "
                                  "COALESCE((SELECT SUM(R.%4) FROM %5 R WHERE R.%6 = A.%6 AND (R.RegDate < ? OR R.RegDate IS NULL)), 0) "
                                  "AS OpenMoney FROM %7 A WHERE A.HappenDate < ? OR A.HappenDate IS NULL) P "
                                  "LEFT JOIN CustomerInfo B ON B.CustomerID = P.PartnerID "
                                  "WHERE P.OpenMoney > 0.00005 OR P.OpenMoney < -0.00005 "
                                  "GROUP BY P.PartnerID, B.CustomerName ORDER BY B.CustomerName, P.PartnerID")
                       .arg(t.partner, t.shouldColumn, t.realColumn, t.regMoney, t.regTable, t.key, t.table),
                   {at(-1), at(-1)});
        return sql;
    };
    const auto money = std::optional<FieldFormat>(FieldFormat::Money);
    d.columns = {{"PartnerID", "PartnerID", true},   {"PartnerName", t.partnerCaption}, {"Age30Money", "0-30天", false, money},
                 {"Age60Money", "31-60天", false, money}, {"Age90Money", "61-90天", false, money},
                 {"AgeOverMoney", "90天以上", false, money}, {"TotalMoney", "未结余额", false, money}};
    // The footer adds up all five money columns and puts its caption in the partner name column.
    d.footerSums = {"Age30Money", "Age60Money", "Age90Money", "AgeOverMoney", "TotalMoney"};
    d.footerCaptionField = QStringLiteral("PartnerName");
    d.exportColumns = {{"RecId", "序号"},
                       {"PartnerName", t.partnerCaption},
                       {"Age30Money", "0-30天", FieldFormat::Money},
                       {"Age60Money", "31-60天", FieldFormat::Money},
                       {"Age90Money", "61-90天", FieldFormat::Money},
                       {"AgeOverMoney", "90天以上", FieldFormat::Money},
                       {"TotalMoney", "未结余额", FieldFormat::Money}};
    d.exportFileName = t.ageingName;
    d.printColumns = {{"RecID", "序号", 12},           {"PartnerName", t.partnerCaption, 50}, {"Age30Money", "0-30天", 28, true},
                      {"Age60Money", "31-60天", 28, true}, {"Age90Money", "61-90天", 28, true},
                      {"AgeOverMoney", "90天以上", 28, true}, {"TotalMoney", "未结余额", 30, true}};
    // The subtitle reads the same cut-off day that the statement used.
    d.subtitle = [](const ReportFilterValues &v) {
        return QStringLiteral("截止日期：") + v.date(kDate).toString(QStringLiteral("yyyy-MM-dd"));
    };
    return d;
}

} // namespace AgeingReports
