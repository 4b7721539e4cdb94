/*
 * Drives the options dialog and the SQL console through their named child widgets against the
 * database that UiTest prepares. SetUp logs in user 1 and seeds one goods item with 4 units in one
 * storage, so the stock summary and the console queries each have a single row to show. The
 * options tests read saved values back from the ini's System section and count the dialog's apply
 * callback in applied. The console tests queue yes/no replies in answers and read every prompt
 * text from shown, both of which go through the recording prompter.
 */
#include "UiTestSupport.h"
#include "inventory/GoodsStockWindow.h"
#include "maintenance/BatchRepair.h"
#include "maintenance/ExecSqlDialog.h"
#include "maintenance/OptionsDialog.h"
#include "reports/OptionalDateEdit.h"
#include "widgets/DataGrid.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

// Fixture for every test in this file; the console tests query and update the single GoodsStock
// row seeded here.
class OptionsScreensTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The tests rely on user 1 getting the administrator-only controls enabled; the first test
        // switches to user 2 to see them disabled.
        ctx.session.LoggedIn = true;
        ctx.session.UserID = 1;
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, IsValid) VALUES (1, '螺丝', 1)");
        db().exec("INSERT INTO StorageInfo (StorageID, StorageName) VALUES (1, '总仓')");
        // Goods 1 with amount 4 at average price 1 gives the stock summary one row, which
        // shownAmount reads as row 0.
        db().exec("INSERT INTO GoodsStock (GoodsID, StorageID, Amount, AvePrice) VALUES (1, 1, 4, 1)");
    }
    template <class T>
    static T *child(QWidget &parent, const char *name)
    {
        // A missing child is reported by its name as a non-fatal failure, and null is returned to
        // the caller.
        T *found = parent.findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The dialog saves its settings under System; the tests treat an empty QString as a key that
    // was never written.
    QString system(const char *key) const { return ini().ReadIni(QStringLiteral("System"), QLatin1String(key)); }
    // The amount of the goods as the stock summary shows it.
    static QString shownAmount(GoodsStockWindow &window)
    {
        QueryModel *model = window.grid()->model();
        // All rows are fetched before indexing, so row 0 exists even if the model loads lazily;
        // the text follows the amount decimals, for example 4 shows as 4.00 with two places.
        model->fetchAll();
        return model->data(model->index(0, model->columnOf(QStringLiteral("Amount")))).toString();
    }
    // Incremented by the callback handed to OptionsDialog; it stays 0 for dialogs built with an
    // empty callback.
    int applied = 0;
};

TEST_F(OptionsScreensTest, OptionsShowThreePagesWithTheStoredValues)
{
    // The stored values are written before the dialog is built, so the dialog finds them when it
    // is constructed.
    ini().WriteIni(QStringLiteral("System"), QStringLiteral("ShipmentType"), QStringLiteral("9"));
    ini().WriteIni(QStringLiteral("System"), QStringLiteral("StockType"), QStringLiteral("2"));
    OptionsDialog dialog(ctx, {});
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TFm_Option"));
    auto *pages = child<QTabWidget>(dialog, "PageControl");
    // ASSERT because the tab texts below index tabs 0 to 2.
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(QStringList({pages->tabText(0), pages->tabText(1), pages->tabText(2)}),
              QStringList({QStringLiteral("系统"), QStringLiteral("数据信息"), QStringLiteral("背景图片")}));
    // These lookups only check that each checkbox exists; child reports any that are missing.
    for (const char *name : {"Chk_ExitTip", "Chk_OnlyAdminExportData", "Chk_ShipmentAmount", "Chk_SetStartDate",
                             "Chk_TrayOn", "Chk_CloseToMin", "Chk_AutoBack"})
        child<QCheckBox>(dialog, name);
    // Each of the three decimals spin boxes has a maximum of 8 places.
    for (const char *name : {"Spn_Amount", "Spn_Price", "Spn_Money"})
        EXPECT_EQ(child<QSpinBox>(dialog, name)->maximum(), 8) << name;
    EXPECT_EQ(child<QComboBox>(dialog, "Cmb_ShipmentType")->count(), 5);
    // The stored 9 is not used as a plain index into the five entries; the dialog shows index 1
    // for it.
    EXPECT_EQ(child<QComboBox>(dialog, "Cmb_ShipmentType")->currentIndex(), 1);
    EXPECT_EQ(child<QComboBox>(dialog, "Cmb_StockType")->currentText(), QStringLiteral("生产产品入库"));
    // The data path is shown with native separators, while the backup folder is compared exactly
    // as stored.
    EXPECT_EQ(child<QLineEdit>(dialog, "Edt_DataPath")->text(), QDir::toNativeSeparators(ctx.paths.DatabasePath));
    EXPECT_EQ(child<QLineEdit>(dialog, "Edt_AutoBackPath")->text(), ctx.paths.AutoBackupDir);
    EXPECT_TRUE(child<QGroupBox>(dialog, "Grp_Decimals")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(dialog, "Chk_OnlyAdminExportData")->isEnabled());

    ctx.session.UserID = 2;
    ctx.db.reset();
    // Built for user 2, this dialog disables both the administrator-only export checkbox and the
    // decimals group.
    OptionsDialog clerks(ctx, {});
    EXPECT_FALSE(child<QCheckBox>(clerks, "Chk_OnlyAdminExportData")->isEnabled());
    EXPECT_FALSE(child<QGroupBox>(clerks, "Grp_Decimals")->isEnabled());
}

