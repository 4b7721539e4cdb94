/*
 * Tests the table exporters. XLSX output is read back through `XlsxReadBack` to check the title
 * merge, captions, number and date formats, NULL cells and columns past Z. CSV output is compared
 * byte for byte for the BOM, quoting, rounding and formula guarding. Other tests check that
 * failures and cancelling leave no file and keep an older one, that `StagedFile` refuses FIFOs,
 * links and devices as targets, and that exporting a `QueryModel` reads all rows without filling
 * the grid.
 */
#include "GridProbeTable.h"
#include "TestDatabase.h"
#include "XlsxReadBack.h"
#include "data/QueryModel.h"
#include "reports/CsvExport.h"
#include "reports/StagedFile.h"
#include "reports/XlsxExport.h"
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QStringList folderEntries(const QString &dir)
{
    // Hidden files are listed too, so a leftover dot-named temporary would show up in the
    // comparisons.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Rows that fail while being read, as a broken connection would.
class FailingRows : public ListRowSource
{
public:
    // One `Amount` column and no stored rows: `next()` makes the rows up until it throws at row
    // `failAt`.
    FailingRows(int failAt) : ListRowSource({QStringLiteral("Amount")}, {}), m_failAt(failAt) {}
    // -1 reports an unknown row count.
    qint64 rowCountHint() const override { return -1; }
    bool next() override
    {
        // The pre-increment makes the first row 1, so with 500 the error comes on the 500th call
        // after 499 rows. With -1 the counter never matches, so the rows never end and only
        // cancelling stops the export.
        if (++m_row == m_failAt)
            throw DbError(QStringLiteral("数据库操作失败：connection lost"));
        return true;
    }
    // Each value is the current row number.
    QVariant value(int) const override { return m_row; }
private:
    int m_failAt;
    int m_row = 0;
};

const QString kTitle = QStringLiteral("出库明细");

} // namespace

TEST(XlsxExport, WritesTitleCaptionsNumbersDatesAndText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    const QDateTime added(QDate(2024, 3, 15), QTime(8, 30));
    ListRowSource rows({"GoodsName", "StockAmount", "UnitPrice", "TotalPrice", "TotalMoney", "AddDate", "BillDate", "GoodCode"},
                       {{QStringLiteral("螺丝"), 1234.5, 2.125, -99.999, 7.5, added, QDate(2024, 1, 2).startOfDay(), QStringLiteral("00123")},
                        {QVariant(), 0.0, QVariant(), 1.0, QVariant(), QVariant(), QVariant(), QString()}});
    const QList<ExportColumn> columns{{"GoodsName", "商品名称"}, {"StockAmount", "数量"}, {"UnitPrice", "单价"},
                                      {"TotalPrice", "金额"}, {"TotalMoney", "合计"}, {"AddDate", "时间"},
                                      {"BillDate", "日期"}, {"goodcode", "编号"}};
    QList<qint64> seen;
    // DecimalSettings{1, 3, 2} gives quantities 1 decimal, prices 3 and money 2, as the expected
    // formats below show.
    const ExportResult result = XlsxExport::write(path, columns, rows, {kTitle, DecimalSettings{1, 3, 2}},
                                                  [&seen](qint64 done, qint64 total) { seen << done << total; return true; });
    ASSERT_EQ(result, ExportResult::Written);
    // One call per row, (1, 2) then (2, 2), with the total taken from the two-row source.
    EXPECT_EQ(seen, (QList<qint64>{1, 2, 2, 2}));

    const XlsxReadBack book(path);
    ASSERT_TRUE(book.ok);
    EXPECT_EQ(book.text("A1"), kTitle);
    // The title spans all 8 columns, A to H.
    EXPECT_EQ(book.merges, QStringList{"A1:H1"});
    EXPECT_EQ(book.text("A2"), QStringLiteral("商品名称"));
    EXPECT_EQ(book.text("H2"), QStringLiteral("编号"));
    EXPECT_EQ(book.text("A3"), QStringLiteral("螺丝"));

    struct Expected { const char *ref; double value; const char *format; };
    const Expected numbers[] = {
        {"B3", 1234.5, "#,##0.0;-#,##0.0"},          // quantity decimals
        {"C3", 2.125, "#,##0.000;-#,##0.000"},       // price decimals
        {"D3", -99.999, "#,##0.00;-#,##0.00"},       // money decimals
        {"E3", 7.5, ""},                             // no rule: a plain number
        {"F3", 45366.0 + 8.5 / 24, "yyyy-mm-dd hh:mm:ss"},
        {"G3", 45293.0, "yyyy-mm-dd"},
        {"B4", 0.0, "#,##0.0;-#,##0.0"},
    };
    for (const Expected &e : numbers) {
        // A missing reference gives a default `Cell`, which fails the `isText` or value check.
        const XlsxReadBack::Cell cell = book.cells.value(QString::fromLatin1(e.ref));
        EXPECT_FALSE(cell.isText) << e.ref;
        EXPECT_NEAR(cell.value.toDouble(), e.value, 1e-6) << e.ref;
        EXPECT_EQ(cell.format, QString::fromLatin1(e.format)) << e.ref;
    }
    // Digits stored as text stay text (leading zeros kept).
    EXPECT_TRUE(book.cells.value("H3").isText);
    EXPECT_EQ(book.text("H3"), QStringLiteral("00123"));
    // The second row's NULL name writes no cell, while its 0.0 in B4 is still written as a number.
    EXPECT_FALSE(book.cells.contains("A4"));    // NULL: no cell
    EXPECT_EQ(folderEntries(dir.path()), QStringList{"list.xlsx"});
    // The permissions of any new file, not the private mode of a temporary file.
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    // The comparison uses a file created in the same folder, so the check holds whatever the umask
    // is.
    EXPECT_EQ(QFile::permissions(path), plain.permissions());
}

