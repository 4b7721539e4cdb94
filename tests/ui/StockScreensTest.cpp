/*
 * Drives the stock summary window, its goods condition dialog, the in/out movement dialog and the
 * stock detail dialog through their widgets, against the small SQLite data set built in SetUp, and
 * checks the rows, sums and texts they show. Each test may change ctx.session or the database
 * first, then builds its widgets on the shared ctx and reads results back through the grid models.
 * Modal dialogs are handled from QTimer callbacks that run inside the dialog's own event loop, so
 * the timers must be armed before the action that opens the dialog. Messages answered or prompted
 * that way are collected in the shown list.
 */
#include "UiTestSupport.h"
#include "inventory/GoodsStockChangeDialog.h"
#include "inventory/GoodsStockWindow.h"
#include "inventory/StockDetailDialog.h"
#include "widgets/ChildWindows.h"
#include "widgets/DataGrid.h"
#include "widgets/ExportWizard.h"
#include "widgets/GoodsFilterDialog.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

// A data folder with a fresh SQLite database: two storages (user 5 may use the first only),
// types 1 > 2 plus 3, and goods with balances, one of them retired, one summing to zero.
class StockScreensTest : public UiTest
{
protected:
    // Logs in as user 1, so windows built in the tests run as that user unless a test changes
    // ctx.session.UserID before building them. User 5 has NotAllowViewGoodName set and is named in
    // the first storage's LicenseToID, the second storage naming 9.
    void SetUp() override
    {
        UiTest::SetUp();
        ctx.session.UserID = 1;
        ctx.session.LoggedIn = true;
        db().exec("INSERT INTO UserInfo (UserID, UserName, NotAllowViewGoodName) VALUES (1, '管理员', 0), (5, '仓管', 1)");
        db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '5'), ('分仓', '9')");
        db().exec("INSERT INTO GoodsType (GoodsTypeName, ParentGoodsTypeID) VALUES ('五金', 0), ('螺钉', 1), ('包装', 0)");
        // Goods 1 has type 2, whose parent is type 1; goods 2 has type 1; goods 3 and 4 have type
        // 3, and goods 4 alone has IsValid 0.
        const struct { int id; const char *name, *code; int type, valid; double sale; } goods[] = {
            {1, "螺丝钉", "A-01", 2, 1, 2}, {2, "零库存", "A-02", 1, 1, 1}, {3, "纸箱", "B-01", 3, 1, 3}, {4, "停用品", "B-02", 3, 0, 1},
        };
        for (auto g : goods)
            db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, Spec, Model, GoodsTypeID, IsValid, SalePrice) "
                      "VALUES (?, ?, ?, 'S', 'M', ?, ?, ?)",
                      {g.id, QString(g.name), QString(g.code), g.type, g.valid, g.sale});
        // Per-goods totals: goods 1 is 10 in storage 1, goods 2 is 3 + (-3) = 0 across both
        // storages, goods 3 is 7 in storage 2, goods 4 is 5 in storage 1.
        const struct { int goods, storage; double amount; } stock[] = {
            {1, 1, 10}, {2, 1, 3}, {2, 2, -3}, {3, 2, 7}, {4, 1, 5},
        };
        for (auto s : stock)
            db().exec("INSERT INTO GoodsStock (GoodsID, StorageID, Amount, AvePrice) VALUES (?, ?, ?, 1)", {s.goods, s.storage, s.amount});
    }

    // Collects the GoodsID of each model row after fetchAll, and sorts them so the comparison
    // ignores the grid's own row order.
    static QList<int> goodsIds(const DataGrid *grid)
    {
        QueryModel *model = grid->model();
        model->fetchAll();
        QList<int> ids;
        for (int row = 0; row < model->rowCount(); ++row)
            ids << model->value(row, QStringLiteral("GoodsID")).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Unlike goodsIds, keeps model order, since running balances are only meaningful row by row in
    // sequence.
    static QList<double> column(const DataGrid *grid, const QString &field)
    {
        QueryModel *model = grid->model();
        model->fetchAll();
        QList<double> values;
        for (int row = 0; row < model->rowCount(); ++row)
            values << model->value(row, field).toDouble();
        return values;
    }

    // Runs start(), which opens the export wizard, fills the wizard with the file and every column,
    // answers the closing message, and returns the lines of the written CSV file.
    QStringList exportedLines(const std::function<void()> &start)
    {
        const QString path = home.filePath("export.csv");
        // Polls every 5 ms for the wizard; on the first poll that finds it the timer stops, so the
        // wizard is filled and advanced only once.
        QTimer wizardDriver;
        QObject::connect(&wizardDriver, &QTimer::timeout, [&] {
            if (auto *wizard = qobject_cast<ExportWizard *>(QApplication::activeModalWidget())) {
                wizardDriver.stop();
                wizard->setFileName(path);
                wizard->findChild<QPushButton *>("Btn_Next")->click();
                // Between the two Next clicks every column is checked, which is why the header
                // lines in the export tests list all columns the user may see.
                wizard->checkColumns();
                wizard->findChild<QPushButton *>("Btn_Next")->click();
            }
        });
        QTimer messageAnswer;
        // Keeps polling for the whole call, accepting each message box and appending its text to
        // shown, so a test can read the final notice.
        QObject::connect(&messageAnswer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown << box->text();
                box->accept();
            }
        });
        wizardDriver.start(5);
        messageAnswer.start(5);
        // The timers fire inside the modal loop that start() enters, which is why both are started
        // before it.
        start();
        QFile file(path);
        // When no file was written, the caller gets an empty list and its size check fails.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromUtf8(file.readAll());
        // Drops the UTF-8 byte order mark so the first header field compares equal to plain text.
        text.remove(QChar(0xFEFF));
        // Accepts CRLF or LF line ends; SkipEmptyParts drops the empty piece after the final line
        // end.
        return text.split(QRegularExpression("\\r?\\n"), Qt::SkipEmptyParts);
    }

    // Records a non-fatal failure naming the widget when it is absent, and returns whatever
    // findChild found.
    template <typename T>
    static T *child(QWidget *parent, const char *name)
    {
        T *w = parent->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

};

