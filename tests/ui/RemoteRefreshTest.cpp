#include "UiTestSupport.h"
#include "engine/StockLedger.h"
#include "inventory/GoodsStockChangeDialog.h"
#include "inventory/GoodsStockWindow.h"
#include "inventory/OpeningStock.h"
#include "inventory/OpeningStockWindow.h"
#include "inventory/StockDetailDialog.h"
#include "inventory/StockWarningWindow.h"
#include <QLineEdit>
#include "reference/Partners.h"
#include "stockin/StockInRegisterWindow.h"
#include "widgets/DataGrid.h"
#include "widgets/RemoteRefresh.h"
#include "widgets/GridSelection.h"
#include <QDeadlineTimer>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

// This workstation (ctx, a stock summary in a main window) and another one writing to the same
// SQLite file on a connection of its own.
class RemoteRefreshTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ctx.session.UserID = 1;
        ctx.session.LoggedIn = true;
        db().exec("INSERT INTO UserInfo (UserID, UserName, NotAllowViewGoodName) VALUES (1, '管理员', 0)");
        db().exec("INSERT INTO StorageInfo (StorageName) VALUES ('总仓')");
        for (int id : {1, 2, 3})
            db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, IsValid) VALUES (?, ?, ?, 1)",
                      {id, QString("商品%1").arg(id), QString("G-%1").arg(id)});
        db().exec("INSERT INTO GoodsStock (GoodsID, StorageID, Amount, AvePrice) VALUES (1, 1, 10, 1), (2, 1, 20, 1), (3, 1, 30, 1)");
        other = std::make_unique<Database>(DbConfig::sqlite(ctx.paths.DatabasePath));
        other->open();
        other->setWorkstationId("elsewhere");
        ctx.remote.attach(ctx.db.get());
    }
    void TearDown() override
    {
        ctx.remote.attach(nullptr);
        other.reset();
        UiTest::TearDown();
    }

    // The other workstation receives goods into storage 1 and posts the bill.
    void receiveElsewhere(int goodsId, double amount, const QDate &date = QDate::currentDate())
    {
        const int bill = int(other->insertReturningId(
            "INSERT INTO StockBill (StockBillCode, StockTypeID, StockDate, AddDate, UserID, StorageID) VALUES (?, 1, ?, ?, 1, 1)",
            "StockBillID", {QString("RK-%1").arg(++bills), Database::dateParam(date), Database::dateParam(date)}));
        other->exec("INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (?, ?, 1, ?, 1)",
                    {bill, goodsId, amount});
        Session session;
        session.UserID = 1;
        StockLedger(*other, session).PostStockIn(bill);
    }
    double listedAmount(GoodsStockWindow &window, int goodsId)
    {
        QueryModel *model = window.grid()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->value(row, "GoodsID").toInt() == goodsId)
                return model->value(row, "Amount").toDouble();
        return -1;
    }
    // Lets the poll and the screens' timers run for a while, or until the condition holds.
    static bool runFor(int ms, const std::function<bool()> &done = [] { return false; })
    {
        const QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    std::unique_ptr<Database> other;
    int bills = 0;
};

// A bill saved elsewhere shows in the open stock summary without a click: the current goods and
// the sort stay, and the status bar says where the change came from.
TEST_F(RemoteRefreshTest, StockSummaryFollowsAnotherWorkstationKeepingRowAndSort)
{
    QMainWindow main;
    auto *window = new GoodsStockWindow(ctx);
    main.setCentralWidget(window);
    main.show();
    window->grid()->model()->setSort("Amount", Qt::DescendingOrder);
    ASSERT_TRUE(window->selectGoods(2));

    receiveElsewhere(1, 100);    // the balance follows the ledger, which holds this bill alone
    ctx.remote.poll();
    ASSERT_TRUE(runFor(3000, [&] { return listedAmount(*window, 1) == 100; }));
    EXPECT_EQ(window->currentGoodsId(), 2);
    EXPECT_EQ(window->grid()->model()->sortField(), "Amount");
    EXPECT_EQ(window->grid()->model()->value(0, "GoodsID").toInt(), 1) << "100 sorts first, descending";
    EXPECT_EQ(main.statusBar()->currentMessage(), "库存已由其他工作站更新");

    // A change of this workstation is left to its own change signal.
    main.statusBar()->clearMessage();
    ctx.db->setWorkstationId(thisWorkstationId());
    other->setWorkstationId(thisWorkstationId());
    receiveElsewhere(3, 1);
    ctx.remote.poll();
    runFor(300);
    EXPECT_EQ(listedAmount(*window, 3), 30);
    EXPECT_TRUE(main.statusBar()->currentMessage().isEmpty());
}