// A column's own format wins over its field name, both ways; without one the name decides.
TEST(XlsxExport, ColumnFormatsOverrideTheFieldName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("moves.xlsx"));
    ListRowSource rows({"StockIn", "TotalPrice", "StockOut"}, {{1234.5, 7.25, 3.0}});
    const QList<ExportColumn> columns{{"StockIn", "入库", FieldFormat::Amount},
                                      {"TotalPrice", "金额", FieldFormat::None},
                                      {"StockOut", "出库"}};
    ASSERT_EQ(XlsxExport::write(path, columns, rows, {{}, DecimalSettings{1, 3, 2}}), ExportResult::Written);
    const XlsxReadBack book(path);
    ASSERT_TRUE(book.ok);
    // `Amount` forces quantity decimals on a field whose name gives none.
    EXPECT_EQ(book.cells.value("A2").format, QStringLiteral("#,##0.0;-#,##0.0"));
    // `None` drops the money format that the name `TotalPrice` would give.
    EXPECT_EQ(book.cells.value("B2").format, QString());
    // With no column format, `StockOut` gets no format from its name.
    EXPECT_EQ(book.cells.value("C2").format, QString());
}

TEST(XlsxExport, WritesMoreThanTwentySixColumnsWithoutTitle)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.xlsx"));
    QStringList fields;
    QVariantList row;
    QList<ExportColumn> columns;
    // 30 columns carry the lettering past Z: column 27 is AA and column 30 is AD.
    for (int i = 0; i < 30; ++i) {
        fields << QStringLiteral("F%1").arg(i);
        row << i;
        columns << ExportColumn{fields.last(), QStringLiteral("列%1").arg(i + 1)};
    }
    ListRowSource rows(fields, {row});
    // Without a title, captions take row 1 and the data starts at row 2.
    ASSERT_EQ(XlsxExport::write(path, columns, rows, {}), ExportResult::Written);
    const XlsxReadBack book(path);
    EXPECT_TRUE(book.merges.isEmpty());
    EXPECT_EQ(book.text("A1"), QStringLiteral("列1"));
    EXPECT_EQ(book.text("Z1"), QStringLiteral("列26"));
    EXPECT_EQ(book.text("AA1"), QStringLiteral("列27"));
    EXPECT_EQ(book.text("AD1"), QStringLiteral("列30"));
    EXPECT_EQ(book.text("AD2"), QStringLiteral("29"));
}