TEST_F(StockScreensTest, SummaryFiltersAndZeroToggle)
{
    auto window_ = std::make_unique<GoodsStockWindow>(ctx);
    GoodsStockWindow &window = *window_;
    EXPECT_EQ(window.objectName(), QString("TFm_GoodsStock"));
    // Retired goods 4 is left out; goods 2 is listed despite its 0 total because the zero toggle
    // starts checked.
    EXPECT_EQ(goodsIds(window.grid()), (QList<int>{1, 2, 3}));

    auto *storage = child<QComboBox>(&window, "CB_Storage");
    storage->setCurrentIndex(storage->findText("分仓"));
    child<QPushButton>(&window, "Btn_Search")->click();
    // The second storage holds goods 2 (-3) and goods 3 (7).
    EXPECT_EQ(goodsIds(window.grid()), (QList<int>{2, 3}));
    // Each filter is reset before the next one so the conditions do not combine.
    storage->setCurrentIndex(0);

    auto *type = child<QComboBox>(&window, "CB_GoodsType");
    type->setCurrentIndex(type->findText("五金"));            // with its sub-type 螺钉
    child<QPushButton>(&window, "Btn_Search")->click();
    // Goods 1 is included through its type 2, whose parent is type 1.
    EXPECT_EQ(goodsIds(window.grid()), (QList<int>{1, 2}));
    type->setCurrentIndex(0);

    auto *name = child<QLineEdit>(&window, "Edt_GoodsName");
    name->setText("螺丝");
    // Return in the name field runs the search just as the button does.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(goodsIds(window.grid()), (QList<int>{1}));
    name->clear();
    QTest::keyClicks(child<QLineEdit>(&window, "Edt_GoodCode"), "' OR 1=1 --");
    child<QPushButton>(&window, "Btn_Search")->click();
    // The quote-laden code text is matched as plain text; no goods code contains it, so the grid
    // is empty rather than listing everything.
    EXPECT_EQ(goodsIds(window.grid()), QList<int>{});
    child<QLineEdit>(&window, "Edt_GoodCode")->clear();

    QAction *zero = window.findChild<QAction *>("TB_ShowZero");
    ASSERT_NE(zero, nullptr);
    EXPECT_TRUE(zero->isChecked());
    zero->trigger();                                          // zero-quantity goods 2 go
    // The footer sums only the visible rows: 10 + 7 = 17.00.
    EXPECT_EQ(goodsIds(window.grid()), (QList<int>{1, 3}));
    EXPECT_EQ(window.grid()->footerText("Amount"), QString("17.00"));
    // Destroying the window writes its layout file, named from the object name checked above, into
    // LayoutDir.
    window_.reset();
    EXPECT_TRUE(QFile::exists(ctx.paths.LayoutDir + "TFm_GoodsStockMainCfg.Ini"));
}

