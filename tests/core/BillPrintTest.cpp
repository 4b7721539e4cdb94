/*
 * Exercises BillPrint against a small seeded database. SetUp writes one bill with id 1 for each
 * kind (stock-in, shipment, transfer, stock check), along with their goods, storages, a department
 * and a user, and it sets the session's company short name. Each test calls prepare() for a kind
 * and a bill id. It then inspects the returned BillPrintJob: its params, its layout's labels and
 * summary items, and its rows read column by column. A layout stored through ReportLayoutStore
 * changes which layout prepare() picks and how many rows it pads to, so storeLayout must run
 * before the prepare() it is meant to affect.
 */
#include "TestDatabase.h"
#include "access/Session.h"
#include "data/DbError.h"
#include "data/SysParams.h"
#include "reports/BillPrint.h"

class BillPrintTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base fixture reports the test as skipped, no rows are seeded.
        if (IsSkipped())
            return;
        // Ids run B, A, C while both names and codes run A, B, C, so entry order and sorted order
        // can be told apart.
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, IsValid) VALUES (1, 'B螺丝', 'G2', 1), "
                  "(2, 'A螺母', 'G1', 1), (3, 'C垫片', 'G3', 1)");
        db().exec("INSERT INTO DeptInfo (DeptID, DeptName) VALUES (7, '装配车间')");
        // StockTypeID 4 makes ProviderID 7 the department seeded next. ShouldPay 1000 is the
        // amount behind the bigmoney param.
        db().exec("INSERT INTO StockBill (StockBillID, StockBillCode, StockTypeID, ProviderID, ShouldPay) "
                  "VALUES (1, 'RK-1', 4, 7, 1000)");
        // Line totals are 2×5 = 10, 3×0 and 4×1 = 4. The zero-priced second line is the one the
        // built-in layout leaves empty.
        db().exec("INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) "
                  "VALUES (1, 1, 1, 2, 5), (1, 2, 1, 3, 0), (1, 3, 1, 4, 1)");
        db().exec("INSERT INTO ShipmentBill (ShipmentBillID, ShipmentBillCode, ShipmentTypeID, ShouldReceive) "
                  "VALUES (1, 'CK-1', 2, 12)");
        // IsPrint values are 1, 0 and NULL. Only the 0 line is left off the stock-out print; NULL
        // still prints.
        db().exec("INSERT INTO ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount, UnitPrice, DeliverPrice, IsPrint) "
                  "VALUES (1, 1, 1, 2, 6, 0, 1), (1, 2, 1, 9, 9, 0, 0), (1, 3, 1, 1, 0, 3, NULL)");
        db().exec("INSERT INTO StorageInfo (StorageID, StorageName) VALUES (11, '总仓'), (12, '分仓')");
        db().exec("INSERT INTO UserInfo (UserID, UserName, LoginName) VALUES (5, '李四', 'lisi')");
        db().exec("INSERT INTO GoodsMove (MoveID, MoveCode, PaperCode, SourceStorageID, DestStorageID, UserID, Manager, Remark) "
                  "VALUES (1, 'DB-1', 'P-9', 11, 12, 5, '张三', '月底补货')");
        // Entered as goods 3, then goods 1. TotalPrice is MoveAmount × Price, 4 × 2.5 = 10, not
        // Amount 10 × 2.5.
        db().exec("INSERT INTO GoodsMoveDetail (MoveID, GoodsID, StorageID, Amount, MoveAmount, Price, Remark) "
                  "VALUES (1, 3, 11, 10, 4, 2.5, '急'), (1, 1, 11, 6, 6, 0, NULL)");
        db().exec("INSERT INTO StockCheck (CheckID, CheckCode, Title, StorageID, UserID, Manager) "
                  "VALUES (1, 'PD-1', '年末盘点', 11, 5, '王五')");
        // Balance is (CheckAmount − Amount) × Price: (3 − 5) × 2 = −4 and (4 − 1) × 0.5 = 1.5.
        db().exec("INSERT INTO StockCheckDetail (CheckID, GoodsID, StorageID, Amount, CheckAmount, Price) "
                  "VALUES (1, 2, 11, 5, 3, 2), (1, 1, 11, 1, 4, 0.5)");
        m_session.CompanyShortName = "东方";
    }
    // Builds a fresh BillPrint on each call with default DecimalSettings. hideNames shows up as
    // "goodsname" in the job's hiddenFields.
    BillPrint print(bool hideNames = false) { return BillPrint(db(), m_session, DecimalSettings{}, hideNames); }
    // Looks the field up case-insensitively, keeping the last match, and returns that column from
    // every row. Nulls become "-", so empty cells and padding rows compare as text.
    static QStringList column(const BillPrintJob &job, const QString &field)
    {
        int at = -1;    // PostgreSQL names result columns in lower case
        for (int i = 0; i < job.fields.size(); ++i)
            if (job.fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
                at = i;
        QStringList out;
        for (const QVariantList &row : job.rows)
            out << (row.at(at).isNull() ? QString("-") : row.at(at).toString());
        return out;
    }
    // Returns the text of the first item with this name in any band, or an empty string when no
    // item has it.
    static QString labelText(const ReportLayout &layout, const QString &name)
    {
        for (const ReportBand &band : layout.bands)
            for (const ReportItem &item : band.items)
                if (item.name == name)
                    return item.text;
        return {};
    }
    // True only when a Summary band holds a Sum aggregate over exactly this field.
    static bool sums(const ReportLayout &layout, const QString &field)
    {
        for (const ReportBand &band : layout.bands)
            for (const ReportItem &item : band.items)
                if (band.kind == BandKind::Summary && item.aggregate == Aggregate::Sum && item.field == field)
                    return true;
        return false;
    }
    // Copies a built-in layout under the pair: the transfer one when the pair's typeId is 4,
    // otherwise the stock-in one. The copy is titled with the name, padded to printRowCount, and
    // made the pair's default unless isDefault is false. Returns the new report id.
    int storeLayout(ReportPair pair, int printRowCount, const QString &name = "仓库联", bool isDefault = true)
    {
        ReportLayoutStore store(db());
        ReportLayout layout = pair.typeId == 4 ? BillPrint::builtinTransfer() : BillPrint::builtinStockIn();
        layout.title = name;
        const int id = store.add(pair, layout);
        store.saveDetails(id, name, QString(), printRowCount);
        if (isDefault)
            store.setDefault(id);
        return id;
    }
    Session m_session;
};

