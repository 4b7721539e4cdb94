/*
 * Tests WorkbookReader and its cell helpers on fixtures saved by a spreadsheet program and on
 * packages built by hand. It covers captions from the first row, rows streamed with next, row and
 * rowNumber or collected with readAll, typed cells, pictures, and the messages for refused files.
 * Limits on unpacked size, shared strings and cells are passed to the constructor. Refusals arrive
 * as WorkbookError from construction or reading, and the refusal helper turns them into message
 * text.
 */
#include "WorkbookFixtures.h"
#include "data/RowSource.h"
#include "data/WorkbookCells.h"
#include "data/WorkbookMapping.h"
#include "data/WorkbookReader.h"
#include "reports/XlsxExport.h"
#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The header row of the partner fixtures, identical in every format.
const QStringList kPartnerCaptions{"名称", "联系人", "联系电话", "地址", "邮编", "主页", "类别", "备注"};

// Each cell goes through workbookCellText, so numbers and dates compare as the text a user would
// see.
QStringList rowTexts(const QVariantList &row)
{
    QStringList texts;
    for (const QVariant &cell : row)
        texts << workbookCellText(cell);
    return texts;
}

// The message a refused file gives, or "" when it was read.
QString refusal(const QString &path, qint64 limit = WorkbookReader::kDefaultMaxUnpackedBytes)
{
    try {
        WorkbookReader reader(path, limit);
        reader.readAll();
    } catch (const WorkbookError &e) {
        return e.message();
    }
    return {};
}

} // namespace

// The same partner list saved as .xlsx and .xls by a spreadsheet program, and as .csv in UTF-8
// and in GB18030: quotes, commas and line breaks inside cells, numbers that are phone numbers, an
// empty row that is skipped while the rows keep their numbers.
TEST(WorkbookReader, ReadsThePartnerListInEveryFormat)
{
    // The braced list holds string literals, so each one is converted into a QString.
    for (const QString name : {"partners.xlsx", "partners.xls", "partners.csv", "partners-gb18030.csv"}) {
        SCOPED_TRACE(name.toStdString());
        WorkbookReader reader(workbookFixture(name));
        EXPECT_EQ(reader.captions(), kPartnerCaptions);
        QList<int> rowNumbers;
        QList<QStringList> rows;
        while (reader.next()) {
            rowNumbers << reader.rowNumber();
            rows << rowTexts(reader.row());
        }
        // Row 1 holds the captions and row 4 is empty and skipped, while rowNumber keeps the
        // sheet's own numbering.
        EXPECT_EQ(rowNumbers, (QList<int>{2, 3, 5}));
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows[0], (QStringList{"上海恒昌五金有限公司", "张伟", "13800138000", "上海市闵行区七莘路 88 号", "201100",
                                        "www.hengchang.cn", "A", "老客户"}));
        // A comma, an apostrophe, a line break inside a cell and quotation marks all come back
        // intact in every format.
        EXPECT_EQ(rows[1], (QStringList{"O'Brien 贸易, 北京", "李娜", "010-62345678", "北京市海淀区\n中关村大街 1 号", "100080",
                                        "", "B", "说\"好\"的"}));
        EXPECT_EQ(rows[2][0], QStringLiteral("杭州顺达物流"));
        // A number stored in the cell comes back as text with no decimals.
        EXPECT_EQ(rows[2][2], QStringLiteral("571"));
        // An empty cell reads as a null QString.
        EXPECT_EQ(rows[2][7], QString());
        // After the last row, progress stands at 1000 per mille.
        EXPECT_EQ(reader.progressPermille(), 1000);
    }
}