TEST_F(StockScreensTest, RefreshAfterStockChangeKeepsTheCurrentGoods)
{
    GoodsStockWindow window(ctx);
    // Goods 3 must be current before the stock change for the check below to mean anything.
    ASSERT_TRUE(window.selectGoods(3));
    db().exec("UPDATE GoodsStock SET Amount = 2.5 WHERE GoodsID = 3");
    // The signal reloads the grid; the current row stays on goods 3 and now shows the updated 2.5.
    emit ctx.notifier.stockChanged();
    EXPECT_EQ(window.currentGoodsId(), 3);
    EXPECT_DOUBLE_EQ(window.grid()->currentValue("Amount").toDouble(), 2.5);
}

TEST_F(StockScreensTest, GoodsConditionListsRetiredGoodsUntilThePanelSearchRuns)
{
    GoodsStockWindow window(ctx);
    // A code containing B- matches goods 3 and 4; the condition does not apply the valid-goods
    // filter, so retired goods 4 appears.
    window.applyGoodsCondition(GoodsFilter::build({{"GoodCode", GoodsFilterRow::Operator::Contains, "B-", GoodsFilterRow::Join::And}}));
    EXPECT_EQ(goodsIds(window.grid()), (QList<int>{3, 4}));
    emit ctx.notifier.stockChanged();                         // a refresh keeps the condition
    EXPECT_EQ(goodsIds(window.grid()), (QList<int>{3, 4}));
    // Running the panel search replaces the condition, so retired goods 4 drops out and goods 1
    // and 2 return.
    window.searchPanel();
    EXPECT_EQ(goodsIds(window.grid()), (QList<int>{1, 2, 3}));
}

TEST_F(StockScreensTest, GoodsConditionDialogBuildsRows)
{
    // The recording prompter puts the dialog's warnings into shown instead of showing boxes.
    GoodsFilterDialog dialog(GoodsFilter::fieldCaptions(db()), nullptr, recordingPrompter());
    auto *field = child<QComboBox>(&dialog, "CB_Field");
    auto *op = child<QComboBox>(&dialog, "CB_Operator");
    // With no field picked, Add warns about the field; the next Add, with a field but no operator,
    // warns about the operator.
    child<QPushButton>(&dialog, "Btn_Add")->click();
    field->setCurrentIndex(1);
    child<QPushButton>(&dialog, "Btn_Add")->click();
    EXPECT_EQ(shown, (QStringList{"请选择字段名称!", "请选择操作符!"}));
    field->setCurrentIndex(1);
    op->setCurrentIndex(3);
    QTest::keyClicks(child<QLineEdit>(&dialog, "Edt_Param"), "A-");
    // First row: field 1, operator 3, parameter A-.
    child<QPushButton>(&dialog, "Btn_Add")->click();
    field->setCurrentIndex(0);
    op->setCurrentIndex(0);
    child<QLineEdit>(&dialog, "Edt_Param")->setText("纸箱");
    child<QRadioButton>(&dialog, "RB_Or")->setChecked(true);
    // Second row: field 0 joined with Or; column 1 shows the field caption and column 4 the join.
    child<QPushButton>(&dialog, "Btn_Add")->click();
    auto *table = child<QTableWidget>(&dialog, "Grid_Conditions");
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(1, 1)->text(), QString("商品名称"));
    EXPECT_EQ(table->item(1, 4)->text(), QString("或"));
    table->selectRow(0);
    table->setCurrentCell(0, 0);
    op->setCurrentIndex(1);
    // Replace rewrites the current row 0 with operator 1, whose caption appears in column 2.
    child<QPushButton>(&dialog, "Btn_Replace")->click();
    EXPECT_EQ(table->item(0, 2)->text(), QString("为空"));
    // Delete removes the current row 0, leaving only the Or condition whose value is checked
    // below.
    child<QPushButton>(&dialog, "Btn_Delete")->click();
    ASSERT_EQ(dialog.rows().size(), 1);
    EXPECT_EQ(dialog.rows().at(0).value, QString("纸箱"));
}