TEST_F(BillPrintTest, StockInBuiltinHeaderLinesAndOrder)
{
    // No layout is stored yet, so the built-in stock-in layout prints.
    BillPrintJob job = print().prepare(BillPrintKind::StockIn, 1);
    EXPECT_EQ(job.billCode, "RK-1");
    EXPECT_EQ(job.options.params.value("corpname").toString(), "东方");
    EXPECT_EQ(job.options.params.value("cname").toString(), "装配车间");   // kind 4: the department
    EXPECT_EQ(job.options.params.value("bigmoney").toString(), "壹仟零佰零拾零圆零角零分");
    EXPECT_EQ(labelText(job.layout, "ppLblCounterpart"), "领用部门:");
    EXPECT_EQ(column(job, "GoodsName"), (QStringList{"B螺丝", "A螺母", "C垫片"}));
    EXPECT_EQ(column(job, "TotalPrice"), (QStringList{"10", "-", "4"}));   // empty when a factor is 0
    EXPECT_EQ(column(job, "RecordID"), (QStringList{"1", "2", "3"}));
    // Without hideNames no column is hidden.
    EXPECT_TRUE(job.options.hiddenFields.isEmpty());

    SysParams(db()).GetSysParam("StockReportSortIndex");   // creates the row the setting updates
    // Index 1 reorders the lines to A, B, C from entry order B, A, C.
    SysParams(db()).SetSysParam("StockReportSortIndex", "1");
    job = print(true).prepare(BillPrintKind::StockIn, 1);
    EXPECT_EQ(column(job, "GoodsName"), (QStringList{"A螺母", "B螺丝", "C垫片"}));
    EXPECT_TRUE(job.options.hiddenFields.contains("goodsname"));
}

TEST_F(BillPrintTest, StockOutSkipsUnprintedLinesAndDeliveryNoteTitle)
{
    // The IsPrint 0 line (A螺母) is gone. 2×6 gives 12, C垫片 priced 0 shows "-", and its delivery
    // price 3 × 1 gives DeliverTotalPrice 3.
    BillPrintJob job = print().prepare(BillPrintKind::StockOut, 1);
    EXPECT_EQ(column(job, "GoodsName"), (QStringList{"B螺丝", "C垫片"}));
    EXPECT_EQ(column(job, "TotalPrice"), (QStringList{"12", "-"}));
    EXPECT_EQ(column(job, "DeliverTotalPrice"), (QStringList{"-", "3"}));
    EXPECT_EQ(labelText(job.layout, "ppLblCounterpart"), "客户名称:");
    // The same shipment bill printed as a delivery note keeps its lines but gets its own title
    // label.
    job = print().prepare(BillPrintKind::Delivery, 1);
    EXPECT_EQ(labelText(job.layout, "ppLblTitle"), "送货单");
}

