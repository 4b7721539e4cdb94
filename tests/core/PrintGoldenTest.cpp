/*
 * Renders stock-in, stock-out and delivery bills from data entered through the application
 * services. The page images are compared with stored golden pictures, and PDF text is extracted
 * through poppler's pdftotext. Another test checks that the image comparison detects small
 * changes. SetUp enters the company, units, storage, goods and supplier. purchase and sale each
 * save one bill on fixed days, and run prepares a print job, fixes its print time and builds the
 * document. The fixture tests return early when SetUp has recorded a failure, so a broken setup
 * does not also show up as image mismatches. One plain test covers PdfTextMap's rewriting of
 * character maps.
 */
#include "GoldenImage.h"
#include "TestDatabase.h"
#include "access/Session.h"
#include "data/Ini.h"
#include "reference/CompanyInfo.h"
#include "reference/GoodsItems.h"
#include "reference/GoodsSettings.h"
#include "reference/Partners.h"
#include "reference/StorageService.h"
#include "reference/UnitService.h"
#include "reports/BillPrint.h"
#include "reports/PdfTextMap.h"
#include "stockin/StockInBillService.h"
#include "stockout/ShipmentBillService.h"
#include <QTemporaryDir>

namespace {

// The resolution for page images in the comparison test; the reference and every changed page use
// the same value, so their pixel counts can be compared.
constexpr double kDpi = 60;

// A small company entered through the services: two units, a storage, three goods, a supplier,
// a customer, one purchase and one sale, all on fixed dates.
class PrintGoldenTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the database is skipped or the report font check fails, nothing is entered and the
        // tests stop at their guard.
        if (IsSkipped() || !Golden::requireReportFont())
            return;
        m_session.LoggedIn = true;
        m_session.UserID = 1;
        m_session.UserName = QStringLiteral("系统管理员");
        // The session's user 1 must exist; the row is added only when the table lacks it.
        if (db().scalar("SELECT COUNT(*) FROM UserInfo WHERE UserID = 1").toInt() == 0)
            db().exec("INSERT INTO UserInfo (UserName, LoginName, IsValid) VALUES ('系统管理员', 'admin', 1)");
        CompanyRecord company;
        company.shortName = QStringLiteral("东方五金");
        company.fullName = QStringLiteral("东方五金机电有限公司");
        CompanyInfo(db(), m_session).save(company);

        // A record with id 0 is saved as new, and the returned id is used as the unit.
        const int piece = UnitService(db(), m_session).save({0, QStringLiteral("个"), {}});
        const int box = UnitService(db(), m_session).save({0, QStringLiteral("盒"), {}});
        m_storage = StorageService(db(), m_session).save({0, QStringLiteral("总仓库"), QStringLiteral("01"), {}, {0}});
        // line() indexes this list: 0 is the bolt, 1 and 2 are the washers sold by the box.
        m_goods = {goods("六角螺栓", "M8×30", piece), goods("平垫圈", "Φ8", box), goods("弹簧垫圈", "Φ8", box)};
        PartnerRecord supplier;
        supplier.kind = PartnerKind::Supplier;
        supplier.customerName = QStringLiteral("华东紧固件厂");
        // save fills customerId, which is read back as the supplier's id.
        Partners(db(), m_session).save(supplier);
        m_supplier = supplier.customerId;
    }

    int goods(const char *name, const char *spec, int unit)
    {
        GoodsItems items(db());
        GoodsRecord record = items.newRecord(0);
        record.set("GoodsName", QString::fromUtf8(name));
        record.set("Spec", QString::fromUtf8(spec));
        record.set("GoodsUnitID", unit);
        return items.save(record, GoodsSettings{}, m_session);
    }

    // Every line goes to the single storage; index selects the goods from m_goods.
    BillLine line(int index, double amount, double price, const char *remark = "")
    {
        BillLine l;
        l.goodsId = m_goods.at(index);
        l.storageId = m_storage;
        l.amount = amount;
        l.unitPrice = price;
        l.remark = QString::fromUtf8(remark);
        return l;
    }

    int purchase()
    {
        StockInBillService service(db(), m_session);
        // The bill is created and saved on the same fixed day, so the generated bill number that
        // the PDF test expects is the same on every run.
        StockInBill bill = service.newBill(1, QDate(2024, 3, 5));
        bill.providerId = m_supplier;
        bill.providerName = QStringLiteral("华东紧固件厂");
        bill.storageId = m_storage;
        bill.paperCode = QStringLiteral("HD-0305");
        bill.manager = QStringLiteral("王工");
        bill.lines = {line(0, 500, 0.35), line(1, 20, 12.5, "含税"), line(2, 15, 9.8)};
        // The rules come from an Ini with an empty path and default decimals, so no local settings
        // change the printed result.
        return service.save(bill, service.rules(Ini(QString()), DecimalSettings{}), QDate(2024, 3, 5)).id;
    }

    int sale()
    {
        ShipmentBillService service(db(), m_session);
        // A kind 2 bill whose customer is given only by name, with no partner id.
        ShipmentBill bill = service.newBill(2, QDate(2024, 3, 6));
        bill.customerName = QStringLiteral("城南建材商行");
        bill.deliverAddress = QStringLiteral("城南路18号");
        bill.manager = QStringLiteral("李明");
        bill.remark = QStringLiteral("当日送达");
        bill.lines = {line(0, 120, 0.6), line(1, 4, 18), line(2, 3, 15)};
        return service.save(bill, service.rules(Ini(QString()), DecimalSettings{}), QDate(2024, 3, 6)).id;
    }

    ReportDocument run(BillPrintKind kind, int billId)
    {
        // prepare collects the layout, field names, rows and options for the bill. The print time
        // is then fixed so that the rendered page does not depend on when the test runs.
        BillPrintJob job = BillPrint(db(), m_session, DecimalSettings{}, false).prepare(kind, billId);
        job.options.printTime = QDateTime(QDate(2024, 3, 6), QTime(10, 30));
        // Feeds the prepared field names and rows to the layout as its data source.
        ListRowSource rows(job.fields, job.rows);
        return *ReportDocument::build(job.layout, rows, job.options);
    }

    Session m_session;
    int m_storage = 0, m_supplier = 0;
    QList<int> m_goods;
};

