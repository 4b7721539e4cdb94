/*
 * Times the report engine on generated data: a paged document built from in-memory rows, its first
 * page painted, the whole report written as a PDF, and a transfer bill printed from its own
 * database. salesLines and salesLayout feed the first two benchmarks, and each iteration rebuilds
 * rows and document so both the row generation and the build are timed. The transfer benchmark
 * seeds a small SQLite file once, then each iteration prepares the print job from it, builds and
 * writes.
 */
#include "BenchDatabase.h"
#include "access/Session.h"
#include "data/Schema.h"
#include "reports/BillPrint.h"
#include "reports/BuiltinLayouts.h"
#include "reports/ReportDocument.h"
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A sales list of n lines with the columns of the sales detail print.
ListRowSource salesLines(int n)
{
    QList<QVariantList> rows;
    rows.reserve(n);
    // Rows run from 1 to n so RecID starts at 1; customers cycle over 37 names and specs over 24,
    // and TotalPrice is Amount times Price, e.g. i = 2 gives 3.0 × 2.35 = 7.05.
    for (int i = 1; i <= n; ++i) {
        rows << QVariantList{i, QStringLiteral("2026-03-05 09:30:00"), QStringLiteral("客户%1").arg(i % 37),
                             QStringLiteral("不锈钢六角螺栓 M%1×40").arg(i % 24), QStringLiteral("GB-%1").arg(i),
                             QStringLiteral("M%1").arg(i % 24), QStringLiteral("个"), i * 1.5, 2.35, i * 1.5 * 2.35,
                             QStringLiteral("一号仓库")};
    }
    // These field names must match the column keys used in salesLayout, or the layout's columns
    // find no data.
    return ListRowSource({"RecID", "ShipmentDate", "CustomerName", "GoodsName", "GoodCode", "Spec", "GoodsUnitName",
                          "Amount", "Price", "TotalPrice", "StorageName"}, rows);
}

ReportLayout salesLayout()
{
    return TabularLayout(QStringLiteral("销售明细"),
                         {{"RecID", "序号", 10}, {"ShipmentDate", "销售日期", 34}, {"CustomerName", "客户名称", 35},
                          {"GoodsName", "商品名称", 45}, {"GoodCode", "商品编码", 25}, {"Spec", "商品规格", 22},
                          {"GoodsUnitName", "单位", 12}, {"Amount", "数量", 20, true}, {"Price", "单价", 20},
                          {"TotalPrice", "总价", 25, true}, {"StorageName", "仓库", 25}},
                         QPageLayout::Landscape);
}

// Reading 2,000 lines, cutting them into pages and painting the first page for the preview.
void BM_ReportFirstPagePreview(benchmark::State &state)
{
    const ReportLayout layout = salesLayout();
    for (auto _ : state) {
        // Built inside the loop, so the time includes producing the rows as well as the document.
        ListRowSource rows = salesLines(int(state.range(0)));
        const auto doc = ReportDocument::build(layout, rows, ReportRunOptions{});
        // Only page 0 is painted; DoNotOptimize keeps the image from being discarded as unused.
        benchmark::DoNotOptimize(doc->pageImage(0, 96));
        state.counters["pages"] = doc->pageCount();
    }
    // VmHWM is the process's resident high-water mark, so it covers every iteration and anything
    // run earlier in the same process.
    state.counters["peak_rss_mb"] = residentMegabytes("VmHWM:");
}
BENCHMARK(BM_ReportFirstPagePreview)->Arg(2000)->Unit(benchmark::kMillisecond);

// The whole report written to a PDF file (a 2,000-line report, and a one-page bill of 20 lines).
void BM_ReportPdf(benchmark::State &state)
{
    const ReportLayout layout = salesLayout();
    QTemporaryDir dir;
    for (auto _ : state) {
        ListRowSource rows = salesLines(int(state.range(0)));
        const auto doc = ReportDocument::build(layout, rows, ReportRunOptions{});
        // The same file name each iteration, so each write replaces the last.
        doc->writePdf(dir.filePath(QStringLiteral("report.pdf")));
        state.counters["pages"] = doc->pageCount();
    }
    state.counters["peak_rss_mb"] = residentMegabytes("VmHWM:");
}
BENCHMARK(BM_ReportPdf)->Arg(2000)->Arg(20)->Unit(benchmark::kMillisecond);

// A 20-line transfer printed as the command line does: statements, built-in layout, PDF file. A
// small database of its own, so the figure is the bill's and not the large database's.
void BM_TransferBillPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    // The schema is created before the inserts, and everything lives in the temporary directory
    // removed at the end.
    Database db(DbConfig::sqlite(dir.filePath(QStringLiteral("transfer.db"))));
    db.open();
    Schema::create(db);
    db.exec(QStringLiteral("INSERT INTO StorageInfo (StorageID, StorageName) VALUES (1, '一号仓库'), (2, '二号仓库')"));
    // MoveID 1 is the bill prepare() reads below.
    db.exec(QStringLiteral("INSERT INTO GoodsMove (MoveID, MoveCode, SourceStorageID, DestStorageID, UserID) "
                           "VALUES (1, 'DB-20260305-000001', 1, 2, 1)"));
    for (int i = 1; i <= 20; ++i) {
        db.exec(QStringLiteral("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, Spec, IsValid) VALUES (?, ?, ?, ?, 1)"),
                {i, QStringLiteral("不锈钢六角螺栓 M%1×40").arg(i), QStringLiteral("GB-%1").arg(i), QStringLiteral("M%1").arg(i)});
        db.exec(QStringLiteral("INSERT INTO GoodsMoveDetail (MoveID, GoodsID, StorageID, Amount, MoveAmount, Price) "
                               "VALUES (1, ?, 1, ?, ?, 2.35)"),
                {i, i * 3.0, i * 1.5});
    }
    Session session;
    session.CompanyShortName = QStringLiteral("东方五金");
    // Built once, so only prepare, build and write fall inside the timing.
    const BillPrint print(db, session, DecimalSettings{}, false);
    for (auto _ : state) {
        BillPrintJob job = print.prepare(BillPrintKind::Transfer, 1);
        ListRowSource rows(job.fields, job.rows);
        const auto doc = ReportDocument::build(job.layout, rows, job.options);
        doc->writePdf(dir.filePath(QStringLiteral("transfer.pdf")));
        state.counters["pages"] = doc->pageCount();
    }
}
BENCHMARK(BM_TransferBillPdf)->Unit(benchmark::kMillisecond);

} // namespace
