#include "../core/GridProbeTable.h"
#include "widgets/DataGrid.h"
#include "widgets/GridSelection.h"
#include "widgets/GridStyle.h"
#include "widgets/RemoteRefresh.h"
#include <QApplication>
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