// Writes the document to a temporary PDF and returns pdftotext's layout-preserving text; it
// returns an empty string when writing fails, which makes every contains check fail.
QString pdfText(const ReportDocument &doc)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("print.pdf");
    if (!doc.writePdf(pdf))
        return {};
    return QString::fromUtf8(Golden::poppler("pdftotext", {"-layout", pdf, "-"}));
}

} // namespace

TEST_F(PrintGoldenTest, StockInBillWithTheBuiltInLayout)
{
    if (HasFailure())
        return;
    const ReportDocument doc = run(BillPrintKind::StockIn, purchase());
    ASSERT_EQ(doc.pageCount(), 1);
    Golden::expectPagesMatch(doc, {{0, "stockin-builtin"}});
}

TEST_F(PrintGoldenTest, StockOutBillThroughAStoredLayoutPaddedToTenRows)
{
    if (HasFailure())
        return;
    const int billId = sale();
    // Starts from the built-in stock-out layout and changes two labels, so the stored layout looks
    // different from the built-in one.
    ReportLayout layout = BillPrint::builtinStockOut();
    for (ReportBand &band : layout.bands) {
        for (ReportItem &item : band.items) {
            if (item.name == "ppLblTitle")
                item.text = QStringLiteral("销售出库单（客户联）");
            if (item.name == "ppLblCounterpart")
                item.text = QStringLiteral("客户名称:");
        }
    }
    ReportLayoutStore store(db());
    // Stores the layout under key {2, 2}, asks for 10 rows and makes it the default; run then uses
    // it instead of the built-in layout and pads the three lines to 10 rows.
    const int reportId = store.add({2, 2}, layout);
    store.saveDetails(reportId, QStringLiteral("客户联"), {}, 10);
    store.setDefault(reportId);
    const ReportDocument doc = run(BillPrintKind::StockOut, billId);
    ASSERT_EQ(doc.rowCount(), 10);
    Golden::expectPagesMatch(doc, {{0, "stockout-stored-padded"}});
}

TEST_F(PrintGoldenTest, DeliveryNote)
{
    if (HasFailure())
        return;
    const ReportDocument doc = run(BillPrintKind::Delivery, sale());
    Golden::expectPagesMatch(doc, {{0, "delivery-note"}});
}

