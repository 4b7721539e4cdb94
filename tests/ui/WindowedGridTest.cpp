#include "../core/GridProbeTable.h"
#include "widgets/DataGrid.h"
#include "widgets/GridFindBar.h"
#include "widgets/GridSelection.h"
#include "widgets/GridStyle.h"
#include "widgets/RemoteRefresh.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// A grid over a long list on PostgreSQL (TESSARY_TEST_PG), in a schema of its own.
class WindowedGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString server = qEnvironmentVariable("TESSARY_TEST_PG");
        if (server.isEmpty())
            GTEST_SKIP() << "TESSARY_TEST_PG is not set; PostgreSQL grid skipped";
        m_config = DbConfig::fromConnectionString(server);
        m_schema = QStringLiteral("g_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        Database admin(m_config);
        admin.open();
        admin.execRaw(QStringLiteral("CREATE SCHEMA ") + m_schema);
        m_config.schema = m_schema;
        m_db = std::make_unique<Database>(m_config);
        m_db->open();
        createGridProbe(*m_db, kRows);
    }
    void TearDown() override
    {
        m_window.reset();
        m_db.reset();
        if (m_schema.isEmpty())
            return;
        DbConfig admin = m_config;
        admin.schema.clear();
        Database adminDb(admin);
        adminDb.open();
        adminDb.execRaw(QStringLiteral("DROP SCHEMA ") + m_schema + QStringLiteral(" CASCADE"));
    }

    // A grid shown over the probe list with a footer sum of Amount, its statement just run.
    DataGrid *openGrid()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 400);
        auto *grid = new DataGrid(m_window.get());
        grid->resize(800, 400);
        auto *model = new QueryModel(*m_db, grid);
        grid->setModel(model);
        ApplyGridStyle(*grid, DecimalSettings{1, 3, 2});
        grid->setFooterSum(QStringLiteral("Amount"));
        m_window->show();
        model->setQuery(gridProbeSelect());
        return grid;
    }

    static constexpr int kRows = 20000;
    DbConfig m_config;
    QString m_schema;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<QWidget> m_window;
};

} // namespace

// The whole list is there at once: the end is one key away, a sort orders every row in the
// database, the footer sums every row, and a reload after another workstation's change keeps the
// current row and the scroll position; a row is found by its key far down the list.
TEST_F(WindowedGridTest, EndSortFooterAndReloadOverTheWholeList)
{
    DataGrid *grid = openGrid();
    QueryModel *model = grid->model();
    if (model->totalsPending()) {
        QSignalSpy arrived(model, &QueryModel::totalsReady);
        ASSERT_TRUE(arrived.wait(30000));
    }
    QApplication::processEvents();
    ASSERT_TRUE(model->isWindowed());
    EXPECT_EQ(model->rowCount(), kRows);
    EXPECT_EQ(grid->footerText(QStringLiteral("Amount")), QStringLiteral("200,010,000.0"));

    grid->view()->setFocus();
    grid->view()->setCurrentIndex(model->index(0, 1));
    QTest::keyClick(grid->view(), Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(grid->currentRow(), kRows - 1);
    EXPECT_EQ(model->value(grid->currentRow(), QStringLiteral("ID")).toInt(), kRows);
    EXPECT_LT(model->fetchedRowCount(), kRows / 2);

    model->sort(model->columnOf(QStringLiteral("Amount")), Qt::DescendingOrder);
    EXPECT_EQ(model->value(0, QStringLiteral("Amount")).toInt(), kRows);
    grid->view()->selectRow(15000);
    grid->view()->scrollTo(model->index(15000, 1));
    const int scroll = grid->view()->verticalScrollBar()->value();
    ASSERT_GT(scroll, 0);

    auto other = std::make_unique<Database>(m_config);
    other->open();
    other->exec(QStringLiteral("INSERT INTO GridProbe (ID, GoodsName, StorageName, Amount) VALUES (?, ?, ?, ?)"),
                {kRows + 1, QStringLiteral("新"), QStringLiteral("A"), 1});
    reloadKeepingRow(grid, [model] { model->refresh(); });
    QApplication::processEvents();
    EXPECT_EQ(model->rowCount(), kRows + 1);
    EXPECT_EQ(model->sortField().toLower(), QStringLiteral("amount"));
    EXPECT_EQ(grid->currentRow(), 15000);
    EXPECT_EQ(model->value(15000, QStringLiteral("Amount")).toInt(), kRows - 15000);
    EXPECT_EQ(grid->view()->verticalScrollBar()->value(), scroll);
    EXPECT_EQ(model->value(kRows, QStringLiteral("GoodsName")).toString(), QStringLiteral("新"));    // 1 ties with ID 1
    EXPECT_EQ(grid->footerText(QStringLiteral("Amount")), QStringLiteral("200,010,001.0"));

    ASSERT_TRUE(selectGridRow(grid, QStringLiteral("ID"), 4000));
    EXPECT_EQ(grid->currentRow(), 16000);
    EXPECT_FALSE(selectGridRow(grid, QStringLiteral("ID"), kRows + 2));
}

// Opening a long list paints its first rows before its count and footer are known; the footer then
// shows the sums over every row. The find bar reaches a goods far down without reading the
// windows before it, wraps round, and says when nothing matches.
TEST_F(WindowedGridTest, FirstRowsBeforeTheFooterAndFindFarDown)
{
    DataGrid *grid = openGrid();
    QueryModel *model = grid->model();
    ASSERT_TRUE(model->totalsPending());
    EXPECT_GT(model->rowCount(), 40);
    EXPECT_LT(model->rowCount(), kRows);
    EXPECT_EQ(grid->footerText(QStringLiteral("Amount")), QString());    // no partial sum
    QSignalSpy arrived(model, &QueryModel::totalsReady);
    ASSERT_TRUE(arrived.wait(30000));
    EXPECT_EQ(model->rowCount(), kRows);
    EXPECT_EQ(grid->footerText(QStringLiteral("Amount")), QStringLiteral("200,010,000.0"));

    model->refresh();    // the windows read so far are dropped
    grid->view()->setCurrentIndex(model->index(0, 1));
    GridFindBar *bar = grid->findBar();
    bar->open();
    auto *status = bar->findChild<QLabel *>(QStringLiteral("Lbl_GridFindStatus"));
    struct Case
    {
        const char *text;
        int row;    // the current row after Enter; -1: not found, the row stays
    };
    const Case cases[] = {{"商品19990", 19989},
                          {"商品19990", 19989},       // again: round to the top and back to it
                          {"4,997.500", 19989},       // its price as shown
                          {"商品7", 6},               // round to the top: 商品7 is the 7th row
                          {"没有这个", -1}};
    int current = 0;
    for (const Case &c : cases) {
        bar->edit()->setText(QString::fromUtf8(c.text));
        QTest::keyClick(bar->edit(), Qt::Key_Return);
        if (c.row >= 0)
            current = c.row;
        EXPECT_EQ(grid->currentRow(), current) << c.text;
        EXPECT_EQ(status->text(), c.row >= 0 ? QString() : QStringLiteral("未找到")) << c.text;
    }
    EXPECT_LE(model->fetchedRowCount(), 3 * 2048) << "the windows in between are not read";
}
