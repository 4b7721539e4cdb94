/*
 * Tests DataGrid over a QueryModel on the GridProbe table in a SQLite file under a per-test
 * temporary directory. makeGrid fills the table once per test, sets captions and a hidden ID
 * column, and places the grid in a top-level window held in m_windows, so it lives until the
 * fixture ends or the list is cleared. From the footers and copied text below, Amount equals ID
 * and UnitPrice is a quarter of it, which makes the sums easy to check by hand. Tests show the
 * window, or make it active, when fetching, header clicks or grid keys need it.
 */
#include "../core/GridProbeTable.h"
#include "widgets/DataGrid.h"
#include "widgets/GridFindBar.h"
#include "widgets/GridStyle.h"
#include "widgets/GroupModel.h"
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// A grid over the probe table in a SQLite file of its own.
class DataGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT in SetUp ends the test early if the temporary directory could not be made, before
        // any database is opened.
        ASSERT_TRUE(m_dir.isValid());
        m_db = std::make_unique<Database>(DbConfig::sqlite(m_dir.filePath(QStringLiteral("grid.db"))));
        m_db->open();
    }

    // The grid lives in a top-level window, as on a screen.
    DataGrid *makeGrid(int rows, bool withNull = false)
    {
        // Only the first call in a test creates and fills the table; later calls reuse those rows
        // and ignore `rows` and `withNull`.
        if (!m_db->tableExists(QStringLiteral("GridProbe")))
            createGridProbe(*m_db, rows, withNull);
        auto window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("TFm_GridProbe"));
        window->resize(800, 400);
        // The window owns the grid and the grid owns the model, so destroying the window in
        // m_windows tears down all three.
        auto *grid = new DataGrid(window.get());
        grid->resize(800, 400);
        auto *model = new QueryModel(*m_db, grid);
        // Captions replace field names in the header. ID is hidden by the screen, not by the user,
        // which matters in ColumnsHiddenByTheScreenAndByTheUserStayApart.
        model->setCaptions({{QStringLiteral("GoodsName"), QStringLiteral("商品名称")},
                            {QStringLiteral("Amount"), QStringLiteral("数量")},
                            {QStringLiteral("UnitPrice"), QStringLiteral("单价")}});
        model->setHiddenFields({QStringLiteral("ID")});
        grid->setModel(model);
        // With these settings, the footers below show Amount with one decimal and UnitPrice with
        // three, such as "500,500.0" and "125,125.000".
        ApplyGridStyle(*grid, DecimalSettings{1, 3, 2});
        m_windows.push_back(std::move(window));
        return grid;
    }

    // The layout file name is built from this directory and the window's object name, so
    // TFm_GridProbe gives "Cfg/TFm_GridProbeMainCfg.Ini".
    QString layoutDir() const { return m_dir.path() + QStringLiteral("/Cfg/"); }

    // The click goes to the middle of the column's section in header-viewport coordinates.
    // sectionViewportPosition follows the section's current visual position, so this still works
    // after a column has been moved.
    static void clickHeader(DataGrid *grid, const QString &field)
    {
        QHeaderView *header = grid->view()->horizontalHeader();
        const int column = grid->model()->columnOf(field);
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    // Members are destroyed in reverse order, so the windows and their models go before the
    // database closes, and the database closes before the temporary directory is removed.
    std::vector<std::unique_ptr<QWidget>> m_windows;
};

} // namespace

