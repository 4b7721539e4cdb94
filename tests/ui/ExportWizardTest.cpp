/*
 * Exercises the export wizard, its use from the data grid, and the progress dialog's cancel path,
 * each as a real widget under QTest. The wizard takes a column list and a RowOpener and walks two
 * pages: a file page, then a column page. It writes only the checked columns, to xlsx or csv
 * according to the file name. A MessageBoxes object answers the boxes the wizard raises by polling
 * for them while it lives, and the tests check their texts afterwards.
 */
#include "../core/GridProbeTable.h"
#include "../core/XlsxReadBack.h"
#include "widgets/DataGrid.h"
#include "widgets/ExportWizard.h"
#include "widgets/ProgressDialog.h"
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers every message box that opens while it lives and keeps their texts.
class MessageBoxes
{
public:
    MessageBoxes()
    {
        // The box is modal and opened from inside the code under test, so it is found by polling
        // the active modal widget. Each tick accepts at most one box.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->accept();
            }
        });
        m_timer.start(5);
    }
    // Texts in the order the boxes were answered.
    QStringList texts;
private:
    QTimer m_timer;
};

// ASSERT_NE inside a void helper ends only this helper, not the calling test.
void click(QWidget *parent, const char *name)
{
    auto *button = parent->findChild<QPushButton *>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList folderEntries(const QString &dir)
{
    // Hidden files are counted too, so any file left behind by a failed write would make the list
    // non-empty.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

const QList<ExportColumn> kColumns{{"GoodsName", "商品名称"}, {"Amount", "数量"}, {"UnitPrice", "单价"}};

RowOpener probeRows()
{
    // Each call builds a new two-row source rather than handing out a shared one.
    return [] {
        return std::make_unique<ListRowSource>(QStringList{"GoodsName", "Amount", "UnitPrice"},
                                               QList<QVariantList>{{QStringLiteral("螺丝"), 3.0, 1.25},
                                                                   {QStringLiteral("螺母"), 4.0, 0.5}});
    };
}

} // namespace

TEST(ExportWizard, WalksBothPagesAndWritesTheCheckedColumns)
{
    QTemporaryDir dir;
    MessageBoxes boxes;
    ExportWizard wizard(nullptr, kColumns, probeRows(), DecimalSettings{1, 2, 2}, QStringLiteral("销售日报"),
                        QStringLiteral("销售日报"));
    wizard.show();
    auto *back = wizard.findChild<QPushButton *>(QStringLiteral("Btn_Prior"));
    auto *next = wizard.findChild<QPushButton *>(QStringLiteral("Btn_Next"));
    EXPECT_FALSE(back->isVisible());

    // With the name field still empty, Next raises a message and the wizard stays on page 1.
    click(&wizard, "Btn_Next");
    EXPECT_EQ(boxes.texts, QStringList{"请先输入要导出的文件名!"});
    EXPECT_EQ(wizard.page(), 1);

    // The name is given without an extension.
    wizard.findChild<QLineEdit *>(QStringLiteral("FileEdit"))->setText(dir.filePath(QStringLiteral("日报")));
    click(&wizard, "Btn_Next");
    EXPECT_EQ(wizard.page(), 2);
    EXPECT_TRUE(back->isVisible());
    EXPECT_EQ(next->text(), QStringLiteral("完成"));
    auto *fields = wizard.findChild<QListWidget *>(QStringLiteral("FieldList"));
    ASSERT_EQ(fields->count(), 3);
    EXPECT_EQ(fields->item(1)->text(), QStringLiteral("数量"));
    // The column page starts with nothing checked, so finishing at once is refused with a message.
    EXPECT_TRUE(wizard.checkedColumns().isEmpty());

    click(&wizard, "Btn_Next");
    EXPECT_EQ(boxes.texts.last(), QStringLiteral("请选择要输出的列"));

    click(&wizard, "Btn_CheckAll");
    EXPECT_EQ(wizard.checkedColumns().size(), 3);
    click(&wizard, "Btn_UncheckAll");
    fields->item(0)->setCheckState(Qt::Checked);
    fields->item(2)->setCheckState(Qt::Checked);
    // Only columns 0 and 2 are checked, so 单价 lands in column B and no column C is written.
    click(&wizard, "Btn_Next");

    // The wizard added the .xlsx extension to the name typed on page 1.
    const QString written = dir.filePath(QStringLiteral("日报.xlsx"));
    EXPECT_EQ(boxes.texts.last(), QStringLiteral("数据已导出到") + QDir::toNativeSeparators(written));
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    const XlsxReadBack book(written);
    ASSERT_TRUE(book.ok);
    EXPECT_EQ(book.text("A1"), QStringLiteral("销售日报"));
    EXPECT_EQ(book.text("A2"), QStringLiteral("商品名称"));
    EXPECT_EQ(book.text("B2"), QStringLiteral("单价"));
    // Row 1 holds the title, row 2 the captions, and rows 3 and 4 the two data rows, so B4 is the
    // second row's unit price.
    EXPECT_EQ(book.text("B4"), QStringLiteral("0.5"));
    EXPECT_FALSE(book.cells.contains("C2"));
}

TEST(ExportWizard, AWriteErrorIsShownAndTheWizardStays)
{
    QTemporaryDir dir;
    MessageBoxes boxes;
    ExportWizard wizard(nullptr, kColumns, probeRows(), DecimalSettings{}, QStringLiteral("x"));
    wizard.show();
    // The path runs through folders that do not exist, so the write itself fails.
    wizard.setFileName(dir.filePath(QStringLiteral("no/such/folder/x.xlsx")));
    click(&wizard, "Btn_Next");
    wizard.checkColumns();
    click(&wizard, "Btn_Next");
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts.first().startsWith(QStringLiteral("无法写入文件"))) << boxes.texts.first().toStdString();
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(wizard.page(), 2);
    // The failed write left no file in the temporary folder.
    EXPECT_TRUE(folderEntries(dir.path()).isEmpty());
}

