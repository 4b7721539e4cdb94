/*
 * Checks the list prints of the stock summary, the goods list, the partner address book and three
 * inventory windows against a seeded database, by reading the preview each print opens. Each test
 * triggers a print entry. lastPreview then picks the newest ReportPreviewWindow child of that
 * window, and the helpers read its title and column values from its ReportDocument. The fixture
 * logs in user 1, and asClerk switches the session to user 5, whose UserInfo row sets
 * NotAllowViewGoodName, so the same prints can be checked with goods names hidden. Several tests
 * end by asserting that shown is empty, meaning no prompt appeared.
 */
#include "UiTestSupport.h"
#include "inventory/GoodsStockWindow.h"
#include "inventory/OpeningStockWindow.h"
#include "inventory/PurchasePlanDialog.h"
#include "inventory/StockWarningWindow.h"
#include "reference/GoodsManageWindow.h"
#include "reference/PartnerWindow.h"
#include "reports/ListLayouts.h"
#include "reports/ReportDesignScreen.h"
#include "reports/ReportDesigner.h"
#include "reports/ReportLayoutStore.h"
#include "reports/ReportPreviewWindow.h"
#include "widgets/DataGrid.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTimer>
#include <QMenu>

// Goods in two storages, a clerk (user 5) who may not see goods names, and three customers.
class ListPrintsTest : public UiTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first because it provides ctx and db(), which everything below
        // writes to.
        UiTest::SetUp();
        ctx.session.UserID = 1;
        ctx.session.LoggedIn = true;
        ctx.session.CompanyShortName = QStringLiteral("测试公司");
        db().exec("INSERT INTO UserInfo (UserID, UserName, NotAllowViewGoodName) VALUES (1, '管理员', 0), (5, '仓管', 1)");
        // The GoodsStock rows below use StorageID 1 and 2, so they assume these two storages
        // receive those IDs in insert order: goods 1 and 2 sit in 总仓 and goods 3 in 分仓.
        db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '5'), ('分仓', '9')");
        db().exec("INSERT INTO GoodsType (GoodsTypeName, ParentGoodsTypeID) VALUES ('五金', 0)");
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, GoodsTypeID, IsValid, SalePrice) VALUES "
                  "(1, '螺丝钉', 'A-01', 1, 1, 2), (2, '螺母', 'A-02', 1, 1, 0.5), (3, '垫片', 'A-03', 1, 1, 1)");
        db().exec("INSERT INTO GoodsStock (GoodsID, StorageID, Amount, AvePrice) VALUES "
                  "(1, 1, 10, 1), (2, 1, 4, 1), (3, 2, 7, 1)");
        // The customers are inserted in this order, and the address-book test expects them back in
        // it with RecID 1, 2 and 3.
        for (const char *name : {"甲公司", "乙公司", "丙公司"})
            db().exec("INSERT INTO CustomerInfo (CustomerKind, GroupID, CustomerName, ContactMan, Email) VALUES (2, 0, ?, '王', 'a@b.cn')",
                      {QString::fromUtf8(name)});
    }

    // Switches the session to user 5, the seeded user with NotAllowViewGoodName set; every test
    // that uses it calls it before opening the windows it checks.
    void asClerk()
    {
        ctx.session.UserID = 5;
        ctx.session.UserType = 1;
    }

    // The preview the last print opened over window (owned by it), or fails the test.
    static ReportPreviewWindow *lastPreview(QWidget *window)
    {
        // The last match is taken as the preview of the most recent print. When there is none, a
        // non-fatal failure is recorded and nullptr comes back, so callers ASSERT_TRUE on the
        // result before using it.
        const QList<ReportPreviewWindow *> previews = window->findChildren<ReportPreviewWindow *>();
        EXPECT_FALSE(previews.isEmpty());
        return previews.isEmpty() ? nullptr : previews.last();
    }

    static QString title(const ReportPreviewWindow *preview)
    {
        // A label text stored under kTitleLabel in the options overrides the layout title. Without
        // one, the layout title itself is returned, which is how the address-book test sees both
        // the window caption and the built-in 通讯录.
        return preview->document().options().labelTexts.value(kTitleLabel, preview->document().layout().title);
    }

    // Collects field from every row in document order, converted to text, so a numeric RecID
    // compares as "1", "2".
    static QStringList column(const ReportDocument &document, const QString &field)
    {
        QStringList values;
        for (qint64 row = 0; row < document.rowCount(); ++row)
            values << document.rowValue(row, field).toString();
        return values;
    }
};