TEST_F(DataGridTest, RowNumbersAndFormattedFooter)
{
    DataGrid *grid = makeGrid(1000);
    grid->setFooterCaption(QStringLiteral("GoodsName"), QStringLiteral("合计："));
    grid->setFooterSum(QStringLiteral("Amount"));
    grid->setFooterSum(QStringLiteral("UnitPrice"));
    grid->setFooterCount(QStringLiteral("StorageName"));
    grid->model()->setQuery(gridProbeSelect());

    QueryModel *model = grid->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("序号"));
    // Column 0 is the generated row-number column, captioned 序号 and counted from 1, so model row
    // 41 reads "42".
    EXPECT_EQ(model->data(model->index(41, 0)).toString(), QStringLiteral("42"));
    EXPECT_TRUE(grid->view()->isColumnHidden(model->columnOf(QStringLiteral("ID"))));
    // Sums of all 1000 rows, fetched or not, in the formats of the decimal settings.
    EXPECT_EQ(grid->footerText(QStringLiteral("Amount")), QStringLiteral("500,500.0"));
    EXPECT_EQ(grid->footerText(QStringLiteral("UnitPrice")), QStringLiteral("125,125.000"));
    EXPECT_EQ(grid->footerText(QStringLiteral("GoodsName")), QStringLiteral("合计："));
    EXPECT_EQ(grid->footerText(QStringLiteral("StorageName")), QStringLiteral("1000"));

    // A narrower result follows at once.
    model->setQuery(gridProbeSelect() + QStringLiteral(" WHERE ID <= ?"), {4});
    EXPECT_EQ(grid->footerText(QStringLiteral("Amount")), QStringLiteral("10.0"));
    grid->setDecimals(DecimalSettings{0, 0, 0});
    EXPECT_EQ(grid->footerText(QStringLiteral("UnitPrice")), QStringLiteral("3"));
    EXPECT_EQ(model->data(model->index(3, model->columnOf(QStringLiteral("UnitPrice")))).toString(), QStringLiteral("1"));
}

TEST_F(DataGridTest, HundredThousandRowsOpenWithoutLoadingThemAll)
{
    DataGrid *grid = makeGrid(100000);
    grid->setFooterSum(QStringLiteral("Amount"));
    grid->window()->show();
    grid->model()->setQuery(gridProbeSelect());
    QApplication::processEvents();

    QueryModel *model = grid->model();
    // Only the first chunks are fetched, yet totalRowCount and the footer cover all 100000 rows:
    // 100000·100001/2 = 5,000,050,000.
    EXPECT_LT(model->fetchedRowCount(), 2000);
    EXPECT_EQ(model->totalRowCount(), 100000);
    EXPECT_EQ(grid->footerText(QStringLiteral("Amount")), QStringLiteral("5,000,050,000.0"));

    // Scrolling down reads further chunks.
    const int before = model->fetchedRowCount();
    QScrollBar *bar = grid->view()->verticalScrollBar();
    // Jumping to the bottom of the scroll bar fetches more rows, but not the whole result.
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    EXPECT_GT(model->fetchedRowCount(), before);
    EXPECT_LT(model->fetchedRowCount(), 100000);
}