TEST(ExportWizard, ExportsAGridsRowsAndShownColumns)
{
    QTemporaryDir dir;
    Database db(DbConfig::sqlite(dir.filePath(QStringLiteral("grid.db"))));
    db.open();
    createGridProbe(db, 300);
    DataGrid grid;
    auto *model = new QueryModel(db, &grid);
    model->setChunkSize(50);
    model->setCaptions({{QStringLiteral("GoodsName"), QStringLiteral("商品名称")}});
    // Hidden fields stay out of the export column list, as does the row-number column.
    model->setHiddenFields({QStringLiteral("ID"), QStringLiteral("AddDate")});
    grid.setModel(model);
    model->setQuery(gridProbeSelect());

    const QList<ExportColumn> columns = grid.exportColumns();
    ASSERT_EQ(columns.size(), 4);    // no 序号, no hidden columns
    EXPECT_EQ(columns.at(0).field, QStringLiteral("GoodsName"));
    EXPECT_EQ(columns.at(0).caption, QStringLiteral("商品名称"));

    MessageBoxes boxes;
    // The export opens the wizard modally and blocks, so these steps are queued before the call
    // and run inside the wizard's own event loop.
    QTimer::singleShot(0, [&dir] {
        auto *wizard = qobject_cast<ExportWizard *>(QApplication::activeModalWidget());
        ASSERT_NE(wizard, nullptr);
        // The .csv extension makes the wizard write CSV, and only two of the four columns are then
        // checked.
        wizard->setFileName(dir.filePath(QStringLiteral("grid.csv")));
        click(wizard, "Btn_Next");
        wizard->checkColumns({QStringLiteral("GoodsName"), QStringLiteral("Amount")});
        click(wizard, "Btn_Next");
    });
    grid.exportToExcel(QStringLiteral("商品"));
    ASSERT_EQ(boxes.texts.size(), 1);
    QFile csv(dir.filePath(QStringLiteral("grid.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    EXPECT_EQ(lines.size(), 302);    // captions, 300 rows, the empty piece after the last line break
    // Lines end in CRLF, so splitting on LF leaves the carriage return at the end of each piece.
    EXPECT_EQ(QString::fromUtf8(lines.at(1)), QStringLiteral("商品1,1.00\r"));
    // The grid's model has still fetched only its first chunk of 50, so the export read all 300
    // rows without paging them into the grid.
    EXPECT_EQ(model->fetchedRowCount(), 50);
}

TEST(ProgressDialog, CancelStopsTheWork)
{
    ProgressDialog progress(nullptr, QStringLiteral("导出到Excel"), QStringLiteral("正在导出数据，请稍候。。。"), 10, true);
    progress.show();
    const auto step = progress.callback();
    // The callback returns true while the work may go on.
    EXPECT_TRUE(step(1, 10));
    click(&progress, "Btn_Cancel");
    EXPECT_TRUE(progress.wasCancelled());
    EXPECT_FALSE(step(2, 10));
    // Cancelling only sets the flag that the callback reports; the dialog stays open.
    EXPECT_TRUE(progress.isVisible());    // the owner closes it when the work has stopped
}