TEST_F(ListPrintsTest, StockSummaryPrintsTheChosenStorageThroughTheBuiltInOrTheDefaultLayout)
{
    GoodsStockWindow window(ctx);
    window.setPrompter(recordingPrompter());
    auto *storage = window.findChild<QComboBox *>("CB_Storage");
    storage->setCurrentIndex(storage->findText("总仓"));
    window.searchPanel();
    ASSERT_EQ(window.grid()->model()->totalRowCount(), 2);
    storage->setCurrentIndex(storage->findText("分仓"));    // chosen but not yet queried

    // The print follows the storage of the last query, 总仓, not the combo's current 分仓, as the
    // storagename parameter and the two rows below show.
    window.findChild<QAction *>("TB_Print")->trigger();
    ReportPreviewWindow *preview = lastPreview(&window);
    ASSERT_TRUE(preview);
    const ReportDocument &document = preview->document();
    EXPECT_EQ(document.layout().title, "库存清单");
    EXPECT_EQ(document.layout().orientation, QPageLayout::Landscape);
    EXPECT_EQ(document.options().params.value("storagename").toString(), "总仓");
    EXPECT_EQ(document.options().params.value("corpname").toString(), "测试公司");
    // RecID is compared in row order, but the names are sorted before comparing, so the test does
    // not depend on how goods are ordered within a storage.
    EXPECT_EQ(column(document, "RecID"), (QStringList{"1", "2"}));
    QStringList names = column(document, "GoodsName"), expected{"螺丝钉", "螺母"};
    names.sort();
    expected.sort();
    EXPECT_EQ(names, expected);
    EXPECT_EQ(document.pageCount(), 1);

    // 报表设计 opens the layouts of 库存汇总; a layout added there starts from the built-in list,
    // with the storage name among the fields to place.
    QStringList entries;
    // The design action opens a modal screen, so this check is queued to run inside that screen's
    // event loop. It replaces runDesigner to collect the field entries instead of showing a
    // designer, adds one layout, and rejects the screen so that trigger() returns.
    QTimer::singleShot(0, [&] {
        auto *screen = qobject_cast<ReportDesignScreen *>(QApplication::activeModalWidget());
        ASSERT_TRUE(screen);
        screen->runDesigner = [&](ReportDesigner &designer) {
            // The wildcard * matches every item, and each item's UserRole data carries a field:
            // prefix that is stripped to leave the bare field name.
            for (const QListWidgetItem *item : designer.findChild<QListWidget *>("List_Entries")->findItems("*", Qt::MatchWildcard))
                entries << item->data(Qt::UserRole).toString().remove(QStringLiteral("field:"));
            return true;
        };
        screen->addLayout();
        screen->reject();
    });
    window.findChild<QAction *>("TB_Design")->trigger();
    EXPECT_TRUE(entries.contains("StorageName")) << entries.join(' ').toStdString();
    // Opening the design screen leaves a ReportType row for the pair (5, 1) named 库存汇总, and the
    // one layout added there equals StockListLayout().
    EXPECT_EQ(db().scalar("SELECT ReportTypeName FROM ReportType WHERE ReportTypeID = 5 AND TwoTypeID = 1").toString(), "库存汇总");
    ReportLayoutStore store(db());
    ASSERT_EQ(store.list({5, 1}).size(), 1);
    EXPECT_EQ(store.load(store.list({5, 1}).at(0).reportId), StockListLayout());

    // The pop-up prints too; a stored default of the pair replaces the built-in list.
    const int id = store.add({5, 1}, TabularLayout("月末库存", {{"GoodsName", "商品", 40}}));
    store.setDefault(id);
    // The same print is reached from the window's pop-up menu, under the name N_Print.
    QAction *popupPrint = window.findChild<QMenu *>("PopupMenu")->findChild<QAction *>("N_Print");
    ASSERT_TRUE(popupPrint);
    popupPrint->trigger();
    EXPECT_EQ(lastPreview(&window)->document().layout().title, "月末库存");
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
}