TEST(WorkbookReader, DatesNumbersAndBooleansKeepTheirTypes)
{
    for (const QString name : {"types.xlsx", "types.xls"}) {
        SCOPED_TRACE(name.toStdString());
        WorkbookReader reader(workbookFixture(name));
        const QList<QVariantList> rows = reader.readAll();
        ASSERT_EQ(rows.size(), 2);
        // Date-formatted cells come back as QDate when whole and as QDateTime when they carry a
        // time.
        EXPECT_EQ(rows[0][1], QVariant(QDate(2024, 3, 15)));
        EXPECT_EQ(rows[0][2], QVariant(QDateTime(QDate(2024, 3, 15), QTime(8, 30))));
        EXPECT_EQ(rows[0][3], QVariant(12.5));
        EXPECT_EQ(workbookCellText(rows[0][5]), QStringLiteral("13800138000"));
        // An early date in the 1900 system, after its skipped leap day, still maps to the right
        // day.
        EXPECT_EQ(rows[1][1], QVariant(QDate(1900, 3, 1)));
        EXPECT_EQ(rows[1][2], QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))));
        EXPECT_EQ(rows[1][3], QVariant(-3.0));
        bool ok = false;
        EXPECT_EQ(workbookCellNumber(rows[0][4], &ok), 1.0);    // TRUE, as a boolean or as 1
        EXPECT_EQ(workbookCellNumber(rows[1][4], &ok), 0.0);
    }
    WorkbookReader xlsx(workbookFixture("types.xlsx"));
    // Only the .xlsx fixture is checked for keeping TRUE as a bool; for .xls only its numeric
    // value is checked above.
    EXPECT_EQ(xlsx.readAll()[0][4], QVariant(true));
}

// A package written by hand with what other writers produce: the first tab is a chart sheet, the
// worksheet is found through the relationships by an absolute name, inline strings with phonetic
// runs that are not part of the text, cells and rows without references, the 1904 date system
// and a custom date format.
TEST(WorkbookReader, ReadsPackagesOfOtherWriters)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("other.xlsx");
    // The root relationships place the workbook at book/main.xml instead of the usual xl/ path, so
    // the reader has to follow them.
    const QByteArray rels = R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="r1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="book/main.xml"/></Relationships>)";
    const QByteArray workbook = R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<workbookPr date1904="1"/><sheets><sheet name="图表" sheetId="2" r:id="rC"/><sheet name="数据" sheetId="1" r:id="rS"/></sheets></workbook>)";
    // The worksheet target is absolute (/book/s/data.xml), while styles and strings are relative
    // to book/.
    const QByteArray workbookRels = R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rC" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet" Target="charts/c1.xml"/>
<Relationship Id="rS" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/book/s/data.xml"/>
<Relationship Id="rT" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
<Relationship Id="rX" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/></Relationships>)";
    // cellXfs index 1 uses the custom date format 200, and index 2 uses the built-in number format
    // 4.
    const QByteArray styles = R"(<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="200" formatCode="[$-804]yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/></numFmts>
<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs><cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="200"/><xf numFmtId="4"/></cellXfs></styleSheet>)";
    // The second string is split over two runs that join into a caption with a trailing space; the
    // rPh phonetic run is left out of the text.
    const QByteArray strings = R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<si><t>名称</t></si><si><r><t>日</t></r><r><t xml:space="preserve">期 </t></r><rPh sb="0" eb="1"><t>ヒ</t></rPh></si></sst>)";
    // Rows 1 and 2 have no r attribute. Row 9 lists C9 before A9, so cells are placed by
    // reference, not by order, and formula cells yield their cached values.
    const QByteArray sheet = R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row><c t="s"><v>0</v></c><c t="s"><v>1</v></c><c t="inlineStr"><is><t>金额</t></is></c></row>
<row><c t="inlineStr"><is><r><t>螺</t></r><r><t>丝</t></r><rPh><t>ルオ</t></rPh></is></c><c s="1"><v>0</v></c><c s="2"><v>1234.5</v></c></row>
<row r="9"><c r="C9" s="2"><f>1+1</f><v>2</v></c><c r="A9" t="str"><f>"a"&amp;"b"</f><v>ab</v></c></row>
</sheetData></worksheet>)";
    ASSERT_TRUE(writeZipPackage(path, {{"_rels/.rels", rels}, {"book/main.xml", workbook}, {"book/_rels/main.xml.rels", workbookRels},
                                       {"book/styles.xml", styles}, {"book/strings.xml", strings}, {"book/s/data.xml", sheet}}));
    WorkbookReader reader(path);
    // The chart sheet is listed first but is skipped; the first worksheet is read.
    EXPECT_EQ(reader.sheetName(), QStringLiteral("数据"));
    EXPECT_EQ(reader.captions(), (QStringList{"名称", "日期 ", "金额"}));
    ASSERT_TRUE(reader.next());
    // A row without r follows on from the previous one, so it is row 2 here.
    EXPECT_EQ(reader.rowNumber(), 2);
    // Serial 0 with the 1904 flag is that system's first day, and format 200 makes it a date.
    EXPECT_EQ(reader.row(), (QVariantList{QStringLiteral("螺丝"), QDate(1904, 1, 1), 1234.5}));
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.rowNumber(), 9);
    // Row 9 has no B cell, so that position is a null QVariant. The str formula yields text and
    // the numeric formula its cached 2.
    EXPECT_EQ(reader.row(), (QVariantList{QStringLiteral("ab"), QVariant(), 2.0}));
    EXPECT_FALSE(reader.next());
}