// A register shows partner names: a partner renamed elsewhere is renamed in the open list, and
// the line the user stood on in the bill's lines stays current.
TEST_F(RemoteRefreshTest, RegisterFollowsAPartnerRenamedElsewhere)
{
    PartnerRecord supplier;
    supplier.customerName = QStringLiteral("东方五金");
    Partners(db(), ctx.session).save(supplier);
    const QVariant today = Database::dateParam(QDate::currentDate());
    const qint64 bill = db().insertReturningId(
        "INSERT INTO StockBill (StockBillCode, StockTypeID, StockDate, AddDate, UserID, StorageID, ProviderID, ProviderName) "
        "VALUES ('RK-9', 1, ?, ?, 1, 1, ?, '东方五金')",
        "StockBillID", {today, today, supplier.customerId});
    for (int goods : {1, 2, 3})
        db().exec("INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (?, ?, 1, 1, 1)", {bill, goods});
    QMainWindow main;
    auto *window = new StockInRegisterWindow(ctx, StockInHooks{});
    main.setCentralWidget(window);
    main.show();
    const auto listedName = [&] { return window->billGrid()->model()->value(0, "CName").toString(); };
    ASSERT_EQ(window->billGrid()->model()->rowCount(), 1);
    EXPECT_EQ(listedName(), QStringLiteral("东方五金"));
    QTableView *lines = window->lineGrid()->view();
    ASSERT_EQ(window->lineGrid()->model()->rowCount(), 3);
    lines->setCurrentIndex(lines->model()->index(2, 1));

    Session session;
    session.UserID = 1;
    session.LoggedIn = true;
    Partners elsewhere(*other, session);
    PartnerRecord renamed = elsewhere.fetch(supplier.customerId);
    renamed.customerName = QStringLiteral("东方五金有限公司");
    elsewhere.save(renamed);
    ctx.remote.poll();
    EXPECT_TRUE(runFor(3000, [&]() -> bool { return listedName() == QStringLiteral("东方五金有限公司"); }));
    EXPECT_EQ(lines->currentIndex().row(), 2);
    EXPECT_EQ(lines->currentIndex().column(), 1);
}

// The opening-stock list lists its search again when rows change elsewhere: text typed into the
// panel but not searched yet is left alone, and the current row stays on its row.
TEST_F(RemoteRefreshTest, OpeningStockListRepeatsItsSearchKeepingTheRow)
{
    OpeningStock here(db(), ctx.session);
    const auto row = [](int goods, double amount) {
        OpeningStockRow r;
        r.goodsId = goods;
        r.storageId = 1;
        r.initDate = QDateTime::currentDateTime();
        r.amount = amount;
        r.price = 1;
        return r;
    };
    here.save(row(1, 5));
    const int second = here.save(row(2, 6));
    QMainWindow main;
    auto *window = new OpeningStockWindow(ctx, QuickAddGoods{});
    main.setCentralWidget(window);
    main.show();
    ASSERT_EQ(window->grid()->model()->rowCount(), 2);
    ASSERT_TRUE(selectGridRow(window->grid(), "InitID", second));
    window->findChild<QLineEdit *>("Edt_GoodsName")->setText("商品3");    // typed, not searched

    Session session;
    session.UserID = 1;
    session.LoggedIn = true;
    OpeningStock(*other, session).save(row(3, 7));
    ctx.remote.poll();
    ASSERT_TRUE(runFor(3000, [&]() -> bool { return window->grid()->model()->rowCount() == 3; }));
    EXPECT_EQ(intValue(window->grid()->currentValue("InitID")), second);
}