TEST_F(ListPrintsTest, GoodsNameRestriction)
{
    asClerk();
    // The stock summary offers no print at all.
    GoodsStockWindow stock(ctx);
    // The clerk gets neither the tool-bar print nor the pop-up print, and print() itself returns
    // nullptr, so a direct call opens no preview either.
    EXPECT_FALSE(stock.findChild<QAction *>("TB_Print")->isVisible());
    EXPECT_FALSE(stock.findChild<QAction *>("N_Print")->isVisible());
    EXPECT_EQ(stock.print(), nullptr);

    // The goods list prints, with the names left empty.
    GoodsManageWindow goods(ctx);
    // The window lives on the stack, so delete-on-close is turned off to keep a close from
    // deleting it.
    goods.setAttribute(Qt::WA_DeleteOnClose, false);
    goods.setPrompter(recordingPrompter());
    goods.findChild<QAction *>("TB_Print")->trigger();
    ReportPreviewWindow *preview = lastPreview(&goods);
    ASSERT_TRUE(preview);
    // hiddenFields holds lower-case field names. The clerk's print hides goodsname but keeps every
    // row the grid holds.
    EXPECT_TRUE(preview->document().options().hiddenFields.contains("goodsname"));
    EXPECT_EQ(preview->document().rowCount(), goods.grid()->model()->totalRowCount());
}

TEST_F(ListPrintsTest, GoodsListPrintsTheListedGoods)
{
    GoodsManageWindow window(ctx);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.setPrompter(recordingPrompter());
    // A quick search by the code A-02 narrows the list to one good, and the print carries only
    // that filtered row.
    window.keyEdit()->setText("A-02");
    window.quickSearch();
    window.findChild<QAction *>("TB_Print")->trigger();
    ReportPreviewWindow *preview = lastPreview(&window);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->document().layout().title, "商品清单");
    // For user 1 nothing is hidden, so the name column keeps its value.
    EXPECT_TRUE(preview->document().options().hiddenFields.isEmpty());
    EXPECT_EQ(column(preview->document(), "GoodsName"), QStringList{"螺母"});
    EXPECT_EQ(column(preview->document(), "GoodCode"), QStringList{"A-02"});
}

TEST_F(ListPrintsTest, PartnerAddressBookIsTitledWithTheWindowCaption)
{
    PartnerWindow window(ctx, PartnerKind::Customer, PartnerWindow::Mode::Browse);
    window.setPrompter(recordingPrompter());
    window.action("TB_Print")->trigger();
    ReportPreviewWindow *preview = lastPreview(&window);
    ASSERT_TRUE(preview);
    // The print title is the window caption, read through the title label override.
    EXPECT_EQ(title(preview), window.windowTitle());
    EXPECT_EQ(column(preview->document(), "CustomerName"), (QStringList{"甲公司", "乙公司", "丙公司"}));
    EXPECT_EQ(column(preview->document(), "RecID"), (QStringList{"1", "2", "3"}));
    QStringList footer;
    for (const ReportItem &item : preview->document().layout().band(BandKind::PageFooter)->items)
        footer << item.text;
    // The page footer holds exactly these two texts, in item order.
    EXPECT_EQ(footer, (QStringList{"共 %2 页", "第 %1 页"}));

    // The built-in title stays 通讯录 for a window without a caption.
    window.setWindowTitle(QString());
    window.findChild<QMenu *>("PM_Partner")->findChild<QAction *>("N_Print")->trigger();
    EXPECT_EQ(title(lastPreview(&window)), "通讯录");

    // In Select mode both print entries still exist but are hidden.
    PartnerWindow picker(ctx, PartnerKind::Customer, PartnerWindow::Mode::Select);
    EXPECT_FALSE(picker.action("TB_Print")->isVisible());
    EXPECT_FALSE(picker.findChild<QMenu *>("PM_Partner")->findChild<QAction *>("N_Print")->isVisible());
}