TEST_F(PrintGoldenTest, PdfTextHoldsTheBillNumberAndChineseTexts)
{
    if (HasFailure())
        return;
    const QString text = pdfText(run(BillPrintKind::StockIn, purchase()));
    // The capital amount is the bill's total: 500×0.35 + 20×12.5 + 15×9.8 = 175 + 250 + 147 = 572.
    for (const char *expected : {"RK-01-20240305-000001", "HD-0305", "东方五金", "采购收货入库", "入库单号:", "六角螺栓",
                                 "M8×30", "金额", "人民币大写:", "伍佰柒拾贰圆零角零分", "王工", "第1页 共1页"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " not in:\n" << text.toStdString();
    }
}

// The comparison itself: a column moved by 2 mm, a missing bill number or another amount fail.
TEST_F(PrintGoldenTest, ComparisonCatchesMovedColumnsAndMissingTexts)
{
    if (HasFailure())
        return;
    const int billId = purchase();
    // The reference is rendered once. A second render of the same bill must differ by no more than
    // allowedPixels, and that is the threshold every change below must exceed.
    const QImage reference = run(BillPrintKind::StockIn, billId).pageImage(0, kDpi);
    const qint64 allowed = Golden::allowedPixels(reference);
    EXPECT_LE(Golden::differingPixels(reference, run(BillPrintKind::StockIn, billId).pageImage(0, kDpi)), allowed);

    const struct {
        const char *what;
        std::function<void(BillPrintJob &)> change;
    } cases[] = {
        {"moved column", [](BillPrintJob &job) {
             for (ReportBand &band : job.layout.bands)
                 for (ReportItem &item : band.items)
                     if (item.field == "Spec" || item.text == "商品规格")
                         item.rect.translate(2, 0);
         }},
        {"missing bill number", [](BillPrintJob &job) { job.options.params.remove("stockbillcode"); }},
        {"other amount", [](BillPrintJob &job) {
             for (int i = 0; i < job.fields.size(); ++i)
                 if (job.fields.at(i).compare("Amount", Qt::CaseInsensitive) == 0)
                     job.rows[0][i] = 580;
         }},
    };
    for (const auto &c : cases) {
        // Each case prepares a new job, so the changes never add up.
        BillPrintJob job = BillPrint(db(), m_session, DecimalSettings{}, false).prepare(BillPrintKind::StockIn, billId);
        c.change(job);
        ListRowSource rows(job.fields, job.rows);
        const QImage changed = ReportDocument::build(job.layout, rows, job.options)->pageImage(0, kDpi);
        EXPECT_GT(Golden::differingPixels(reference, changed), allowed) << c.what;
    }
}

// Only the characters of the maps change: glyph numbers that happen to lie in the radicals' range
// and ranges of several glyphs stay, and the file keeps its length.
TEST(PdfTextMap, PutsIdeographsForRadicalsInCharacterMapsOnly)
{
    if (!Golden::requireReportFont())
        return;
    // A CMap with both range and single-character entries, plus a code after endstream that lies
    // outside any map and must stay as it is.
    QByteArray pdf("stream\n/CIDInit /ProcSet findresource begin\nbegincmap\n"
                   "2 beginbfrange\n<0000> <0000> <0000>\n<2F45> <2F47> [<2F45> <65E5> <2EDA>]\n"
                   "<2F50> <2F50> <2EC6>\n<0030> <0031> <2F00>\nendbfrange\n"
                   "2 beginbfchar\n<0007> <2EA0>\n<0008> <3B35>\nendbfchar\nendcmap\nendstream\n<2F45> outside\n");
    const qsizetype size = pdf.size();
    // Five replacements: two entries of the array, the single-glyph range, and both bfchar
    // entries. <65E5> in the array and the start of the two-glyph range are left alone.
    EXPECT_EQ(PdfTextMap::fixRadicals(pdf, ReportLayout().fontFamily), 5);
    // Each code is four hex digits before and after, so the length does not change.
    EXPECT_EQ(pdf.size(), size);
    EXPECT_TRUE(pdf.contains("<2F45> <2F47> [<65B9> <65E5> <9875>]")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("<2F50> <2F50> <89D2>")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("<0030> <0031> <2F00>"));    // a range of glyphs keeps its start
    EXPECT_TRUE(pdf.contains("<0007> <6C11>"));
    EXPECT_TRUE(pdf.contains("<0008> <80F6>")) << "胶 drawn with the glyph of 㬵";
    EXPECT_TRUE(pdf.endsWith("<2F45> outside\n"));
}