// Lists of lines and movements keep the record the user is on when another workstation writes a
// row that sorts above it: the selection follows the record, not its position.
TEST_F(RemoteRefreshTest, LineListsKeepTheCurrentRecordWhenARowArrivesAbove)
{
    const QDate today = QDate::currentDate();
    receiveElsewhere(1, 4);
    receiveElsewhere(1, 6);
    // Goods 1 (its ledger's 4 + 6, and the lines of the cases before) goes over its maximum with
    // 10 more and is listed before goods 3.
    db().exec("UPDATE GoodsInfo SET TopStorage = 15 WHERE GoodsID = 1");
    db().exec("UPDATE GoodsInfo SET LowerStorage = 100 WHERE GoodsID IN (2, 3)");

    const struct
    {
        const char *name;
        std::function<QWidget *()> open;
        std::function<DataGrid *(QWidget *)> grid;
        const char *key;
        std::function<void()> writeAbove;
    } cases[] = {
        {"stock detail, stock-in lines",
         [&] { return new StockDetailDialog(ctx, 1); },
         [](QWidget *w) { return static_cast<StockDetailDialog *>(w)->grids().at(1); },
         "DetailID", [&] { receiveElsewhere(1, 1, today.addDays(-1)); }},
        {"in/out movements",
         [&] { return new GoodsStockChangeDialog(ctx, 0, GoodsRef{1, QStringLiteral("商品1")}); },
         [](QWidget *w) { return static_cast<GoodsStockChangeDialog *>(w)->grid(); },
         "MovementKey", [&] { receiveElsewhere(1, 1, today.addDays(-1)); }},
        {"stock warning",
         [&] { return new StockWarningWindow(ctx); },
         [](QWidget *w) { return static_cast<StockWarningWindow *>(w)->grid(); },
         "GoodsID", [&] { receiveElsewhere(1, 10); }},
    };
    for (const auto &c : cases) {
        std::unique_ptr<QWidget> screen(c.open());
        screen->show();
        DataGrid *grid = c.grid(screen.get());
        const int rows = grid->model()->rowCount();
        ASSERT_GE(rows, 2) << c.name;
        grid->view()->selectRow(1);
        const QVariant current = grid->currentValue(c.key);
        ASSERT_FALSE(current.isNull()) << c.name;

        c.writeAbove();
        ctx.remote.poll();
        ASSERT_TRUE(runFor(3000, [&] { return grid->model()->rowCount() == rows + 1; })) << c.name;
        EXPECT_EQ(grid->currentRow(), 2) << c.name;
        EXPECT_EQ(grid->currentValue(c.key).toLongLong(), current.toLongLong()) << c.name;
    }
}

// While a dialog is open over the screen the refresh waits, and runs when it closes.
TEST_F(RemoteRefreshTest, RefreshWaitsForAnOpenDialog)
{
    GoodsStockWindow window(ctx);
    window.show();
    QDialog dialog(&window);
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);

    receiveElsewhere(1, 5);
    ctx.remote.poll();
    runFor(600);
    EXPECT_EQ(listedAmount(window, 1), 10) << "refreshed under an open dialog";
    dialog.close();
    EXPECT_TRUE(runFor(2000, [&] { return listedAmount(window, 1) == 5; }));
}

// The screen counts as busy while the user edits one of its cells or has a dialog or pop-up
// menu over it; a modal screen is not busy because of itself.
TEST_F(RemoteRefreshTest, BusyScreens)
{
    QWidget screen;
    auto *layout = new QVBoxLayout(&screen);
    auto *table = new QTableWidget(2, 2);
    layout->addWidget(table);
    screen.show();
    QDialog modalScreen;
    modalScreen.setModal(true);

    const struct
    {
        const char *name;
        std::function<void()> open, close;
        const QWidget *screen;
        bool busy;
    } cases[] = {
        {"idle", [] {}, [] {}, &screen, false},
        {"cell editor", [&] { table->edit(table->model()->index(0, 0)); }, [&] { table->setCurrentCell(1, 1); table->reset(); }, &screen, true},
        {"modal dialog", [&] { modalScreen.show(); }, [&] { modalScreen.close(); }, &screen, true},
        {"the screen is the modal dialog", [&] { modalScreen.show(); }, [&] { modalScreen.close(); }, &modalScreen, false},
        {"pop-up menu", [&] { auto *menu = new QMenu(&screen); menu->addAction("x"); menu->popup(QPoint(10, 10)); },
         [&] { QApplication::activePopupWidget()->close(); }, &screen, true},
    };
    for (const auto &c : cases) {
        c.open();
        QApplication::processEvents();
        EXPECT_EQ(screenBusy(c.screen), c.busy) << c.name;
        c.close();
        QApplication::processEvents();
        EXPECT_FALSE(screenBusy(c.screen)) << c.name << " (closed)";
    }
}