// What the program's own export writes (inline strings, dates with a date format) reads back.
TEST(WorkbookReader, ReadsTheProgramsOwnExport)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("export.xlsx");
    // Includes a quote inside text and a date-time with seconds, to check that both survive the
    // round trip.
    ListRowSource rows({"GoodsName", "Amount", "BillDate"},
                       {{QStringLiteral("螺丝 \"M3\""), 12.25, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))}});
    // Column names map to captions, and those captions become the header row that is read back.
    XlsxExport::write(path, {{"GoodsName", "商品名称"}, {"Amount", "数量"}, {"BillDate", "日期"}}, rows, {});
    WorkbookReader reader(path);
    EXPECT_EQ(reader.captions(), (QStringList{"商品名称", "数量", "日期"}));
    const QList<QVariantList> read = reader.readAll();
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0], (QVariantList{QStringLiteral("螺丝 \"M3\""), 12.25, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))}));
}

TEST(WorkbookReader, RefusesWhatItCannotRead)
{
    QTemporaryDir dir;
    const QByteArray xlsx = readFile(workbookFixture("partners.xlsx"));
    const QByteArray xls = readFile(workbookFixture("partners.xls"));
    ASSERT_FALSE(xlsx.isEmpty());
    // XOR with a fixed byte garbles the deflated data so that decompression fails.
    QByteArray corrupt = xlsx;
    for (qsizetype i = 600; i < 1400; ++i)    // inside the deflated parts
        corrupt[i] = char(corrupt[i] ^ 0x5A);
    const QString notZipPackage = dir.filePath("not-a-workbook.xlsx");
    // A valid zip without any workbook part counts as a wrong kind of file, not as damage.
    ASSERT_TRUE(writeZipPackage(notZipPackage, {{"readme.txt", "hello"}}));
    const QString brokenXml = dir.filePath("broken-xml.xlsx");
    // XML cut off inside an otherwise valid zip counts as damage, not as a wrong format.
    ASSERT_TRUE(writeZipPackage(brokenXml, {{"xl/workbook.xml", "<workbook><sheets><sheet name='a' r:id="}}));

    struct Case
    {
        const char *name;
        QByteArray bytes;    // written unless empty and the file exists already
        QString expected;
        qint64 limit = WorkbookReader::kDefaultMaxUnpackedBytes;
    };
    // Truncated or garbled packages and an empty file read as damaged. Text or NUL bytes that are
    // not a spreadsheet read as the wrong kind of file. blank.csv has only whitespace cells, so
    // its sheet counts as empty. With a 4096-byte limit, the message shows 4 kB.
    const QList<Case> cases{
        {"truncated.xlsx", xlsx.left(xlsx.size() / 2), QStringLiteral("工作簿“truncated.xlsx”已损坏或不完整，无法读取。")},
        {"corrupt.xlsx", corrupt, QStringLiteral("工作簿“corrupt.xlsx”已损坏或不完整，无法读取。")},
        {"truncated.xls", xls.left(xls.size() / 3), QStringLiteral("工作簿“truncated.xls”已损坏或不完整，无法读取。")},
        {"empty.xlsx", QByteArray(), QStringLiteral("工作簿“empty.xlsx”已损坏或不完整，无法读取。")},
        {"letter.doc", QByteArray("Dear sir"), QStringLiteral("文件“letter.doc”不是可以导入的工作簿（.xlsx、.xls 或 .csv）。")},
        {"binary.csv", QByteArray("a,b\0\1\2", 7), QStringLiteral("文件“binary.csv”不是可以导入的工作簿（.xlsx、.xls 或 .csv）。")},
        {"not-a-workbook.xlsx", {}, QStringLiteral("文件“not-a-workbook.xlsx”不是可以导入的工作簿（.xlsx、.xls 或 .csv）。")},
        {"broken-xml.xlsx", {}, QStringLiteral("工作簿“broken-xml.xlsx”已损坏或不完整，无法读取。")},
        {"blank.csv", QByteArray("\r\n , \n\n"), QStringLiteral("工作簿“blank.csv”的第一个工作表是空的，没有可以导入的数据。")},
        {"nocaptions.csv", QByteArray("\n甲,1\n"),
         QStringLiteral("工作簿“nocaptions.csv”第一个工作表的第 1 行没有列标题。第 1 行应是各列的标题，数据从第 2 行开始。")},
        {"big.xlsx", xlsx, QStringLiteral("工作簿“big.xlsx”解开后超过 4 kB，不能导入。请把数据分成几个较小的文件。"), 4096},
        {"big.xls", xls, QStringLiteral("工作簿“big.xls”解开后超过 4 kB，不能导入。请把数据分成几个较小的文件。"), 4096},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        // Only the two packages made above exist already; every other case, empty.xlsx included,
        // is written here.
        if (!QFile::exists(path)) {
            ASSERT_TRUE(writeFile(path, c.bytes));
        }
        EXPECT_EQ(refusal(path, c.limit), c.expected);
    }
    // A missing file fails at open, and only the start of its message is fixed.
    EXPECT_TRUE(refusal(dir.filePath("missing.xlsx")).startsWith(QStringLiteral("无法打开文件“missing.xlsx”")));
}

