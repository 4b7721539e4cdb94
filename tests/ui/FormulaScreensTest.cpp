/*
 * Drives the production formula screens through hooks that the window calls on each dialog it
 * opens, so a test can fill in and confirm an editor synchronously from inside the action. The
 * fixture adds a product 白漆 and a material 树脂 with 3 and 2 in stock in two storages, 5 in all,
 * which is the stock every budget check expects. One test walks adding, line entry, budget, print,
 * export and delete. Another checks what a second user sees once a formula right is claimed, and a
 * third saves a line with the keyboard alone. Tests compare shown with the messages they expect
 * and load answers with replies for confirmations.
 */
#include "UiTestSupport.h"
#include "production/FormulaEditDialog.h"
#include "production/FormulaGoodsBox.h"
#include "production/FormulaLineDialog.h"
#include "production/FormulaWindow.h"
#include "production/GoodsBudgetDialog.h"
#include "reports/ReportPreviewWindow.h"
#include "widgets/DataGrid.h"
#include "widgets/ExportWizard.h"
#include "widgets/NumberEdit.h"
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

class FormulaScreensTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ctx.session.UserID = 1;
        ctx.session.LoggedIn = true;
        product = goods(QStringLiteral("白漆"), QStringLiteral("CP-1"));
        resin = goods(QStringLiteral("树脂"), QStringLiteral("YL-1"));
        // Storage 1 holds 3 and storage 2 holds 2, so budgets see 5 of resin.
        db().exec("INSERT INTO GoodsStock (GoodsID, StorageID, Amount) VALUES (?, 1, 3), (?, 2, 2)", {resin, resin});
    }
    int goods(const QString &name, const QString &code)
    {
        // Every goods gets Spec 20L and Model M1, which the budget export row later carries.
        return int(db().insertReturningId("INSERT INTO GoodsInfo (GoodsName, GoodCode, Spec, Model, IsValid) VALUES (?, ?, '20L', 'M1', 1)",
                                          "GoodsID", {name, code}));
    }
    // A stored formula of the product with one line of resin, the way another user left it.
    int storedFormula()
    {
        // The line uses 0.5 of resin per unit of product, with 40 as its percentage.
        const int id = int(db().insertReturningId("INSERT INTO ProduceFormula (FormulaName, GoodsID) VALUES ('白漆配方', ?)",
                                                  "FormulaID", {product}));
        db().exec("INSERT INTO ProduceFormulaDetail (FormulaID, GoodsID, Amount, Percentage, IsPrint, Remark) VALUES (?, ?, 0.5, 40, 1, '')",
                  {id, resin});
        return id;
    }
    static void click(QWidget *in, const char *name) { in->findChild<QPushButton *>(name)->click(); }
    static QStringList columns(DataGrid *grid) { return grid->model()->fieldNames(); }
    // The captions and rows the export wizard writes as CSV.
    QStringList exportedCsv(QWidget *window, const char *action)
    {
        // Removing the old file first means a failed export returns an empty list rather than
        // lines from an earlier run.
        const QString path = home.filePath(QStringLiteral("export.csv"));
        QFile::remove(path);
        onModal<ExportWizard>([&](ExportWizard *wizard) {
            wizard->setFileName(path);
            click(wizard, "Btn_Next");
            wizard->checkColumns();
            click(wizard, "Btn_Next");
        });
        // The wizard ends with a message box; this timer accepts it so that the trigger below
        // returns.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->accept();
        });
        closer.start(5);
        // The budget dialog offers export as a button and the window offers it as an action, so
        // both are tried under the same name.
        window->findChild<QAction *>(action) ? window->findChild<QAction *>(action)->trigger() : click(window, action);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // The BOM is stripped and blank lines are dropped, so entry 0 is the caption line.
        return QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split(QRegularExpression("\\r?\\n"), Qt::SkipEmptyParts);
    }
    int product = 0;
    int resin = 0;
};