// A new layout starts from the built-in one as a bill of its pair prints it, not from "出库单".
TEST_F(BillPrintTest, NewLayoutStartsWithThePairsTitleAndCounterpart)
{
    // Each case gives the kind and report pair to build for, and the title and counterpart label
    // the built-in layout must carry for it.
    const struct {
        BillPrintKind kind;
        ReportPair pair;
        const char *title;
        const char *counterpart;
    } cases[] = {
        {BillPrintKind::StockIn, {1, 5}, "借货入库", "对方单位:"},
        {BillPrintKind::StockIn, {1, 1}, "采购收货入库", "供货商:"},
        {BillPrintKind::StockOut, {2, 2}, "销售提货出库", "客户名称:"},
        {BillPrintKind::Delivery, {2, 6}, "送货单", "客户名称:"},
    };
    for (const auto &c : cases) {
        const ReportLayout layout = print().builtinFor(c.kind, c.pair);
        EXPECT_EQ(labelText(layout, "ppLblTitle"), QString::fromUtf8(c.title)) << c.title;
        EXPECT_EQ(labelText(layout, "ppLblCounterpart"), QString::fromUtf8(c.counterpart)) << c.title;
    }
    EXPECT_EQ(labelText(print().builtinFor(BillPrintKind::Transfer, kTransferLayoutPair), "ppLblTitle"), "调拨单");
}

TEST_F(BillPrintTest, StoredLayoutPadsToItsRowCount)
{
    // Default for pair {1, 4}, which prepare() uses for stock-in bill 1, whose StockTypeID is 4.
    const int id = storeLayout({1, 4}, 10);
    BillPrintJob job = print().prepare(BillPrintKind::StockIn, 1);
    // Three bill lines plus seven blank rows reach the count of 10. RecordID keeps numbering
    // through the padding.
    ASSERT_EQ(job.rows.size(), 10);
    EXPECT_EQ(column(job, "RecordID").last(), "10");
    // In a stored layout 3×0 prints "0", unlike the built-in layout's empty cell. The fourth row
    // is padding and so null.
    EXPECT_EQ(column(job, "TotalPrice").mid(0, 4), (QStringList{"10", "0", "4", "-"}));   // always the product
    EXPECT_EQ(print().findLayout(BillPrintKind::StockIn, 1, "仓库联"), id);
    // The counterpart label left empty in the layout gets the kind's text; one the user wrote stays.
    EXPECT_EQ(labelText(job.layout, "ppLblCounterpart"), "领用部门:");
    // Writes a label text of the user's own into the stored layout and saves it back.
    ReportLayout written = ReportLayoutStore(db()).load(id);
    for (ReportBand &band : written.bands)
        for (ReportItem &item : band.items)
            if (item.name == kCounterpartLabel)
                item.text = "车间:";
    ReportLayoutStore(db()).saveContent(id, written);
    EXPECT_EQ(labelText(print().prepare(BillPrintKind::StockIn, 1).layout, "ppLblCounterpart"), "车间:");

    // A bill longer than the count keeps all its lines and gets no blank rows.
    ReportLayoutStore(db()).saveDetails(id, "仓库联", QString(), 2);
    // The count of 2 is below the bill's 3 lines, so the rows stay at 3.
    EXPECT_EQ(print().prepare(BillPrintKind::StockIn, 1).rows.size(), 3);
    // A count written past the designer's limit (another program, an old database) pads no further.
    db().exec("UPDATE ReportList SET PrintRowCount = ? WHERE ReportID = ?", {QVariant(kMaxPrintRowCount + 1), id});
    EXPECT_EQ(print().prepare(BillPrintKind::StockIn, 1).rows.size(), kMaxPrintRowCount);
    // A layout of another pair is refused.
    EXPECT_THROW(print().prepare(BillPrintKind::StockOut, 1, id), RuleError);
    // Bill 99 does not exist, so prepare() refuses it.
    EXPECT_THROW(print().prepare(BillPrintKind::StockIn, 99), RuleError);

    // Stored content that cannot be parsed raises ReportLayoutError instead of falling back to the
    // built-in layout.
    db().exec("UPDATE ReportList SET ReportContent = ? WHERE ReportID = ?", {QByteArray("{broken"), id});
    EXPECT_THROW(print().prepare(BillPrintKind::StockIn, 1), ReportLayoutError);
}