// A small package of many empty shared strings or empty cells would cost memory or time far
// beyond its size: both counts are capped (lowered here so the files stay small).
TEST(WorkbookReader, RefusesTooManySharedStringsOrCells)
{
    QTemporaryDir dir;
    // Limits lowered to 1000 shared strings and 2000 cells.
    WorkbookLimits limits;
    limits.sharedStrings = 1000;
    limits.cells = 2000;
    const QByteArray caption = R"(<row r="1"><c t="inlineStr"><is><t>名称</t></is></c></row>)";
    struct Case { const char *name; QByteArray rows; QByteArray strings; QString expected; };
    // Each refused file is one over its limit. within.xlsx has exactly 1000 strings, so reaching a
    // limit is allowed, and 1 caption plus 1990 cells gives 1991, under 2000. The messages format
    // the counts with thousands separators.
    const QList<Case> cases{
        {"strings.xlsx", caption, QByteArray("<si/>").repeated(1001),
         QStringLiteral("工作簿“strings.xlsx”的文本条目超过 1,000 条，不能导入。请把数据分成几个较小的文件。")},
        {"cells.xlsx", caption + "<row r=\"2\">" + QByteArray("<c/>").repeated(2001) + "</row>", {},
         QStringLiteral("工作簿“cells.xlsx”的单元格超过 2,000 个，不能导入。请把数据分成几个较小的文件。")},
        {"within.xlsx", caption + "<row r=\"2\">" + QByteArray("<c/>").repeated(1990) + "</row>", QByteArray("<si/>").repeated(1000), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeSheetXlsx(path, c.rows, c.strings));
        QString message;
        try {
            WorkbookReader reader(path, limits);
            reader.readAll();
        } catch (const WorkbookError &e) {
            message = e.message();
        }
        EXPECT_EQ(message, c.expected);
    }
    // CSV rows count their cells too.
    const QString csv = dir.filePath("many.csv");
    // Two header cells plus 1001 rows of two cells make 2004 cells, which is over the 2000 cap.
    ASSERT_TRUE(writeFile(csv, "a,b\n" + QByteArray("1,2\n").repeated(1001)));
    WorkbookReader reader(csv, limits);
    EXPECT_THROW(reader.readAll(), WorkbookError);
}