TEST_F(OptionsScreensTest, RemovingTheBackgroundStaysWhenTheDialogIsCancelled)
{
    const QString picture = home.filePath(QStringLiteral("wall.png"));
    // A real image file is written so that the preview can load a non-null pixmap from the stored
    // BackGroundFile.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));
    ini().WriteIni(QStringLiteral("System"), QStringLiteral("BackGroundFile"), picture);
    ini().WriteIni(QStringLiteral("System"), QStringLiteral("BackGroundMode"), QStringLiteral("1"));

    OptionsDialog dialog(ctx, [this] { ++applied; });
    EXPECT_FALSE(child<QLabel>(dialog, "Img_Preview")->pixmap().isNull());
    EXPECT_EQ(child<QComboBox>(dialog, "Cmb_BackGroundMode")->currentText(), QStringLiteral("平铺"));
    // Deleting the background is applied and saved at once through the callback, so the later
    // cancel does not bring it back.
    child<QPushButton>(dialog, "Btn_DeleteBackground")->click();
    EXPECT_TRUE(child<QLineEdit>(dialog, "Edt_BackGroundFile")->text().isEmpty());
    EXPECT_TRUE(child<QLabel>(dialog, "Img_Preview")->pixmap().isNull());
    // The cleared mode combo has no selection; that index is what gets stored as -1 below.
    EXPECT_EQ(child<QComboBox>(dialog, "Cmb_BackGroundMode")->currentIndex(), -1);
    // The delete alone triggered the apply callback once.
    EXPECT_EQ(applied, 1);
    // This edit is dropped by the cancel below, so ExitTip stays unwritten.
    child<QCheckBox>(dialog, "Chk_ExitTip")->setChecked(true);
    child<QPushButton>(dialog, "Btn_Cancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(system("BackGroundFile"), QString());
    EXPECT_EQ(system("BackGroundMode"), QStringLiteral("-1"));
    EXPECT_EQ(system("ExitTip"), QString());
}

// 确定 refuses an empty start date and stays; once it saves, open stock lists take the new
// decimals at their next refresh.
TEST_F(OptionsScreensTest, ConfirmChecksTheStartDateThenSavesAndApplies)
{
    // The summary is opened before the dialog so the test can see an already open list take up the
    // new decimals.
    GoodsStockWindow stock(ctx);
    ASSERT_EQ(shownAmount(stock), QStringLiteral("4.00"));
    OptionsDialog dialog(ctx, [this] { ++applied; });
    // Prompts are recorded into shown instead of appearing as message boxes.
    dialog.setPrompter(recordingPrompter());
    child<QCheckBox>(dialog, "Chk_SetStartDate")->setChecked(true);
    // Three amount decimals, which show up as ctx.decimals.amount once the dialog is saved.
    child<QSpinBox>(dialog, "Spn_Amount")->setValue(3);
    // First in first out is the start value; the batch choice and the warning days are kept.
    EXPECT_TRUE(child<QRadioButton>(dialog, "Rdo_OutType1")->isChecked());
    EXPECT_EQ(child<QSpinBox>(dialog, "Spn_ExpiryWarnDays")->value(), 30);
    child<QRadioButton>(dialog, "Rdo_OutType2")->setChecked(true);
    child<QSpinBox>(dialog, "Spn_ExpiryWarnDays")->setValue(14);
    child<QPushButton>(dialog, "Btn_OK")->click();
    // The refusal comes before anything is saved or applied, so the ini and the callback count are
    // both untouched.
    EXPECT_EQ(shown, QStringList{QStringLiteral("请选择录入单据开始时间！")});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(system("SetStartDate"), QString());
    EXPECT_EQ(applied, 0);

    // With a date set, the second OK saves every page: the date as yyyy-MM-dd, OutType 2 for the
    // second radio button, and 14 warning days.
    child<OptionalDateEdit>(dialog, "Edt_BillStartDate")->setValue(QDate(2026, 1, 5));
    child<QPushButton>(dialog, "Btn_OK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(system("SetStartDate"), QStringLiteral("1"));
    EXPECT_EQ(system("BillStartDate"), QStringLiteral("2026-01-05"));
    EXPECT_EQ(system("OutType"), QStringLiteral("2"));
    EXPECT_EQ(system("ExpiryWarnDays"), QStringLiteral("14"));
    EXPECT_EQ(applied, 1);
    // ctx.decimals changes straight away, but the open summary only reformats when stockChanged is
    // emitted, turning 4.00 into 4.000.
    EXPECT_EQ(ctx.decimals.amount, 3);
    emit ctx.notifier.stockChanged();
    EXPECT_EQ(shownAmount(stock), QStringLiteral("4.000"));
}

TEST_F(OptionsScreensTest, ConsoleAsksBeforeAndAfterACommand)
{
    GoodsStockWindow stock(ctx);
    ExecSqlDialog console(ctx);
    console.setPrompter(recordingPrompter());
    EXPECT_EQ(console.objectName(), QStringLiteral("TFm_ExecSQL"));
    auto *sql = child<QPlainTextEdit>(console, "Memo_SQL");
    auto *status = child<QLabel>(console, "Lbl_Status");
    auto *grid = child<DataGrid>(console, "Grid_Result");

    sql->setPlainText(QStringLiteral("SELECT GoodsName FROM GoodsInfo"));
    // Btn_Exec runs a query into the result grid and reports the row count in the status label.
    child<QPushButton>(console, "Btn_Exec")->click();
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->value(0, QStringLiteral("GoodsName")).toString(), QStringLiteral("螺丝"));
    EXPECT_EQ(status->text(), QStringLiteral("共 1 行"));

    const QString update = QStringLiteral("UPDATE GoodsStock SET Amount = 7");
    // Clears the prompt record, queues the replies in the order they will be asked, runs the
    // UPDATE and returns the stored amount, so each call shows what actually reached the database.
    const auto runCommand = [&](QList<bool> replies) {
        shown.clear();
        answers = replies;
        sql->setPlainText(update);
        child<QPushButton>(console, "Btn_ExecCommand")->click();
        return db().scalar(QStringLiteral("SELECT Amount FROM GoodsStock")).toInt();
    };
    // The single reply is a no to the first question, which quotes the statement, so no second
    // question follows.
    EXPECT_EQ(runCommand({false}), 4);    // not confirmed: nothing ran
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(update));
    // The statement runs and affects the one GoodsStock row; the no to the second question rolls
    // it back, leaving 4.
    EXPECT_EQ(runCommand({true, false}), 4);    // 回滚
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.last().contains(QStringLiteral("影响 1 行")));
    EXPECT_EQ(status->text(), QStringLiteral("影响 1 行，已回滚"));
    // After the rollback the open summary still shows the old amount.
    EXPECT_EQ(shownAmount(stock), QStringLiteral("4.00"));
    EXPECT_EQ(runCommand({true, true}), 7);    // 提交: the stock summary shows it
    EXPECT_EQ(shownAmount(stock), QStringLiteral("7.00"));

    // Errors are shown and the console stays usable; the history steps back with Ctrl+Up.
    shown.clear();
    sql->setPlainText(QStringLiteral("SELECT * FROM NoSuchTable"));
    child<QPushButton>(console, "Btn_Exec")->click();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("数据库操作失败")));
    sql->clear();
    // Ctrl+Up steps back through the history newest first, so a statement that failed is kept in
    // it as well.
    QTest::keyClick(sql, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(sql->toPlainText(), QStringLiteral("SELECT * FROM NoSuchTable"));
    QTest::keyClick(sql, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(sql->toPlainText(), update);
    // Three entries, although the UPDATE was run three times; the SELECT, the UPDATE and the
    // failing query each appear once.
    EXPECT_EQ(child<QComboBox>(console, "Cmb_History")->count(), 3);
}

} // namespace