TEST_F(DataGridTest, HeaderClickSortsInTheDatabase)
{
    DataGrid *grid = makeGrid(5000);
    grid->window()->show();
    QueryModel *model = grid->model();
    model->setQuery(gridProbeSelect());
    const int amount = model->columnOf(QStringLiteral("Amount"));

    clickHeader(grid, QStringLiteral("Amount"));
    EXPECT_EQ(model->sortOrder(), Qt::AscendingOrder);
    // The first click sorts ascending, so row 0 holds the smallest Amount, 1. The second click
    // sorts descending.
    EXPECT_EQ(model->value(0, amount).toInt(), 1);
    clickHeader(grid, QStringLiteral("Amount"));
    EXPECT_EQ(model->sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(model->value(0, amount).toInt(), 5000);    // the largest of all rows
    // Row 0 shows the largest Amount while fewer than 5000 rows are fetched, so the order comes
    // from the database rather than from the rows already read.
    EXPECT_LT(model->fetchedRowCount(), 5000);
    EXPECT_EQ(grid->view()->horizontalHeader()->sortIndicatorSection(), amount);
    EXPECT_EQ(grid->view()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    // The row number column does not sort.
    clickHeader(grid, QueryModel::kRowNumberField);
    EXPECT_EQ(model->sortField().toLower(), QStringLiteral("amount"));
}

TEST_F(DataGridTest, LayoutIsSavedOnCloseAndRestoredByColumnName)
{
    const QString file = layoutDir() + QStringLiteral("TFm_GridProbeMainCfg.Ini");
    {
        DataGrid *grid = makeGrid(50);
        grid->setLayoutFile(layoutDir(), grid->window()->objectName());
        grid->window()->show();
        QueryModel *model = grid->model();
        model->setQuery(gridProbeSelect());
        QHeaderView *header = grid->view()->horizontalHeader();
        const int price = model->columnOf(QStringLiteral("UnitPrice"));
        // Visual index 0 is the row-number column, so moving UnitPrice to 1 puts it right after
        // 序号.
        header->moveSection(header->visualIndex(price), 1);    // right after 序号
        header->resizeSection(model->columnOf(QStringLiteral("GoodsName")), 234);
        header->setSectionHidden(model->columnOf(QStringLiteral("StorageName")), true);
        clickHeader(grid, QStringLiteral("Amount"));
        clickHeader(grid, QStringLiteral("Amount"));
        // Closing the window writes the layout file. Clearing m_windows destroys this grid, so the
        // next makeGrid starts a new grid on the same 50 rows.
        grid->window()->close();    // the owning screen closes
        EXPECT_TRUE(QFile::exists(file));
        m_windows.clear();
    }

    // Another statement with the columns in another order and one more column.
    DataGrid *grid = makeGrid(50);
    grid->setLayoutFile(layoutDir(), QStringLiteral("TFm_GridProbe"));
    QueryModel *model = grid->model();
    // The columns are matched by name, not position, so the saved order, width, hidden column and
    // descending Amount sort all come back. The new TotalPrice column stays visible, and row 0
    // holds Amount 50.
    model->setQuery(QStringLiteral("SELECT AddDate, StorageName, Amount, GoodsName, ID, UnitPrice, "
                                   "Amount * UnitPrice AS TotalPrice FROM GridProbe"));
    QHeaderView *header = grid->view()->horizontalHeader();
    EXPECT_EQ(header->logicalIndex(0), 0);
    EXPECT_EQ(header->logicalIndex(1), model->columnOf(QStringLiteral("UnitPrice")));
    EXPECT_EQ(header->sectionSize(model->columnOf(QStringLiteral("GoodsName"))), 234);
    EXPECT_TRUE(header->isSectionHidden(model->columnOf(QStringLiteral("StorageName"))));
    EXPECT_FALSE(header->isSectionHidden(model->columnOf(QStringLiteral("TotalPrice"))));
    EXPECT_EQ(model->sortField().toLower(), QStringLiteral("amount"));
    EXPECT_EQ(model->sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(model->value(0, QStringLiteral("Amount")).toInt(), 50);

    // A sort re-runs the statement; the arrangement stays.
    grid->window()->show();
    // Sorting by GoodsName re-runs the statement, but the moved, resized and hidden columns keep
    // their arrangement.
    clickHeader(grid, QStringLiteral("GoodsName"));
    EXPECT_EQ(header->logicalIndex(1), model->columnOf(QStringLiteral("UnitPrice")));
    EXPECT_EQ(header->sectionSize(model->columnOf(QStringLiteral("GoodsName"))), 234);
    EXPECT_TRUE(header->isSectionHidden(model->columnOf(QStringLiteral("StorageName"))));
}

TEST_F(DataGridTest, ColumnsHiddenByTheScreenAndByTheUserStayApart)
{
    DataGrid *grid = makeGrid(5);
    QueryModel *model = grid->model();
    model->setQuery(gridProbeSelect());
    QHeaderView *header = grid->view()->horizontalHeader();
    const int storage = model->columnOf(QStringLiteral("StorageName"));
    const int id = model->columnOf(QStringLiteral("ID"));
    header->setSectionHidden(storage, true);    // the user's choice
    // Changing a caption must not undo the column the user hid.
    model->setCaption(QStringLiteral("Amount"), QStringLiteral("入库数量"));
    EXPECT_TRUE(header->isSectionHidden(storage));
    EXPECT_TRUE(header->isSectionHidden(id));

    // Clearing the screen's hidden fields shows ID again but leaves the user's hidden StorageName
    // alone. currentLayout records only the user's choice, keyed by lower-case field name.
    model->setHiddenFields({});    // the screen shows its key column again
    EXPECT_FALSE(header->isSectionHidden(id));
    EXPECT_TRUE(header->isSectionHidden(storage));
    const ColumnLayout layout = grid->currentLayout();
    EXPECT_TRUE(layout.hidden.contains(QStringLiteral("storagename")));
    EXPECT_FALSE(layout.hidden.contains(QStringLiteral("id")));
}

TEST_F(DataGridTest, CopiesSelectedRowsWithCaptions)
{
    DataGrid *grid = makeGrid(10);
    QueryModel *model = grid->model();
    // Rows 0 and 2 are selected. The copy has the visible captions, then one tab-separated line
    // per selected row, with row number and values in the decimal formats. The hidden ID column is
    // left out, and unselected row 1 is skipped.
    model->setQuery(QStringLiteral("SELECT ID, GoodsName, Amount, UnitPrice FROM GridProbe ORDER BY ID"));
    grid->view()->selectRow(0);
    grid->view()->selectionModel()->select(model->index(2, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->copyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("序号\t商品名称\t数量\t单价\n"
                             "1\t商品1\t1.0\t0.250\n"
                             "3\t商品3\t3.0\t0.750\n"));
}

TEST_F(DataGridTest, EnterAndDoubleClickActivateTheRow)
{
    DataGrid *grid = makeGrid(10);
    grid->window()->show();
    grid->model()->setQuery(gridProbeSelect());
    QSignalSpy activated(grid, &DataGrid::rowActivated);
    // Row 4 holds ID 5. rowActivated carries the model row: 4 from Return on the current index,
    // then 2 from the double-click.
    grid->view()->setCurrentIndex(grid->model()->index(4, 1));
    EXPECT_EQ(grid->currentValue(QStringLiteral("ID")).toInt(), 5);
    QTest::keyClick(grid->view(), Qt::Key_Return);
    emit grid->view()->doubleClicked(grid->model()->index(2, 1));
    ASSERT_EQ(activated.size(), 2);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 4);
    EXPECT_EQ(activated.at(1).at(0).toInt(), 2);
}

TEST_F(DataGridTest, F4SortsByTheCurrentColumnAndTheHeaderSaysWhichWay)
{
    DataGrid *grid = makeGrid(3000);
    grid->window()->show();
    QApplication::setActiveWindow(grid->window());    // the grid's keys work in the active window
    QueryModel *model = grid->model();
    model->setQuery(gridProbeSelect());
    const int amount = model->columnOf(QStringLiteral("Amount"));
    grid->view()->setFocus();
    grid->view()->setCurrentIndex(model->index(5, amount));

    // F4 sorts by the current column. The first press sorts ascending, and the header tooltip
    // names the caption 数量 and the direction.
    QTest::keyClick(grid->view(), Qt::Key_F4);
    EXPECT_EQ(model->sortField().toLower(), QStringLiteral("amount"));
    EXPECT_EQ(model->sortOrder(), Qt::AscendingOrder);
    EXPECT_TRUE(grid->view()->horizontalHeader()->toolTip().startsWith(QStringLiteral("按“数量”升序排列")));
    QTest::keyClick(grid->view(), Qt::Key_F4);
    EXPECT_EQ(model->sortOrder(), Qt::DescendingOrder);
    // The second press sorts descending, so row 0 holds 3000, and the current index moves to row 0
    // in the same column.
    EXPECT_EQ(model->value(0, amount).toInt(), 3000);
    EXPECT_EQ(grid->view()->currentIndex(), model->index(0, amount));
    EXPECT_EQ(grid->view()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_TRUE(grid->view()->horizontalHeader()->toolTip().startsWith(QStringLiteral("按“数量”降序排列")));
}

TEST_F(DataGridTest, CtrlFFindsRowsBeyondTheFetchedOnesAndGoesRound)
{
    DataGrid *grid = makeGrid(3000);
    grid->window()->show();
    QApplication::setActiveWindow(grid->window());    // the grid's keys work in the active window
    QueryModel *model = grid->model();
    model->setQuery(gridProbeSelect());
    grid->view()->setFocus();
    grid->view()->setCurrentIndex(model->index(0, model->columnOf(QStringLiteral("GoodsName"))));

    QTest::keyClick(grid->view(), Qt::Key_F, Qt::ControlModifier);
    GridFindBar *bar = grid->findBar();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(bar->edit()->hasFocus());
    bar->edit()->setText(QStringLiteral("商品29"));
    // The search starts from the current row 0. "商品29" is found at its own row, and Ctrl+G moves
    // on to the next matching name, "商品290".
    QTest::keyClick(bar->edit(), Qt::Key_Return);
    EXPECT_EQ(grid->currentValue(QStringLiteral("GoodsName")).toString(), QStringLiteral("商品29"));
    QTest::keyClick(bar->edit(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(grid->currentValue(QStringLiteral("GoodsName")).toString(), QStringLiteral("商品290"));
    // Far down, in rows not read yet; then round to the top.
    ASSERT_LT(model->fetchedRowCount(), 2900);
    bar->edit()->setText(QStringLiteral("商品2999"));
    QTest::keyClick(bar->edit(), Qt::Key_Return);
    EXPECT_EQ(grid->currentValue(QStringLiteral("GoodsName")).toString(), QStringLiteral("商品2999"));
    // From 商品2999 the next name containing "商品30" is 商品3000. Searching again goes round to the top
    // and finds 商品30.
    bar->edit()->setText(QStringLiteral("商品30"));
    QTest::keyClick(bar->edit(), Qt::Key_Return);
    EXPECT_EQ(grid->currentValue(QStringLiteral("GoodsName")).toString(), QStringLiteral("商品3000"));
    QTest::keyClick(bar->edit(), Qt::Key_Return);
    EXPECT_EQ(grid->currentValue(QStringLiteral("GoodsName")).toString(), QStringLiteral("商品30"));
    // No match: the row stays and the bar says so.
    bar->edit()->setText(QStringLiteral("无此商品"));
    QTest::keyClick(bar->edit(), Qt::Key_Return);
    EXPECT_EQ(grid->currentValue(QStringLiteral("GoodsName")).toString(), QStringLiteral("商品30"));
    EXPECT_EQ(bar->findChild<QLabel *>(QStringLiteral("Lbl_GridFindStatus"))->text(), QStringLiteral("未找到"));

    // Escape hides the bar and gives focus back to the table view.
    QTest::keyClick(bar->edit(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(grid->view()->hasFocus());
}

TEST_F(DataGridTest, GroupsRowsWithGroupSums)
{
    // withNull makes some StorageName values empty, and the empty group is listed first, ahead of
    // A, B and C.
    DataGrid *grid = makeGrid(9, true);
    grid->setFooterSum(QStringLiteral("Amount"));
    grid->window()->show();
    QueryModel *model = grid->model();
    model->setQuery(gridProbeSelect());
    grid->setGroupField(QStringLiteral("StorageName"));

    GroupModel *groups = grid->groupModel();
    ASSERT_EQ(groups->rowCount(), 4);    // (empty), A, B, C
    EXPECT_TRUE(grid->groupPanel()->isVisible());
    EXPECT_EQ(groups->data(groups->index(1, 0)).toString(), QStringLiteral("StorageName：A (2)"));
    const int amount = model->columnOf(QStringLiteral("Amount"));
    // Group A has 2 rows whose Amounts sum to 15, shown in the Amount column as "15.0". The group
    // row is painted in GridStyle's group colour.
    EXPECT_EQ(groups->data(groups->index(1, amount)).toString(), QStringLiteral("15.0"));
    EXPECT_EQ(groups->data(groups->index(1, 0), Qt::BackgroundRole).value<QBrush>().color(), GridStyle::groupRowColor());

    grid->groupView()->expand(groups->index(1, 0));
    QApplication::processEvents();
    const QModelIndex group = groups->index(1, 0);
    ASSERT_EQ(groups->rowCount(group), 2);
    // After expanding group A, its second child row shows Amount 9.0 and its row-number cell reads
    // "2".
    EXPECT_EQ(groups->data(groups->index(1, amount, group)).toString(), QStringLiteral("9.0"));
    EXPECT_EQ(groups->data(groups->index(1, 0, group)).toString(), QStringLiteral("2"));

    // A report's own group texts: the row count and the group's sums in their formats.
    grid->setGroupTexts({{QString(), QStringLiteral("记录数：%1")}, {QStringLiteral("Amount"), QStringLiteral("数量合计：%1")}});
    grid->setGroupField(QStringLiteral("StorageName"));
    EXPECT_EQ(groups->data(groups->index(1, 0)).toString(), QStringLiteral("StorageName：A  记录数：2  数量合计：15.0"));

    // An empty group field hides the panel and leaves the group model with no rows.
    grid->setGroupField({});
    EXPECT_FALSE(grid->groupPanel()->isVisible());
    EXPECT_EQ(groups->rowCount(), 0);
}

TEST_F(DataGridTest, FittedColumnsWidenToLaterRowsExceptWhereTheUserSizedThem)
{
    DataGrid *grid = makeGrid(10);
    QueryModel *model = grid->model();
    // An empty result leaves the columns sized by their captions. The user then sets StorageName
    // to 70, which later results must keep.
    model->setQuery(gridProbeSelect() + QStringLiteral(" WHERE ID < 0"));
    QHeaderView *header = grid->view()->horizontalHeader();
    const int name = model->columnOf(QStringLiteral("GoodsName"));
    const int storage = model->columnOf(QStringLiteral("StorageName"));
    const int captionWidth = header->sectionSize(name);
    header->resizeSection(storage, 70);    // the user's choice

    m_db->exec(QStringLiteral("UPDATE GridProbe SET GoodsName = ?, StorageName = ? WHERE ID = 5"),
               {QStringLiteral("加长型不锈钢六角螺栓组合套装"), QStringLiteral("城东第二成品仓库")});
    model->setQuery(gridProbeSelect());
    const int fitted = header->sectionSize(name);
    EXPECT_GT(fitted, captionWidth);
    EXPECT_EQ(header->sectionSize(storage), 70);
    // A result of short names keeps the width; a longer name widens it again.
    model->setQuery(gridProbeSelect() + QStringLiteral(" WHERE ID <> 5"));
    EXPECT_EQ(header->sectionSize(name), fitted);
    m_db->exec(QStringLiteral("UPDATE GridProbe SET GoodsName = ? WHERE ID = 6"),
               {QStringLiteral("加长型不锈钢六角螺栓组合套装（含弹簧垫圈）")});
    model->setQuery(gridProbeSelect());
    EXPECT_GT(header->sectionSize(name), fitted);
    EXPECT_EQ(header->sectionSize(storage), 70);
}

TEST_F(DataGridTest, FooterTotalsShowWholeInColumnsTheUserNarrowed)
{
    DataGrid *grid = makeGrid(1000);
    grid->setFooterSum(QStringLiteral("Amount"));
    QueryModel *model = grid->model();
    model->setQuery(gridProbeSelect() + QStringLiteral(" WHERE ID < 3"));
    QHeaderView *header = grid->view()->horizontalHeader();
    const int amount = model->columnOf(QStringLiteral("Amount"));
    // After the user narrows Amount to 40, the full-result total "500,500.0" must still fit. The
    // section has to be at least the text width in the footer's font plus 8 pixels.
    header->resizeSection(amount, 40);    // the user's choice, or a saved layout
    model->setQuery(gridProbeSelect());
    const QString total = grid->footerText(QStringLiteral("Amount"));
    EXPECT_EQ(total, QStringLiteral("500,500.0"));
    const QWidget *footer = grid->findChild<QWidget *>(QStringLiteral("DataGridFooter"));
    ASSERT_NE(footer, nullptr);
    EXPECT_GE(header->sectionSize(amount), footer->fontMetrics().horizontalAdvance(total) + 8);
}