TEST_F(StockScreensTest, FilterTextComesFromAnInputMethod)
{
    // What ibus or fcitx5 sends while the user types pinyin and picks the characters.
    GoodsStockWindow window(ctx);
    auto *name = child<QLineEdit>(&window, "Edt_GoodsName");
    EXPECT_TRUE(name->testAttribute(Qt::WA_InputMethodEnabled));
    // A preedit-only event, as sent while pinyin is typed, must not reach the text.
    QInputMethodEvent composing(QStringLiteral("luosi"), {});
    QApplication::sendEvent(name, &composing);
    EXPECT_EQ(name->text(), QString());                       // still composing
    // The commit string, sent when the characters are picked, becomes the text as typed input
    // would.
    QInputMethodEvent picked;
    picked.setCommitString(QStringLiteral("螺丝"));
    QApplication::sendEvent(name, &picked);
    EXPECT_EQ(name->text(), QString("螺丝"));
    // The committed text filters like typed text: only goods 1 matches.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(goodsIds(window.grid()), QList<int>{1});
}

TEST_F(StockScreensTest, HiddenGoodsNames)
{
    // Set before the window is built, since the checks below expect the window to reflect this
    // user from the start.
    ctx.session.UserID = 5;
    GoodsStockWindow window(ctx);
    EXPECT_TRUE(window.goodsNameHidden());
    QueryModel *model = window.grid()->model();
    // The name column is hidden in the model and also missing from visibleFields.
    EXPECT_TRUE(model->isColumnHidden(model->columnOf("GoodsName")));
    EXPECT_FALSE(window.grid()->visibleFields().contains("GoodsName", Qt::CaseInsensitive));
    ASSERT_TRUE(window.selectGoods(1));
    // The info text lists code, spec and model, with no name line.
    EXPECT_EQ(window.goodsInfoText(), QString("商品编码：A-01\n商品规格：S\n商品型号：M\n"));
    EXPECT_EQ(goodsIds(window.grid()), (QList<int>{1, 2}));   // storage 1 only
}