TEST(WorkbookCells, SerialDatesFormatsTextsAndNumbers)
{
    // Serials 59 and 61 give consecutive days, so serial 60, the 1900 system's nonexistent leap
    // day, is jumped over.
    EXPECT_EQ(workbookSerialToDate(1), QVariant(QDate(1900, 1, 1)));
    EXPECT_EQ(workbookSerialToDate(59), QVariant(QDate(1900, 2, 28)));
    EXPECT_EQ(workbookSerialToDate(61), QVariant(QDate(1900, 3, 1)));
    // The fractional part is the time of day: .5 is noon.
    EXPECT_EQ(workbookSerialToDate(45366.5), QVariant(QDateTime(QDate(2024, 3, 15), QTime(12, 0))));
    // A serial below 1 is a time only.
    EXPECT_EQ(workbookSerialToDate(0.25), QVariant(QTime(6, 0)));
    // The second argument selects the 1904 system, where serial 0 is its first day.
    EXPECT_EQ(workbookSerialToDate(0, true), QVariant(QDate(1904, 1, 1)));
    // Negative and far-out serials give an invalid QVariant.
    EXPECT_FALSE(workbookSerialToDate(-1).isValid());
    EXPECT_FALSE(workbookSerialToDate(1e12).isValid());

    // With the custom id 164 only the code decides. Quoted text, escaped letters such as \m,
    // colours and exponents are not date parts; y, m, d, h and [h] outside quotes are, and a
    // locale prefix is ignored.
    const QList<std::pair<QString, bool>> formats{
        {"General", false}, {"0.00", false}, {"0.00E+00", false}, {"#,##0;[Red]-#,##0", false}, {"@", false},
        {"\"TRUE\";\"TRUE\";\"FALSE\"", false}, {"0\\m", false}, {"yyyy\\-mm\\-dd", true}, {"[$-804]yyyy\"年\"m\"月\"", true},
        {"h:mm AM/PM", true}, {"[h]:mm:ss", true}};
    for (const auto &[code, isDate] : formats)
        EXPECT_EQ(workbookIsDateFormat(164, code), isDate) << code.toStdString();
    // With no code, built-in ids decide: 14 and 31 are date formats, 4 is not.
    EXPECT_TRUE(workbookIsDateFormat(14, {}));
    EXPECT_TRUE(workbookIsDateFormat(31, {}));
    EXPECT_FALSE(workbookIsDateFormat(4, {}));

    // Whole numbers print with no exponent or decimals, and 0.1 + 0.2 shows as 0.3 rather than its
    // binary remainder.
    EXPECT_EQ(workbookCellText(13800138000.0), QStringLiteral("13800138000"));
    EXPECT_EQ(workbookCellText(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(workbookCellText(QVariant()), QString());
    EXPECT_EQ(workbookCellText(QDate(2024, 1, 2)), QStringLiteral("2024-01-02"));
    // Column letters are zero-based: 0 is A, 26 is AA, 27 is AB.
    EXPECT_EQ(workbookColumnLetters(0), QStringLiteral("A"));
    EXPECT_EQ(workbookColumnLetters(27), QStringLiteral("AB"));
    // The row is given as shown to the user, while the column is zero-based: 2 is C.
    EXPECT_EQ(workbookCellPlace(12, 2), QStringLiteral("第 12 行 C 列"));

    bool ok = false;
    // Surrounding spaces and thousands separators are accepted; a trailing unit is not, and ok
    // turns false.
    EXPECT_EQ(workbookCellNumber(QStringLiteral(" 1,234.5 "), &ok), 1234.5);
    EXPECT_TRUE(ok);
    workbookCellNumber(QStringLiteral("12元"), &ok);
    EXPECT_FALSE(ok);
    // An empty cell counts as 0 with ok true.
    EXPECT_EQ(workbookCellNumber(QVariant(), &ok), 0.0);
    EXPECT_TRUE(ok);
}

TEST(FieldMapping, PreselectsByExactCaption)
{
    // Each field has a number, a column name and a caption; field numbers need not be consecutive.
    const QList<ImportField> fields{{1, "CustomerName", "名称"}, {2, "ContactMan", "联系人"}, {6, "Address", "地址"}};
    // Captions match after trimming, so the padded one still matches. A longer caption containing
    // a field's caption does not match, and the first caption appears twice.
    FieldMapping mapping = FieldMapping::byCaption({"名称", " 联系人 ", "地址", "公司名称", "名称"}, fields);
    EXPECT_EQ(mapping.fieldNumber(0), 1);
    EXPECT_EQ(mapping.fieldNumber(1), 2);
    EXPECT_EQ(mapping.fieldNumber(2), 6);
    // An unmatched column gets field 0, whose caption is the do-not-import text.
    EXPECT_EQ(mapping.fieldNumber(3), 0);
    EXPECT_EQ(mapping.fieldCaption(mapping.fieldNumber(3)), QStringLiteral("不导入"));
    EXPECT_EQ(mapping.columnFor(1), 4);    // a later column wins
    // Clearing column 4 leaves column 0 as the one mapped to field 1, which is found below by a
    // differently cased column name.
    mapping.setFieldNumber(4, 0);
    mapping.setFieldNumber(3, 99);         // not in the table: ignored
    EXPECT_EQ(mapping.columnFor(QStringLiteral("customername")), 0);
    EXPECT_EQ(mapping.fieldNumber(3), 0);
    EXPECT_TRUE(mapping.anyMapped());
    // No caption matched, so nothing is mapped.
    EXPECT_FALSE(FieldMapping::byCaption({"甲"}, fields).anyMapped());
}

// Pictures come in the order the drawing lists them, whatever the names of their files; a sheet
// without a drawing and the other formats have none.
TEST(WorkbookReader, PicturesOfTheWorksheetInTheirOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pictures.xlsx");
    // Two distinct byte strings; only their identity matters, not whether they decode as images.
    const QByteArray first = "\x89PNG first", second = "\xFF\xD8 second";
    const QByteArray workbook = R"(<workbook xmlns:r="urn:r"><sheets><sheet name="s" r:id="rS"/></sheets></workbook>)";
    const QByteArray workbookRels = R"(<Relationships><Relationship Id="rS" Type="x/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)";
    const QByteArray sheet = R"(<worksheet><sheetData><row r="1"><c t="inlineStr"><is><t>商品名称</t></is></c></row></sheetData><drawing r:id="d"/></worksheet>)";
    const QByteArray sheetRels = R"(<Relationships><Relationship Id="d" Type="x/drawing" Target="../drawings/drawing1.xml"/></Relationships>)";
    // The drawing lists img2 first. img2 points at image2.png, which holds first, so the order
    // follows the drawing, not the file names.
    const QByteArray drawing = R"(<xdr:wsDr xmlns:xdr="urn:xdr" xmlns:a="urn:a" xmlns:r="urn:r">
<xdr:twoCellAnchor><xdr:pic><xdr:blipFill><a:blip r:embed="img2"/></xdr:blipFill></xdr:pic></xdr:twoCellAnchor>
<xdr:twoCellAnchor><xdr:pic><xdr:blipFill><a:blip r:embed="img1"/></xdr:blipFill></xdr:pic></xdr:twoCellAnchor></xdr:wsDr>)";
    const QByteArray drawingRels = R"(<Relationships><Relationship Id="img1" Type="x/image" Target="../media/image1.jpeg"/>
<Relationship Id="img2" Type="x/image" Target="../media/image2.png"/></Relationships>)";
    ASSERT_TRUE(writeZipPackage(path, {{"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", workbookRels},
                                       {"xl/worksheets/sheet1.xml", sheet}, {"xl/worksheets/_rels/sheet1.xml.rels", sheetRels},
                                       {"xl/drawings/drawing1.xml", drawing}, {"xl/drawings/_rels/drawing1.xml.rels", drawingRels},
                                       {"xl/media/image1.jpeg", second}, {"xl/media/image2.png", first}}));
    WorkbookReader reader(path);
    EXPECT_EQ(reader.captions(), QStringList{"商品名称"});
    EXPECT_EQ(reader.pictures(), (QList<QByteArray>{first, second}));
    EXPECT_FALSE(reader.next());
    // A worksheet without a drawing yields no pictures.
    EXPECT_TRUE(WorkbookReader(workbookFixture("partners.xlsx")).pictures().isEmpty());

    // Saved by a spreadsheet program: 甲 with a red picture, 乙 with a blue one.
    WorkbookReader saved(workbookFixture("pictures.xlsx"));
    ASSERT_TRUE(saved.next());
    // pictures() still works after next() has started streaming rows.
    const QList<QByteArray> images = saved.pictures();
    ASSERT_EQ(images.size(), 2);
    // Pixel (5, 5) samples each saved image's colour, showing that the pictures keep their sheet
    // order.
    EXPECT_EQ(QImage::fromData(images[0]).pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(QImage::fromData(images[1]).pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(saved.value(0), QVariant(QStringLiteral("甲")));    // the rows stream on meanwhile
    ASSERT_TRUE(saved.next());
    EXPECT_EQ(saved.value(0), QVariant(QStringLiteral("乙")));
    // An .xls file yields no pictures.
    EXPECT_TRUE(WorkbookReader(workbookFixture("partners.xls")).pictures().isEmpty());
}
