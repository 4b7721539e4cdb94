#include "TestDatabase.h"
#include "access/Session.h"
#include "reports/ReportRegistry.h"
#include <QSqlRecord>

namespace {

QStringList resultFields(Database &db, const BoundSql &sql)
{
    QSqlQuery q = db.exec(sql.sql, sql.params);
    QStringList fields;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i).toLower();
    fields.sort();
    return fields;
}

QStringList declared(const QList<ReportGridColumn> &columns)
{
    QStringList fields;
    for (const ReportGridColumn &c : columns)
        fields << c.field.toLower();
    fields.sort();
    return fields;
}

ReportFilterValues someValues()
{
    ReportFilterValues v;
    v.values["Edt_StartDate"] = QDate(2026, 3, 1);
    v.values["Edt_EndDate"] = QDate(2026, 3, 31);
    v.values["Edt_ReportDate"] = QDate(2026, 3, 5);
    v.values["Cmb_Month"] = QDate(2026, 3, 1);
    v.values["Edt_CustomerName"] = QString("x");
    v.values["Edt_DeptName"] = QString("x");
    v.values["Cmb_Dept"] = 1;
    v.values["Cmb_GoodsType"] = 1;
    return v;
}

} // namespace

// Every report's statement gives exactly the columns it declares (a field left undeclared would
// show in the grid under its technical name; a declared one missing would stay empty).
class ReportColumnsTest : public DbTest
{
};

TEST_F(ReportColumnsTest, StatementsGiveTheDeclaredColumns)
{
    // Every report of the menu and every report its drill-downs open.
    QList<ReportDefinition> reports;
    for (const ReportEntry &entry : ReportRegistry::entries()) {
        reports << entry.define();
        for (const ReportDrill &drill : reports.last().drills)
            reports << drill.target();
    }
    Session clerk;
    clerk.UserID = 2;
    clerk.UserType = 1;
    for (const ReportDefinition &d : reports) {
        SCOPED_TRACE(d.caption.toStdString());
        EXPECT_EQ(resultFields(db(), d.statement(someValues(), db(), clerk)), declared(d.columns));
        if (d.detailGrid) {
            EXPECT_EQ(resultFields(db(), d.detailGrid->statement(1, someValues(), db(), clerk)), declared(d.detailGrid->columns));
        }
    }
}