TEST_F(StockScreensTest, MovementsShowTheRunningBalance)
{
    const QVariant d1 = Database::dateParam(QDate(2026, 3, 1));
    const QVariant d2 = Database::dateParam(QDate(2026, 3, 2));
    // Goods 1 in storage 1: an opening 10 on d1, then on d2 a stock bill adding 6 and a shipment
    // removing 4; goods 3 moves only in storage 2, in 9 and out 1.
    db().exec("INSERT INTO StockInit (InitDate, GoodsID, StorageID, Amount) VALUES (?, 1, 1, 10)", {d1});
    db().exec("INSERT INTO ShipmentBill (ShipmentBillID, ShipmentTypeID, ShipmentDate, PaperCode) VALUES (1, 2, ?, 'S1')", {d2});
    db().exec("INSERT INTO ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount) VALUES (1, 1, 1, 4), (1, 3, 2, 1)");
    db().exec("INSERT INTO StockBill (StockBillID, StockTypeID, StockDate) VALUES (1, 1, ?)", {d2});
    db().exec("INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount) VALUES (1, 1, 1, 6), (1, 3, 2, 9)");

    GoodsStockChangeDialog dialog(ctx, 1, {1, "螺丝钉"});
    // With storage 1 the status names both the storage and the goods.
    EXPECT_EQ(dialog.statusText(), QString("查看仓库:总仓,商品名称:螺丝钉"));
    // Running balance 10, then 10 + 6 = 16, then 16 - 4 = 12: on the same date the stock-in row
    // comes before the shipment.
    EXPECT_EQ(column(dialog.grid(), "RetainAmount"), (QList<double>{10, 16, 12}));
    // Starting from d2 drops the opening row only.
    dialog.setDateRange(QDate(2026, 3, 2), {});
    dialog.search();
    EXPECT_EQ(column(dialog.grid(), "RetainAmount"), (QList<double>{16, 12}));   // not recomputed

    int position = 0;
    const QList<GoodsRef> goods{{1, "螺丝钉"}, {3, "纸箱"}};
    // The navigator moves position by step and returns nullopt past either end, leaving the dialog
    // on its current goods.
    dialog.setNavigator([&](int step) -> std::optional<GoodsRef> {
        const int next = position + step;
        if (next < 0 || next >= goods.size())
            return std::nullopt;
        position = next;
        return goods[next];
    });
    // Next loads goods 3 but keeps storage 1 and the d2 start.
    child<QPushButton>(&dialog, "Btn_Next")->click();
    EXPECT_EQ(dialog.goods().goodsId, 3);
    EXPECT_EQ(column(dialog.grid(), "RetainAmount"), QList<double>{});          // storage 1 only, from 03-02
    // Clearing the dates still shows nothing, since goods 3 never moved in storage 1.
    dialog.setDateRange({}, {});
    dialog.search();
    EXPECT_EQ(column(dialog.grid(), "RetainAmount"), QList<double>{});
    // Prior returns to goods 1, and with the dates cleared its full history comes back.
    child<QPushButton>(&dialog, "Btn_Prior")->click();
    EXPECT_EQ(dialog.goods().goodsId, 1);
    EXPECT_EQ(column(dialog.grid(), "RetainAmount"), (QList<double>{10, 16, 12}));

    // Storage 0 drops the storage from the status and covers every storage; goods 3 starts from 0,
    // not its stock row of 7: 0 + 9 = 9, then 9 - 1 = 8.
    GoodsStockChangeDialog all(ctx, 0, {3, "纸箱"});
    EXPECT_EQ(all.statusText(), QString("商品名称:纸箱"));
    EXPECT_EQ(column(all.grid(), "RetainAmount"), (QList<double>{9, 8}));
}

TEST_F(StockScreensTest, StockDetailPages)
{
    db().exec("INSERT INTO StockCheck (CheckID, CheckDate) VALUES (1, ?)", {Database::dateParam(QDate(2026, 3, 1))});
    // A check of goods 1 counting 8 against a book amount of 10.
    db().exec("INSERT INTO StockCheckDetail (CheckID, GoodsID, StorageID, Amount, CheckAmount) VALUES (1, 1, 1, 10, 8)");
    StockDetailDialog dialog(ctx, 1);
    EXPECT_EQ(dialog.pages()->count(), 5);
    EXPECT_EQ(dialog.pages()->currentIndex(), 0);
    EXPECT_EQ(child<QLineEdit>(&dialog, "Edt_GoodsName")->text(), QString("螺丝钉"));
    // The amount field shows the total padded, with two decimals.
    EXPECT_EQ(child<QLineEdit>(&dialog, "Edt_StockAmount")->text(), QString("   10.00"));
    ASSERT_EQ(dialog.grids().size(), 4);
    // The grid at index 3 lists the check, its BalanceAmount being 8 - 10 = -2.
    EXPECT_EQ(column(dialog.grids().at(3), "BalanceAmount"), QList<double>{-2});

    ctx.session.UserID = 5;
    StockDetailDialog hidden(ctx, 1);
    // For user 5 the name field is not created at all.
    EXPECT_EQ(hidden.findChild<QLineEdit *>("Edt_GoodsName"), nullptr);
}