TEST_F(FormulaScreensTest, FormulaLinesAndBudgetFlow)
{
    FormulaWindow window(ctx);
    window.setPrompter(recordingPrompter());
    // The first OK has no name and is refused; the editor stays open for the rest of the hook.
    window.setEditorHook([&](FormulaEditDialog *d) {
        click(d, "Btn_OK");    // no name yet
        d->findChild<QLineEdit *>("Edt_FormulaName")->setText(QStringLiteral("白漆配方"));
        // The picker is replaced by one that returns the product's id, and picking fills the code
        // field from that goods.
        d->goodsBox()->setPicker([&] { return product; });
        d->goodsBox()->pick();
        EXPECT_EQ(d->findChild<QLineEdit *>("Edt_GoodCode")->text(), QStringLiteral("CP-1"));
        click(d, "Btn_OK");
    });
    window.addFormula();
    EXPECT_EQ(shown, QStringList{"请输入配方名称!"});
    ASSERT_EQ(window.grid()->model()->rowCount(), 1);
    EXPECT_EQ(window.grid()->currentValue("GoodsName").toString(), QStringLiteral("白漆"));

    shown.clear();
    // The line editor opens with print checked. OK without goods, and then OK without an amount,
    // are each refused before the third OK saves.
    window.setLineHook([&](FormulaLineDialog *d) {
        EXPECT_TRUE(d->findChild<QCheckBox *>("Chk_IsPrint")->isChecked());
        click(d, "Btn_OK");
        d->goodsBox()->setPicker([&] { return resin; });
        d->goodsBox()->pick();
        click(d, "Btn_OK");
        d->findChild<NumberEdit *>("Edt_Amount")->setText(QStringLiteral("0.4"));
        d->findChild<NumberEdit *>("Edt_Percentage")->setText(QStringLiteral("40"));
        click(d, "Btn_OK");
    });
    window.addLine();
    EXPECT_EQ(shown, (QStringList{"请选择商品!", "请输入数量!"}));
    ASSERT_EQ(window.lineGrid()->model()->rowCount(), 1);
    // Editing opens with the stored 0.4 and saves 0.5 over the same line, so the line count stays
    // at 1.
    window.setLineHook([](FormulaLineDialog *d) {
        EXPECT_EQ(d->findChild<NumberEdit *>("Edt_Amount")->text().toDouble(), 0.4);
        d->findChild<NumberEdit *>("Edt_Amount")->setText(QStringLiteral("0.5"));
        click(d, "Btn_OK");
    });
    window.editLine();
    ASSERT_EQ(window.lineGrid()->model()->rowCount(), 1);
    EXPECT_DOUBLE_EQ(window.lineGrid()->currentValue("Amount").toDouble(), 0.5);
    EXPECT_EQ(window.lineGrid()->currentValue("GoodsName").toString(), QStringLiteral("树脂"));

    shown.clear();
    window.setBudgetHook([&](GoodsBudgetDialog *d) {
        EXPECT_EQ(d->findChild<QLabel *>("Lbl_Product")->text(), QStringLiteral("计划生产商品：白漆"));
        // Calculating with a quantity that is not a number gives the single message checked after
        // openBudget returns.
        d->quantityBox()->setText(QStringLiteral("abc"));
        click(d, "Btn_Calc");
        // With the line's 0.5 per unit and 5 in stock, a quantity of 10 needs 5 and leaves 0, and
        // 否 is expected. A quantity of 9.98 needs 4.99 and leaves 0.01, and 是 is expected.
        const struct { const char *quantity; const char *produce; double retain; } cases[] = {{"10", "否", 0}, {"9.98", "是", 0.01}};
        for (const auto &c : cases) {
            d->quantityBox()->setText(QLatin1String(c.quantity));
            click(d, "Btn_Calc");
            ASSERT_EQ(d->grid()->model()->rowCount(), 1);
            EXPECT_EQ(d->grid()->currentValue("IsProduce").toString(), QString::fromUtf8(c.produce)) << c.quantity;
            EXPECT_NEAR(d->grid()->currentValue("SourceRetainAmount").toDouble(), c.retain, 1e-9) << c.quantity;
            EXPECT_DOUBLE_EQ(d->grid()->currentValue("StockAmount").toDouble(), 5);
        }
        // Print opens its preview as a child of the budget dialog, which is how the test finds it.
        click(d, "Btn_Print");
        const QList<ReportPreviewWindow *> previews = d->findChildren<ReportPreviewWindow *>();
        ASSERT_FALSE(previews.isEmpty());
        EXPECT_EQ(previews.last()->document().layout().title, QStringLiteral("物料需求预算"));
        EXPECT_EQ(previews.last()->document().rowValue(0, "SourceGoodsName").toString(), QStringLiteral("树脂"));
        const QStringList csv = exportedCsv(d, "Btn_Export");
        ASSERT_EQ(csv.size(), 2);
        EXPECT_EQ(csv.at(0), QStringLiteral("序号,商品名称,计划生产数量,产品原料,原料规格,原料型号,可否生产,添加量(%),需要原料数量,仓库原料数量,剩余原料数"));
        // The row starts with the quantity calculated last, 9.98, and the line's 40 percent.
        EXPECT_TRUE(csv.at(1).startsWith(QStringLiteral("1,白漆,9.98,树脂,20L,M1,是,40,"))) << csv.at(1).toStdString();
    });
    window.openBudget();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("计划生产数量："))) << shown.first().toStdString();

    // Deleting asks first and takes the lines with it.
    shown.clear();
    // The first delete is declined and the row stays; the second is confirmed.
    answers = {false, true};
    window.deleteFormula();
    EXPECT_EQ(window.grid()->model()->rowCount(), 1);
    window.deleteFormula();
    EXPECT_EQ(shown, (QStringList{"您确信要删除此记录吗", "您确信要删除此记录吗"}));
    EXPECT_EQ(window.grid()->model()->rowCount(), 0);
    EXPECT_EQ(window.lineGrid()->model()->rowCount(), 0);
    // Confirming removes the formula's lines from the database as well.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ProduceFormulaDetail").toInt(), 0);
}

