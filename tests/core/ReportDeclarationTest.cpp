/*
 * Checks report declarations against a test database: the pick lists from ReportLookups,
 * missingInput for required filters, the helpers of ReportFilterValues, the export list, values
 * carried by a drill-down, and the two-row column header built by TabularLayout. The fixture's
 * admin session sets only the user id. list flattens items to "text=key", so a whole list is
 * compared in one step.
 */
#include "TestDatabase.h"
#include "access/Session.h"
#include "reports/ReportDefinition.h"

// The pick lists of report filters and the helpers a report declaration uses.
class ReportDeclarationTest : public DbTest
{
protected:
    // The storage check expects this session to see every storage, while the clerk sees fewer.
    static Session admin()
    {
        Session s;
        s.UserID = 1;
        return s;
    }
    QStringList list(ReportLookup lookup, Session session = admin())
    {
        QStringList out;
        for (const LookupItem &item : ReportLookups::items(db(), session, lookup))
            out << item.text + "=" + item.key;
        return out;
    }
};

TEST_F(ReportDeclarationTest, LookupsListTreesIndentedKindsAndAllowedStorages)
{
    // Empties the tables first, so each list holds exactly the rows inserted below.
    db().exec("DELETE FROM DeptInfo");
    db().exec("DELETE FROM GoodsType");
    db().exec("DELETE FROM CustomerInfo");
    // Department 2 has parent 3, so the list is in tree order rather than id order, with one
    // ideographic space of indent per level: 总部, 生产部, then 车间.
    db().exec("INSERT INTO DeptInfo (DeptID, DeptName, ParentDeptID) VALUES (1, '总部', 0), (2, '车间', 3), (3, '生产部', 1)");
    // GoodsType 4 points to a parent that does not exist.
    db().exec("INSERT INTO GoodsType (GoodsTypeID, GoodsTypeName, ParentGoodsTypeID) VALUES (1, '五金', 0), (2, '螺丝', 1), "
              "(3, '电器', 0), (4, '孤儿', 99)");
    // CustomerKind 2 rows are expected in the customer list and kind 1 in the supplier list. The
    // doubled quote is the SQL escape for the apostrophe.
    db().exec("INSERT INTO CustomerInfo (CustomerID, CustomerKind, CustomerName) VALUES (1, 2, '张三''s'), (2, 1, '供货商'), "
              "(3, 2, '李四')");
    // Only 一库 is expected in the clerk's list below; the admin sees both storages.
    db().exec("INSERT INTO StorageInfo (StorageID, StorageName, LicenseToID) VALUES (1, '一库', '0'), (2, '二库', '99')");
    // Every list is expected to start with this blank entry: three spaces and key -99.
    const QString blank = "   =-99";
    EXPECT_EQ(list(ReportLookup::Department), (QStringList{blank, "总部=1", "　生产部=3", "　　车间=2"}));
    // A type whose parent is missing is still listed, at the top.
    EXPECT_EQ(list(ReportLookup::GoodsType), (QStringList{blank, "五金=1", "　螺丝=2", "电器=3", "孤儿=4"}));
    EXPECT_EQ(list(ReportLookup::Customer), (QStringList{blank, "张三's=1", "李四=3"}));
    EXPECT_EQ(list(ReportLookup::Supplier), (QStringList{blank, "供货商=2"}));
    EXPECT_EQ(list(ReportLookup::StockInKind).mid(0, 3), (QStringList{blank, "采购收货入库=1", "销售退货入库=2"}));
    EXPECT_EQ(list(ReportLookup::StockOutKind).value(2), "销售提货出库=2");
    Session clerk;
    clerk.UserID = 5;
    clerk.UserType = 1;
    EXPECT_EQ(list(ReportLookup::Storage, clerk), (QStringList{blank, "一库=1"}));
    EXPECT_EQ(list(ReportLookup::Storage), (QStringList{blank, "一库=1", "二库=2"}));
    // An unknown partner id gives an empty name rather than an error.
    EXPECT_EQ(ReportLookups::partnerName(db(), 1), "张三's");
    EXPECT_EQ(ReportLookups::partnerName(db(), 9), "");
}