TEST_F(StockScreensTest, InOutDetailFromTheToolBarRecalculatesFirst)
{
    // Goods 1's balance (10) disagrees with its documents (an opening stock of 4).
    db().exec("INSERT INTO StockInit (InitDate, GoodsID, StorageID, Amount, Price) VALUES (?, 1, 1, 4, 1)",
              {Database::dateParam(QDate(2026, 3, 1))});
    GoodsStockWindow window(ctx);
    ASSERT_TRUE(window.selectGoods(1));
    QString status;
    QList<double> balances;
    // The toolbar action recalculates goods 1 from its documents, 10 becoming 4, before opening
    // the movement dialog; this callback reads the dialog inside its modal loop and closes it.
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<GoodsStockChangeDialog *>(QApplication::activeModalWidget())) {
            status = dialog->statusText();
            balances = column(dialog->grid(), "RetainAmount");
            dialog->reject();
        }
    });
    window.findChild<QAction *>("TB_StockChange")->trigger();
    // The status names the goods only, with no storage part.
    EXPECT_EQ(status, QString("商品名称:螺丝钉"));
    // A single row, the opening 4, since no other document moves goods 1.
    EXPECT_EQ(balances, QList<double>{4});
    EXPECT_EQ(window.currentGoodsId(), 1);                    // the refresh after the recalculation kept it
    EXPECT_DOUBLE_EQ(window.grid()->currentValue("Amount").toDouble(), 4.0);
}

TEST_F(StockScreensTest, InOutDetailKeepsItsGoodsWhenTheRecalculationDropsItFromTheList)
{
    // Goods 1 has no documents: the recalculation brings its 10 to 0, and with zero rows hidden the
    // refresh leaves only goods 3 (goods 2 sums to 0, goods 4 is retired).
    GoodsStockWindow window(ctx);
    // Hides zero totals, so goods 2 drops out.
    window.findChild<QAction *>("TB_ShowZero")->trigger();
    ASSERT_EQ(goodsIds(window.grid()), (QList<int>{1, 3}));
    ASSERT_TRUE(window.selectGoods(1));
    QString status;
    // A local list of goods ids, separate from the fixture's message list.
    QList<int> shown;
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<GoodsStockChangeDialog *>(QApplication::activeModalWidget())) {
            status = dialog->statusText();
            shown << dialog->goods().goodsId;
            child<QPushButton>(dialog, "Btn_Prior")->click();   // nothing stood before goods 1
            shown << dialog->goods().goodsId;
            child<QPushButton>(dialog, "Btn_Next")->click();    // goods 3 followed it
            shown << dialog->goods().goodsId;
            // Next past goods 3 stays on it, because the list ends there.
            child<QPushButton>(dialog, "Btn_Next")->click();
            shown << dialog->goods().goodsId;
            dialog->reject();
        }
    });
    window.findChild<QAction *>("TB_StockChange")->trigger();
    EXPECT_EQ(status, QString("商品名称:螺丝钉"));
    EXPECT_EQ(shown, (QList<int>{1, 1, 3, 3}));
    // Once the dialog closes, goods 1, now at 0, is gone from the refreshed list.
    EXPECT_EQ(goodsIds(window.grid()), QList<int>{3});
}

TEST_F(StockScreensTest, InOutDetailShowsQuantitiesAndTheirSumsInOneFormat)
{
    // Three decimals for quantities; cells and footers both follow it.
    ctx.decimals.amount = 3;
    db().exec("INSERT INTO StockInit (InitDate, GoodsID, StorageID, Amount) VALUES (?, 1, 1, 67)",
              {Database::dateParam(QDate(2026, 3, 1))});
    db().exec("INSERT INTO ShipmentBill (ShipmentBillID, ShipmentTypeID, ShipmentDate) VALUES (1, 2, ?)",
              {Database::dateParam(QDate(2026, 3, 2))});
    db().exec("INSERT INTO ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount) VALUES (1, 1, 1, 2863.5)");
    GoodsStockChangeDialog dialog(ctx, 0, {1, "螺丝钉"});
    DataGrid *grid = dialog.grid();
    // Reads a cell's display text as the grid shows it, not the raw number.
    auto shownText = [grid](int row, const char *field) {
        return grid->model()->index(row, grid->model()->columnOf(field)).data().toString();
    };
    EXPECT_EQ(shownText(0, "StockIn"), QString("67.000"));
    EXPECT_EQ(shownText(0, "RetainAmount"), QString("67.000"));
    EXPECT_EQ(shownText(1, "StockOut"), QString("2,863.500"));
    // 67 - 2863.5 = -2796.5, shown with the thousands separator and three decimals.
    EXPECT_EQ(shownText(1, "RetainAmount"), QString("-2,796.500"));
    EXPECT_EQ(grid->footerText("StockIn"), QString("67.000"));
    EXPECT_EQ(grid->footerText("StockOut"), QString("2,863.500"));
}