// The opening stock, the stock warning and the purchase plan print their lists through the engine,
// without the 商品名称 column for a user who may not see it.
TEST_F(ListPrintsTest, InventoryListsPrintTheirRowsWithoutHiddenNames)
{
    // Goods 1 then holds 10, below its new lower limit of 20, so the warning and the plan cases
    // expect one row. The two StockInit rows give the opening stock its two rows.
    db().exec("UPDATE GoodsInfo SET LowerStorage = 20, TopStorage = 40 WHERE GoodsID = 1");
    db().exec("INSERT INTO StockInit (GoodsID, StorageID, Amount, Price, IsImport, InitDate) VALUES "
              "(1, 1, 3, 2, 0, '2026-01-01 00:00:00'), (2, 1, 5, 1, 0, '2026-01-02 00:00:00')");
    // title serves both as the trace label and as the expected layout title. open builds the
    // window, and its bool tells the plan dialog to hide names. print runs the window's own print
    // entry, and rows is the expected row count.
    struct Case
    {
        const char *title;
        std::function<std::unique_ptr<QWidget>(AppContext &, bool)> open;
        std::function<void(QWidget *)> print;
        qint64 rows;
    };
    const Case cases[] = {
        {"库存初始化",
         [this](AppContext &c, bool) {
             auto w = std::make_unique<OpeningStockWindow>(c, QuickAddGoods{});
             w->setPrompter(recordingPrompter());
             return w;
         },
         [](QWidget *w) { static_cast<OpeningStockWindow *>(w)->printList(); }, 2},
        {"库存预警",
         [this](AppContext &c, bool) {
             auto w = std::make_unique<StockWarningWindow>(c);
             w->setPrompter(recordingPrompter());
             return w;
         },
         [](QWidget *w) { static_cast<StockWarningWindow *>(w)->printList(); }, 1},
        {"采购计划",
         [this](AppContext &c, bool hidden) {
             // The plan is built from the warning rows read straight from the database, and the
             // hidden flag goes into the dialog itself.
             auto w = std::make_unique<PurchasePlanDialog>(c, StockWarning::plan(StockWarning(*c.db).rows()), hidden);
             w->setPrompter(recordingPrompter());
             return w;
         },
         [](QWidget *w) { static_cast<PurchasePlanDialog *>(w)->printPlan(); }, 1},
    };
    // The first pass runs as user 1. asClerk then switches the session for the second pass and it
    // stays switched, so the order of the two values matters.
    for (const bool hidden : {false, true}) {
        if (hidden)
            asClerk();
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.title) + (hidden ? " (names hidden)" : ""));
            // The window is owned here and the preview is its child, so both go away at the end of
            // each iteration.
            std::unique_ptr<QWidget> window = c.open(ctx, hidden);
            c.print(window.get());
            ReportPreviewWindow *preview = lastPreview(window.get());
            ASSERT_TRUE(preview);
            const ReportDocument &document = preview->document();
            EXPECT_EQ(document.layout().title, QString::fromUtf8(c.title));
            EXPECT_EQ(document.rowCount(), c.rows);
            // With names hidden, the GoodsName column is dropped from the detail band and
            // goodsname is also listed in hiddenFields. Without hiding, the column is present and
            // the list is empty.
            bool nameColumn = false;
            for (const ReportItem &item : document.layout().band(BandKind::Detail)->items)
                nameColumn = nameColumn || item.field == "GoodsName";
            EXPECT_EQ(nameColumn, !hidden);
            EXPECT_EQ(document.options().hiddenFields.contains("goodsname"), hidden);
        }
    }
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
}