TEST_F(BillPrintTest, TransferBuiltinHeaderLinesAndSums)
{
    BillPrintJob job = print().prepare(BillPrintKind::Transfer, 1);
    EXPECT_EQ(job.billCode, "DB-1");
    const QHash<QString, QVariant> &p = job.options.params;
    EXPECT_EQ(p.value("corpname").toString(), "东方");
    EXPECT_EQ(p.value("sourcestoragename").toString(), "总仓");
    EXPECT_EQ(p.value("deststoragename").toString(), "分仓");
    EXPECT_EQ(p.value("username").toString(), "李四");
    EXPECT_EQ(p.value("billremark").toString(), "月底补货");
    EXPECT_EQ(labelText(job.layout, "ppLblTitle"), "调拨单");
    // The printed title is the layout's title, a space and the bill code.
    EXPECT_EQ(job.layout.title, "调拨单 DB-1");
    EXPECT_TRUE(sums(job.layout, "Amount") && sums(job.layout, "MoveAmount"));
    EXPECT_EQ(column(job, "GoodsName"), (QStringList{"C垫片", "B螺丝"}));    // entry order
    EXPECT_EQ(column(job, "MoveAmount"), (QStringList{"4", "6"}));
    EXPECT_EQ(column(job, "Remark"), (QStringList{"急", "-"}));
    // 4 × 2.5 = 10 for the first line. The second line's price is 0, so its cell stays empty.
    EXPECT_EQ(column(job, "TotalPrice"), (QStringList{"10", "-"}));
    EXPECT_EQ(column(job, "RecordID"), (QStringList{"1", "2"}));
    EXPECT_TRUE(print(true).prepare(BillPrintKind::Transfer, 1).options.hiddenFields.contains("goodsname"));
    EXPECT_THROW(print().prepare(BillPrintKind::Transfer, 99), RuleError);

    // The built-in layout runs to one page.
    ListRowSource rows(job.fields, job.rows);
    const std::optional<ReportDocument> document = ReportDocument::build(job.layout, rows, job.options);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->pageCount(), 1);
}

TEST_F(BillPrintTest, StockCheckPrintsGainsAndLossesWithTheBuiltinLayoutOnly)
{
    // A layout stored anywhere does not reach a check: checks have no stored layouts.
    storeLayout({4, 1}, 1, "调拨联");
    BillPrintJob job = print().prepare(BillPrintKind::StockCheck, 1);
    EXPECT_EQ(job.layout.title, "盘点单 PD-1");
    EXPECT_EQ(job.options.params.value("storagename").toString(), "总仓");
    EXPECT_EQ(job.options.params.value("title").toString(), "年末盘点");
    EXPECT_EQ(column(job, "GoodsName"), (QStringList{"A螺母", "B螺丝"}));
    // Computed from the seeded lines as (CheckAmount − Amount) × Price.
    EXPECT_EQ(column(job, "Balance"), (QStringList{"-4", "1.5"}));
    EXPECT_TRUE(sums(job.layout, "Amount") && sums(job.layout, "CheckAmount") && sums(job.layout, "Balance"));
    // The check kind lists no layouts, and an explicit layout id is refused outright.
    EXPECT_TRUE(print().layouts(BillPrintKind::StockCheck, 1).isEmpty());
    EXPECT_THROW(print().prepare(BillPrintKind::StockCheck, 1, 1), RuleError);
    EXPECT_THROW(print().prepare(BillPrintKind::StockCheck, 99), RuleError);
}

TEST_F(BillPrintTest, TransferLayoutChoice)
{
    // A stock-in layout is no transfer's; without a transfer default the built-in one prints.
    const int stockIn = storeLayout({1, 4}, 0, "入库联");
    EXPECT_EQ(print().prepare(BillPrintKind::Transfer, 1).layout.title, "调拨单 DB-1");
    EXPECT_THROW(print().prepare(BillPrintKind::Transfer, 1, stockIn), RuleError);

    // The family's default, whatever report of the family holds it, padded to its row count.
    storeLayout({4, 3}, 5, "调拨联");
    const int named = storeLayout({4, 1}, 0, "存根联", false);
    BillPrintJob job = print().prepare(BillPrintKind::Transfer, 1);
    EXPECT_EQ(job.layout.title, "调拨联 DB-1");
    ASSERT_EQ(job.rows.size(), 5);
    // "10" is 4×2.5 and "0" is 6×0 in a stored layout; the third row is padding.
    EXPECT_EQ(column(job, "TotalPrice").mid(0, 3), (QStringList{"10", "0", "-"}));
    EXPECT_EQ(column(job, "RecordID").last(), "5");

    // A layout asked for by name.
    EXPECT_EQ(print().layouts(BillPrintKind::Transfer, 1).size(), 2);
    EXPECT_EQ(print().findLayout(BillPrintKind::Transfer, 1, "存根联"), named);
    EXPECT_EQ(print().findLayout(BillPrintKind::Transfer, 1, "入库联"), 0);
    // The named layout has row count 0, so the bill's two lines print without padding.
    job = print().prepare(BillPrintKind::Transfer, 1, named);
    EXPECT_EQ(job.layout.title, "存根联 DB-1");
    EXPECT_EQ(job.rows.size(), 2);
}