TEST_F(FormulaScreensTest, AnotherUsersClaimLeavesTheScreensReadOnlyWithoutMaterials)
{
    const int id = storedFormula();
    const int holder = addUser(QStringLiteral("zhang"), 0);
    ctx.session.UserID = holder;
    {
        FormulaWindow window(ctx);
        window.setPrompter(recordingPrompter());
        // The window lives only in this block, so it is destroyed before the stored parameter is
        // read.
        window.findChild<QCheckBox *>("Chk_FormulaRight")->setChecked(true);
    }
    // Checking the box stores the holder's user id under ProduceFormulaRight.
    EXPECT_EQ(db().scalar("SELECT ParamValue FROM SysParam WHERE ParamName = 'ProduceFormulaRight'").toString(), QString::number(holder));

    // A different user now opens the screen while the holder's claim stands.
    ctx.session.UserID = addUser(QStringLiteral("li"), 0);
    FormulaWindow window(ctx);
    window.setPrompter(recordingPrompter());
    auto *claim = window.findChild<QCheckBox *>("Chk_FormulaRight");
    // The claim is shown but cannot be taken over by this user.
    EXPECT_TRUE(claim->isChecked());
    EXPECT_FALSE(claim->isEnabled());
    for (const char *action : {"TB_Add", "TB_Delete", "TB_Edit", "TB_LineAdd", "TB_LineDelete", "TB_LineEdit"})
        EXPECT_FALSE(window.findChild<QAction *>(action)->isEnabled()) << action;
    EXPECT_TRUE(window.findChild<QAction *>("TB_Budget")->isEnabled());
    ASSERT_EQ(window.lineGrid()->model()->rowCount(), 1);
    // Material details are left out of this user's line grid, and only the goods code column
    // remains.
    for (const char *field : {"GoodsName", "Spec", "Model", "Amount", "Percentage"})
        EXPECT_FALSE(columns(window.lineGrid()).contains(QLatin1String(field), Qt::CaseInsensitive)) << field;
    EXPECT_TRUE(columns(window.lineGrid()).contains(QStringLiteral("GoodCode"), Qt::CaseInsensitive));

    window.printLines();
    const QList<ReportPreviewWindow *> previews = window.findChildren<ReportPreviewWindow *>();
    ASSERT_FALSE(previews.isEmpty());
    EXPECT_EQ(previews.last()->document().rowValue(0, "GoodCode").toString(), QStringLiteral("YL-1"));
    // The preview carries the code but no Amount value at all.
    EXPECT_FALSE(previews.last()->document().rowValue(0, "Amount").isValid());
    const QStringList csv = exportedCsv(&window, "TB_Export");
    ASSERT_EQ(csv.size(), 2);
    EXPECT_EQ(csv.at(0), QStringLiteral("序号,商品编码,单位,是否打印,备注"));

    window.setBudgetHook([&](GoodsBudgetDialog *d) {
        // 4 units need 2 of the 5 in stock, so the budget still says 是 while its material columns
        // stay hidden.
        d->quantityBox()->setText(QStringLiteral("4"));
        click(d, "Btn_Calc");
        ASSERT_EQ(d->grid()->model()->rowCount(), 1);
        EXPECT_EQ(d->grid()->currentValue("IsProduce").toString(), QStringLiteral("是"));
        EXPECT_DOUBLE_EQ(d->grid()->currentValue("StockAmount").toDouble(), 5);
        for (const char *field : {"SourceGoodsName", "SourceGoodsSpec", "SourceGoodsModal", "SourcePercent", "SourceAmount", "SourceRetainAmount"})
            EXPECT_FALSE(columns(d->grid()).contains(QLatin1String(field), Qt::CaseInsensitive)) << field;
        const QStringList budget = exportedCsv(d, "Btn_Export");
        ASSERT_FALSE(budget.isEmpty());
        EXPECT_EQ(budget.at(0), QStringLiteral("序号,商品名称,计划生产数量,可否生产,仓库原料数量"));
    });
    window.openBudget();
    // Nothing this user did changed the stored line.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ProduceFormulaDetail WHERE FormulaID = ?", {id}).toInt(), 1);
}

TEST_F(FormulaScreensTest, LineFromTheKeyboardAlone)
{
    const int id = storedFormula();
    // The dialog is opened with no line, and the save below adds a new product line to the stored
    // formula.
    FormulaLineDialog dialog(ctx, id, std::nullopt);
    dialog.setPrompter(recordingPrompter());
    dialog.goodsBox()->setPicker([&] { return product; });
    dialog.show();
    // Focus checks need the dialog really on screen, so the test waits until it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Enter on "…" picks the goods and moves on to the quantity; Enter there saves.
    ASSERT_EQ(QApplication::focusWidget(), dialog.goodsBox()->button());
    // Return on the picker button runs the set picker and hands focus to the amount field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog.findChild<NumberEdit *>("Edt_Amount"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0.25"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // An empty shown means the line passed every check on the first save.
    EXPECT_TRUE(shown.isEmpty()) << qPrintable(shown.join(u'|'));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT Amount FROM ProduceFormulaDetail WHERE FormulaID = ? AND GoodsID = ?", {id, product}).toDouble(), 0.25);
}

} // namespace
