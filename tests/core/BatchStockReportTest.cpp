/*
 * Checks the batch stock statement of BatchReports against six GoodsStockDetail rows, viewed on
 * 2026-06-10. batch() writes one row and values() builds filter values with a 30-day warning
 * default. rows() runs the statement and flattens five columns of each row into one string. The
 * tests check the days left and the expiry state, each filter, the validation of the warning days
 * and how their default is read from the workstation ini file.
 */
#include "ReportRows.h"
#include "TestDatabase.h"
#include "access/Session.h"
#include "data/Ini.h"
#include "reports/BatchReports.h"
#include "reports/ReportArguments.h"
#include <QTemporaryDir>

namespace {

// Open and used-up batches of two goods in two storages, looked at on 2026-06-10 (the names
// start with a letter so that every collation lists them in the same order).
class BatchStockReportTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (!m_test)
            return;
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, IsValid) VALUES (1, 'A阿司匹林', 'A01', 1)");
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, IsValid) VALUES (2, 'B绷带', 'B01', 1)");
        db().exec("INSERT INTO StorageInfo (StorageID, StorageName) VALUES (1, '总仓')");
        db().exec("INSERT INTO StorageInfo (StorageID, StorageName) VALUES (2, '分仓')");
        batch(1, 1, "A-1", 5, "2026-01-05", "2026-06-01");
        batch(1, 1, "A-2", 3, "2026-01-06", "2026-06-10");
        batch(1, 1, "A-3", 2, "2026-01-07", "2026-07-10");
        batch(1, 2, "B'1", 4, "2026-01-08", "2026-07-11");
        batch(2, 1, "used", 0, "2026-01-09", "2026-06-01");
        batch(2, 1, "", -2, "2026-01-10", nullptr);
    }
    // Amount is the remainder plus one, with a floor of 1: left 5 gives 6, and left -2 gives 1. A
    // null expiry is written as a null string value.
    void batch(int goods, int storage, const char *number, double left, const char *added, const char *expiry)
    {
        db().exec("INSERT INTO GoodsStockDetail (GoodsID, StorageID, BatchNo, Amount, RetainAmount, Price, AddDate, "
                  "PeriodOfValidity) VALUES (?, ?, ?, ?, ?, 2.5, ?, ?)",
                  {goods, storage, QString::fromUtf8(number), qMax(left, 0.0) + 1, left, day(added),
                   expiry ? day(expiry) : QVariant(QMetaType::fromType<QString>())});
    }
    static QVariant day(const char *text) { return Database::dateParam(QDate::fromString(QString::fromLatin1(text), Qt::ISODate)); }

    // An empty Session and a fixed today of 2026-06-10 keep the days left stable; each row becomes
    // the five listed columns joined by spaces.
    QStringList rows(const ReportFilterValues &v)
    {
        return reportRows(db(), BatchReports::stockStatement(v, db(), Session{}, QDate(2026, 6, 10)),
                          {"BatchNo", "StorageName", "RetainAmount", "DaysLeft", "ExpiryState"});
    }
    static ReportFilterValues values(std::initializer_list<std::pair<const char *, QVariant>> given)
    {
        ReportFilterValues v;
        // Set before the given pairs, so a given Edt_WarnDays, even an empty one, replaces it.
        v.values[QStringLiteral("Edt_WarnDays")] = QStringLiteral("30");
        for (const auto &[name, value] : given)
            v.values[QString::fromLatin1(name)] = value;
        return v;
    }
};

} // namespace

// Expired before today, due within the warning days (today and the 30th day included), later, or
// without an expiry date; used-up batches are left out, a shortfall is listed.
TEST_F(BatchStockReportTest, ListsOpenBatchesWithTheirDaysAndState)
{
    // A-1 expired on 06-01, 9 days ago (state 2). A-2 ends today (0 days, state 1). A-3 on day 30
    // is still due (state 1), while B'1 on day 31 is not (state 0). The used batch is gone, and
    // the unnumbered shortfall of -2 shows "-" for its missing expiry.
    EXPECT_EQ(rows(values({})), QStringList({"A-1 总仓 5 -9 2", "A-2 总仓 3 0 1", "A-3 总仓 2 30 1", "B'1 分仓 4 31 0",
                                             " 总仓 -2 - 0"}));
}

TEST_F(BatchStockReportTest, FiltersNarrowTheList)
{
    struct Case
    {
        std::initializer_list<std::pair<const char *, QVariant>> given;
        QStringList batches;
    };
    // With a warning span of 0, only the batch ending today counts as due, and an empty span
    // behaves the same way. The keyword matches a batch number that contains a quote and also a
    // goods name; the goods name finds the unnumbered batch of goods 2.
    const Case cases[] = {
        {{{"Cmb_Expiry", QStringLiteral("expired")}}, {"A-1"}},
        {{{"Cmb_Expiry", QStringLiteral("soon")}}, {"A-2", "A-3"}},
        {{{"Cmb_Expiry", QStringLiteral("soon")}, {"Edt_WarnDays", QStringLiteral("0")}}, {"A-2"}},
        {{{"Cmb_Expiry", QStringLiteral("soon")}, {"Edt_WarnDays", QString()}}, {"A-2"}},
        {{{"Edt_Keyword", QStringLiteral("B'1")}}, {"B'1"}},
        {{{"Edt_Keyword", QStringLiteral("绷带")}}, {""}},
        {{{"Cmb_Storage", 2}}, {"B'1"}},
    };
    for (const Case &c : cases) {
        QStringList batches;
        // The batch number is the first space-separated field; the unnumbered batch yields an
        // empty string because its row starts with a space.
        for (const QString &row : rows(values(c.given)))
            batches << row.section(QLatin1Char(' '), 0, 0);
        EXPECT_EQ(batches, c.batches) << batches.join(QLatin1Char(',')).toStdString();
    }
}

TEST_F(BatchStockReportTest, WarningDaysComeFromTheWorkstationAndMustBeAWholeNumber)
{
    // Refused: text, a negative number, 3651 days and a fraction.
    for (const char *bad : {"abc", "-1", "3651", "1.5"})
        EXPECT_THROW(BatchReports::warnDays(values({{"Edt_WarnDays", QString::fromLatin1(bad)}})), RuleError) << bad;

    QTemporaryDir dir;
    const Ini ini(dir.filePath(QStringLiteral("Tessary.ini")));
    // Each call builds the arguments afresh from the ini file, so the second call sees the value
    // written in between. The lookup callback offers no items, since only the warning days are
    // read.
    const auto defaults = [&] {
        return parseReportArguments(BatchReports::stock().withSettings(ini), {}, [](const ReportFilter &) {
            return QList<LookupItem>{};
        }, QDate(2026, 6, 10));
    };
    // With no ExpiryWarnDays entry in the file the default is 30; the System/ExpiryWarnDays value
    // of 7 written next replaces it.
    EXPECT_EQ(defaults().text(QStringLiteral("Edt_WarnDays")), QStringLiteral("30"));
    ini.WriteIni(QStringLiteral("System"), QStringLiteral("ExpiryWarnDays"), QStringLiteral("7"));
    EXPECT_EQ(defaults().text(QStringLiteral("Edt_WarnDays")), QStringLiteral("7"));
}