TEST(XlsxExport, FailuresAndCancellingLeaveNoFile)
{
    QTemporaryDir dir;
    const QList<ExportColumn> columns{{"Amount", "数量"}};

    // A folder that does not exist, and a target that is a folder.
    ListRowSource rows({"Amount"}, {{1}});
    // A missing parent folder and a target that is a folder both throw.
    EXPECT_THROW(XlsxExport::write(dir.filePath("missing/x.xlsx"), columns, rows, {}), DbError);
    QDir(dir.path()).mkdir("taken.xlsx");
    EXPECT_THROW(XlsxExport::write(dir.filePath("taken.xlsx"), columns, rows, {}), DbError);
    QDir(dir.path()).rmdir("taken.xlsx");

    // An unknown field stops before anything is written.
    try {
        // The error is raised before anything is written; the folder check below also shows that
        // no x.xlsx exists.
        XlsxExport::write(dir.filePath("x.xlsx"), {{"NoSuchField", "?"}}, rows, {});
        ADD_FAILURE() << "no error for an unknown field";
    } catch (const DbError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("找不到字段 NoSuchField"));
    }

    // A read error half way leaves an earlier file untouched and no temporary file.
    const QString path = dir.filePath("report.xlsx");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    FailingRows failing(500);
    // Both exporters fail on the 500th row, and neither may replace the existing report.xlsx or
    // leave its temporary file.
    EXPECT_THROW(XlsxExport::write(path, columns, failing, {}), DbError);
    FailingRows failingCsv(500);
    EXPECT_THROW(CsvExport::write(dir.filePath("report.csv"), columns, failingCsv, {}), DbError);

    // Cancelling from the progress callback.
    FailingRows endless(-1);
    // Returning false stops the export; here that happens once 100 rows are done.
    const auto stopAt = [](qint64 done, qint64) { return done < 100; };
    EXPECT_EQ(XlsxExport::write(dir.filePath("cancelled.xlsx"), columns, endless, {}, stopAt), ExportResult::Cancelled);
    EXPECT_EQ(CsvExport::write(dir.filePath("cancelled.csv"), columns, endless, {}, stopAt), ExportResult::Cancelled);

    // Only the earlier file remains: no cancelled output, no failed CSV and no temporaries.
    EXPECT_EQ(folderEntries(dir.path()), QStringList{"report.xlsx"});
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
}

TEST(StagedFile, ReplacesOnlyRegularFilesAndNewNames)
{
    QTemporaryDir dir;
    const QString regular = dir.filePath("regular.csv");
    QFile(regular).open(QIODevice::WriteOnly);
    const QString fifo = dir.filePath("pipe.csv");
    // A FIFO, a symlink to a regular file and /dev/null are the targets that must be refused.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = dir.filePath("link.csv");
    ASSERT_TRUE(QFile::link(regular, link));
    ListRowSource rows({"Amount"}, {{1}});
    const QList<ExportColumn> columns{{"Amount", "数量"}};

    for (const QString &target : {fifo, link, QStringLiteral("/dev/null")}) {
        try {
            CsvExport::write(target, columns, rows, {});
            ADD_FAILURE() << "written over " << target.toStdString();
        } catch (const DbError &error) {
            // The error has to name the target in native separators.
            EXPECT_TRUE(error.message().contains(QDir::toNativeSeparators(target))) << error.message().toStdString();
        }
    }
    // The name changing into a link while the file is written is caught at the rename.
    {
        // The staged file is created while the name is still free; a symlink placed at the name
        // afterwards must make `commit()` throw.
        StagedFile staged(dir.filePath("late.csv"));
        ASSERT_TRUE(QFile::link(regular, dir.filePath("late.csv")));
        EXPECT_THROW(staged.commit(), DbError);
    }
    // The refusals left the link and the FIFO as they were.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    // An existing regular file and a new name are both accepted and receive data.
    for (const QString &target : {regular, dir.filePath("new.csv")}) {
        ListRowSource again({"Amount"}, {{1}});
        EXPECT_EQ(CsvExport::write(target, columns, again, {}), ExportResult::Written) << target.toStdString();
        EXPECT_GT(QFileInfo(target).size(), 0);
    }
    // No temporary file stays behind.
    EXPECT_EQ(folderEntries(dir.path()).filter(QRegularExpression("^\\.")), QStringList{});
}