TEST_F(ReportDeclarationTest, RequiredFiltersOfEveryKindRefuseTheirEmptyValue)
{
    // Each case pairs a kind's empty value with a filled one. Text and choice treat a value of
    // spaces as empty, a partner treats 0 as empty, and a look-up treats BlankKey as empty.
    const struct
    {
        ReportFilter filter;
        QVariant empty, filled;
    } cases[] = {
        {ReportFilter::reportDate("D"), QDate(), QDate(2026, 3, 1)},
        {ReportFilter::yearMonth("D"), QDate(), QDate(2026, 3, 1)},
        {ReportFilter::lookupList("D", "部门", ReportLookup::Department), Lookups::BlankKey, 3},
        {ReportFilter::partner("D", "客户", PartnerKind::Customer), 0, 3},
        {ReportFilter::choice("D", "方式", {{"全部", ""}, {"一", "1"}}), QString(" "), QString("1")},
        {ReportFilter::text("D", "名称"), QString(" "), QString("x")},
    };
    // Taken by value, so setting requiredMessage changes a copy and not the const array.
    for (auto c : cases) {
        c.filter.requiredMessage = "请选择!";
        ReportDefinition d;
        d.filters = {c.filter};
        ReportFilterValues v;
        v.values["D"] = c.empty;
        EXPECT_EQ(d.missingInput(v), "请选择!") << int(c.filter.kind);
        v.values["D"] = c.filled;
        EXPECT_EQ(d.missingInput(v), "") << int(c.filter.kind);
    }
    EXPECT_EQ(ReportFilter::reportDate("D").requiredMessage, "请选择报表日期!");
    // The years start at 2006 and end at the given year: 2006, 2007, 2008.
    EXPECT_EQ(ReportLookups::reportYears(2008), (QList<int>{2006, 2007, 2008}));
    ReportFilterValues v;
    v.values["M"] = QDate(2028, 2, 1);
    // 2028 is a leap year, so the month end is February 29.
    EXPECT_EQ(v.monthEnd("M"), QDate(2028, 2, 29));
    EXPECT_EQ(v.monthText("M"), "2028年02月");
    v.values["K"] = Lookups::BlankKey;
    // key reports the blank entry as 0.
    EXPECT_EQ(v.key("K"), 0);
}

TEST_F(ReportDeclarationTest, ExportListDrillValuesAndPrintedBands)
{
    ReportDefinition d;
    d.columns = {{"GoodsName", "商品名称"}, {"GoodsID", "GoodsID", true}, {"Amount", "数量"}};
    // With no exportColumns the list falls back to the columns: three entries, the first with
    // field RecId and the last with caption 数量.
    const QList<ExportColumn> fallback = d.exportList();
    ASSERT_EQ(fallback.size(), 3);
    EXPECT_EQ(fallback[0].field, "RecId");
    EXPECT_EQ(fallback[2].caption, "数量");
    // Once exportColumns is set, only those columns are exported.
    d.exportColumns = {{"Amount", "销售数量"}};
    EXPECT_EQ(d.exportList().size(), 1);

    // The drill copies the row's CustomerName into Edt_Customer and carries Edt_StartDate over
    // from the searched values. Edt_Other and the row's Amount are left out.
    const ReportDrill drill = ReportDrill::fromRow("TB_Detail", "明细(&D)", [] { return ReportDefinition(); },
                                                   {{"Edt_Customer", "CustomerName"}}, {"Edt_StartDate"});
    ReportFilterValues searched;
    searched.values["Edt_StartDate"] = QDate(2026, 3, 1);
    searched.values["Edt_Other"] = 5;
    const ReportFilterValues fixed = drill.values({{"CustomerName", "张三"}, {"Amount", 3}}, searched);
    EXPECT_EQ(fixed.values, (QHash<QString, QVariant>{{"Edt_Customer", "张三"}, {"Edt_StartDate", QDate(2026, 3, 1)}}));

    // The band's caption spans its two printed columns above their captions; the others fill both rows.
    const ReportLayout layout = TabularLayout("表", {{"Name", "名称", 40}, {"InAmount", "数量", 20}, {"InMoney", "金额", 20}},
                                              QPageLayout::Portrait, {{"入库", {"InAmount", "InMoney"}}});
    // Index 1 is expected to be the column header.
    const ReportBand &header = layout.bands.at(1);
    ASSERT_EQ(header.kind, BandKind::ColumnHeader);
    QStringList items;
    for (const ReportItem &item : header.items)
        items << QString("%1 %2 %3 %4").arg(item.text).arg(item.rect.y()).arg(item.rect.height()).arg(qRound(item.rect.width()));
    const double w = layout.contentSize().width();
    EXPECT_EQ(items, (QStringList{QString("名称 0 14 %1").arg(qRound(w / 2)), QString("入库 0 7 %1").arg(qRound(w / 2)),
                                  QString("数量 7 7 %1").arg(qRound(w / 4)), QString("金额 7 7 %1").arg(qRound(w / 4))}));
}