namespace {

TEST_F(OptionsScreensTest, ConsoleRepairsTheBatchesOfOnePairAfterAsking)
{
    ExecSqlDialog console(ctx);
    console.setPrompter(recordingPrompter());
    auto *goods = child<QLineEdit>(console, "Edt_GoodsID");
    auto *storage = child<QLineEdit>(console, "Edt_StorageID");
    auto *status = child<QLabel>(console, "Lbl_Status");
    goods->setText(QStringLiteral("1"));
    // Only the goods ID is filled in, so the storage ID check fails and no question is asked.
    child<QPushButton>(console, "Btn_Calc")->click();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("仓库ID应为大于 0 的整数"))) << shown.first().toStdString();

    shown.clear();
    storage->setText(QStringLiteral("1"));
    answers = {false};
    // The one reply declines the pair question, and the empty status shows that nothing was
    // recalculated.
    child<QPushButton>(console, "Btn_Calc")->click();
    EXPECT_EQ(shown, QStringList{BatchRepair::pairQuestion(1, 1)});
    EXPECT_TRUE(status->text().isEmpty());
    answers = {true};
    child<QPushButton>(console, "Btn_Calc")->click();
    EXPECT_EQ(status->text(), QStringLiteral("商品 1 在仓库 1 的批次已重新计算"));

    answers = {true};
    // BitBtn5 also asks once; a yes repairs the batches of every stock row.
    child<QPushButton>(console, "BitBtn5")->click();
    EXPECT_EQ(status->text(), QStringLiteral("全部库存批次已修复"));
}

} // namespace