TEST(CsvExport, WritesTitleCaptionsAndPlainValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    ListRowSource rows({"GoodsName", "Amount", "TotalPrice", "AddDate"},
                       {{QStringLiteral("螺丝, M6 \"长\""), 1234.6, 2.0, QDateTime(QDate(2024, 3, 15), QTime(8, 30))},
                        {QVariant(), QVariant(), -1.005, QDate(2024, 1, 2).startOfDay()},
                        {QVariant(), -0.4, -0.001, QVariant()}});    // round to zero: no sign
    // DecimalSettings{0, 2, 2} gives 1234.6 as 1235 and -1.005 as -1.00. A date at midnight is
    // written without a time, and values that round to zero, such as -0.4 and -0.001, lose their
    // sign.
    ASSERT_EQ(CsvExport::write(path, {{"GoodsName", "商品名称"}, {"Amount", "数量"}, {"TotalPrice", "金额"}, {"AddDate", "时间"}},
                               rows, {kTitle, DecimalSettings{0, 2, 2}}),
              ExportResult::Written);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with the UTF-8 byte order mark; the comparison below skips those 3 bytes.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)),
              QStringLiteral("出库明细\r\n"
                             "商品名称,数量,金额,时间\r\n"
                             "\"螺丝, M6 \"\"长\"\"\",1235,2.00,2024-03-15 08:30:00\r\n"
                             ",,-1.00,2024-01-02\r\n"
                             ",0,0.00,\r\n"));
}

// Texts a spreadsheet would run as a formula start with a quote; numbers, and texts that are
// plain numbers, stay as they are.
TEST(CsvExport, FormulaLikeTextsAreMadeInert)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("inert.csv"));
    ListRowSource rows({"GoodsName", "Amount"},
                       {{QStringLiteral("=HYPERLINK(\"x\")"), -5.0}, {QStringLiteral("+1+2"), 1.0}, {QStringLiteral("-2+3"), 1.0},
                        {QStringLiteral("@SUM(A1)"), 1.0}, {QStringLiteral("\tx"), 1.0}, {QStringLiteral("-5"), 1.0},
                        {QStringLiteral("a=b"), 1.0}});
    // The caption `=名称` is guarded as well, not just the data.
    ASSERT_EQ(CsvExport::write(path, {{"GoodsName", "=名称"}, {"Amount", "数量"}}, rows, {QString(), DecimalSettings{0, 2, 2}}),
              ExportResult::Written);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The quote goes before any CSV quoting: the text with double quotes is prefixed first, then
    // wrapped with its quotes doubled. `-5` as text and the number -5.0 are both left alone, and
    // `a=b` is untouched because only the first character counts.
    EXPECT_EQ(QString::fromUtf8(file.readAll().mid(3)),
              QStringLiteral("'=名称,数量\r\n"
                             "\"'=HYPERLINK(\"\"x\"\")\",-5\r\n"
                             "'+1+2,1\r\n"
                             "'-2+3,1\r\n"
                             "'@SUM(A1),1\r\n"
                             "'\tx,1\r\n"
                             "-5,1\r\n"
                             "a=b,1\r\n"));
}

using TableExportTest = DbTest;

TEST_F(TableExportTest, ExportsAWholeQueryResultInItsSortOrder)
{
    createGridProbe(db(), 1500);
    QueryModel model(db());
    // A chunk of 100 rows against 1500 shows whether the export pulls rows through the grid.
    model.setChunkSize(100);
    model.setQuery(gridProbeSelect());
    model.setSort(QStringLiteral("Amount"), Qt::DescendingOrder);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("all.xlsx"));
    // `openRows()` gives the export its own row stream over the model's query and sort.
    auto rows = model.openRows();
    qint64 lastTotal = 0;
    exportTable(path, {{"GoodsName", "商品名称"}, {"Amount", "数量"}, {"AddDate", "日期"}}, *rows, {},
                [&lastTotal](qint64, qint64 total) { lastTotal = total; return true; });
    EXPECT_EQ(lastTotal, 1500);
    EXPECT_EQ(model.fetchedRowCount(), 100);    // the export does not load the grid

    const XlsxReadBack book(path);
    // No title, so row 2 holds the first row in descending `Amount` order.
    EXPECT_EQ(book.text("A2"), QStringLiteral("商品1500"));
    // Row 1501 is the 1500th data row, with the smallest amount.
    EXPECT_EQ(book.text("B1501"), QStringLiteral("1"));
    EXPECT_FALSE(book.cells.value("C2").isText);
    // Nothing follows the last row.
    EXPECT_FALSE(book.cells.contains("A1502"));
}