TEST_F(StockScreensTest, OpensOnceInTheMainWindowAndClosesItsFrame)
{
    QMdiArea area;
    auto *window = new GoodsStockWindow(ctx);
    // The area takes the window as a subwindow, so the test does not delete it.
    area.addSubWindow(window)->show();
    // Finds the open window and reports true.
    EXPECT_TRUE(ShowExistingChild<GoodsStockWindow>(&area));
    window->findChild<QAction *>("TB_Exit")->trigger();
    // Exit closes the frame through a deferred delete; flushing DeferredDelete events makes the
    // removal visible to the checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());
    // With no window left, nothing is found.
    EXPECT_FALSE(ShowExistingChild<GoodsStockWindow>(&area));
}

TEST_F(StockScreensTest, ExportsTheColumnsTheUsersFlagsAllow)
{
    // Limits export to administrators; user 1 still gets all twelve columns.
    ini().WriteIni("System", "OnlyAdminExportData", "1");
    {
        GoodsStockWindow window(ctx);                         // user 1 still exports every field
        const QStringList lines = exportedLines([&] { window.findChild<QAction *>("TB_Export")->trigger(); });
        // The header plus one line for each of goods 1, 2 and 3.
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[0], QString("序号,商品名称,商品编码,商品规格,商品型号,品牌,商品分类,单位,数量,预售价,预售总值,颜色"));
        // The last recorded message is the completion notice answered by the timer.
        EXPECT_TRUE(shown.last().startsWith("数据已导出到"));
    }
    ctx.session.UserID = 5;                                   // may not see goods names
    GoodsStockWindow window(ctx);
    // Only the columns user 5 may see and only storage 1 goods: goods 2 (type 1, 3.00) comes
    // before goods 1 (type 2, 10.00).
    const QStringList lines = exportedLines([&] { window.findChild<QAction *>("TB_Export")->trigger(); });
    EXPECT_EQ(lines, (QStringList{"序号,商品编码,单位,数量", "1,A-02,,3.00", "2,A-01,,10.00"}));   // by goods type
}

TEST_F(StockScreensTest, ExportsTheMovementsWithTheirBalance)
{
    // Goods 1: an opening 10 with a remark, then a shipment of 4 carrying an address and a paper
    // code.
    db().exec("INSERT INTO StockInit (InitDate, GoodsID, StorageID, Amount, Remark) VALUES (?, 1, 1, 10, '期初')",
              {Database::dateParam(QDate(2026, 3, 1))});
    db().exec("INSERT INTO ShipmentBill (ShipmentBillID, ShipmentTypeID, ShipmentDate, PaperCode, DeliverAddress) "
              "VALUES (1, 2, ?, 'S1', '东街')", {Database::dateParam(QDate(2026, 3, 2))});
    db().exec("INSERT INTO ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount) VALUES (1, 1, 1, 4)");
    GoodsStockChangeDialog dialog(ctx, 0, {1, "螺丝钉"});
    // Rows follow the grid: balance 10, then 10 - 4 = 6; cells with no value stay empty.
    const QStringList lines = exportedLines([&] { child<QPushButton>(&dialog, "Btn_Export")->click(); });
    // In and out are quantities like the balance, as the grid shows them.
    EXPECT_EQ(lines, (QStringList{"序号,日期,操作,入库数量,出库数量,剩余库存,操作仓库,送货地址,原始单号,备注",
                                  "1,2026-03-01,初始化入库,10.00,0.00,10.00,总仓,,,期初",
                                  "2,2026-03-02,销售提货出库,0.00,4.00,6.00,总仓,东街,S1,"}));
}
