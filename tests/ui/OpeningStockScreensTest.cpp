/*
 * Exercises the opening stock window: adding, editing and deleting rows through its row dialog,
 * its refusals, and a CSV import through the field mapping dialog. SetUp seeds two storages, one
 * goods type and two goods, then builds the window with the recording prompter. Hooks on the
 * window reach each dialog it opens: setDialogHook for the row dialog, setMapHook for the mapping
 * dialog, and setChooseFile to supply the import path. balance() sums GoodsStock for one goods and
 * storage, so each step can be checked against stock.
 */
#include "UiTestSupport.h"
#include "inventory/OpeningStockDialog.h"
#include "inventory/OpeningStockWindow.h"
#include "widgets/DataGrid.h"
#include "widgets/GoodsPickerDialog.h"
#include "widgets/MapFieldDialog.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

class OpeningStockScreensTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ctx.session.UserID = 1;
        ctx.session.LoggedIn = true;
        // Inserted in this order, the two storages get IDs 1 and 2, which the balance() calls
        // below use.
        db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '0'), ('分仓', '0')");
        db().exec("INSERT INTO GoodsType (GoodsTypeID, GoodsTypeName, ParentGoodsTypeID) VALUES (1, '五金', 0)");
        db().exec("INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, Brand, GoodsTypeID, IsValid, PY) "
                  "VALUES (1, '螺丝', 'A-01', '金牌', 1, 1, 'LS'), (2, '螺母', 'A-02', '', 1, 1, 'LM')");
        window = std::make_unique<OpeningStockWindow>(ctx, QuickAddGoods{});
        window->setPrompter(recordingPrompter());
    }
    double balance(int goods, int storage)
    {
        // COALESCE makes a goods and storage with no stock rows read as 0.
        return db().scalar("SELECT COALESCE(SUM(Amount), 0) FROM GoodsStock WHERE GoodsID = ? AND StorageID = ?", {goods, storage}).toDouble();
    }
    // Fills the row dialog: goods through the single picker (double click on its first match),
    // storage by name, quantity and price; then 确定.
    std::function<void(OpeningStockDialog *)> fill(const QString &key, const QString &storage, double amount, double price)
    {
        // The returned hook picks goods by key, sets storage, amount and price, and presses OK.
        return [=](OpeningStockDialog *dialog) {
            // Deferred with a zero timer, so it runs once the dialog's modal loop is running.
            QTimer::singleShot(0, [=] {
                // An empty key keeps whatever goods the dialog already holds, as when editing, or
                // leaves none chosen.
                if (!key.isEmpty()) {
                    // The picker gets the same deferral; search() followed by chooseCurrent()
                    // takes the first match for the key.
                    dialog->setPickerHook([key](GoodsPickerDialog *picker) {
                        QTimer::singleShot(0, [picker, key] {
                            picker->keyBox()->setText(key);
                            picker->search();
                            picker->chooseCurrent();
                        });
                    });
                    dialog->chooseGoods();
                }
                auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("CB_Storage"));
                combo->setCurrentIndex(combo->findText(storage));
                dialog->findChild<QDoubleSpinBox *>(QStringLiteral("Edt_Amount"))->setValue(amount);
                dialog->findChild<QDoubleSpinBox *>(QStringLiteral("Edt_Price"))->setValue(price);
                dialog->findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click();
                // A refused OK leaves the dialog open; rejecting it ends its loop so the test can
                // continue.
                if (dialog->isVisible())
                    dialog->reject();
            });
        };
    }
    std::unique_ptr<OpeningStockWindow> window;
};

TEST_F(OpeningStockScreensTest, AddEditAcrossStoragesAndDelete)
{
    window->setDialogHook(fill(QStringLiteral("A-01"), QStringLiteral("总仓"), 8, 2.5));
    window->addRow();
    ASSERT_EQ(window->grid()->model()->rowCount(), 1);
    EXPECT_EQ(window->grid()->currentValue(QStringLiteral("GoodsName")).toString(), QStringLiteral("螺丝"));
    // Cost is 8 × 2.5 = 20.
    EXPECT_DOUBLE_EQ(window->grid()->currentValue(QStringLiteral("Cost")).toDouble(), 20);
    EXPECT_DOUBLE_EQ(balance(1, 1), 8);

    // Editing loads the existing row, including the goods' brand. The goods stays, and only the
    // storage and amount change.
    window->setDialogHook([this](OpeningStockDialog *dialog) {
        EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("Edt_Brand"))->text(), QStringLiteral("金牌"));
        fill({}, QStringLiteral("分仓"), 5, 2.5)(dialog);
    });
    window->editRow();
    // The edit moves the stock: storage 1 drops back to 0 and storage 2 gets 5.
    EXPECT_DOUBLE_EQ(balance(1, 1), 0);
    EXPECT_DOUBLE_EQ(balance(1, 2), 5);

    // The one yes answers the delete confirmation.
    answers = {true};
    window->grid()->view()->selectAll();
    window->deleteRows();
    EXPECT_EQ(window->grid()->model()->rowCount(), 0);
    EXPECT_DOUBLE_EQ(balance(1, 2), 0);
    EXPECT_TRUE(shown.contains(QStringLiteral("您确信要删除此记录吗")));
}

TEST_F(OpeningStockScreensTest, RefusalsKeepTheDialogAndWriteNothing)
{
    // No key, so no goods is chosen and OK is refused.
    window->setDialogHook(fill({}, QStringLiteral("总仓"), 1, 1));
    window->addRow();
    // A blank storage name matches no combo entry, so no storage is chosen.
    window->setDialogHook(fill(QStringLiteral("A-02"), QStringLiteral("   "), 1, 1));
    window->addRow();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("请选择商品!"), QStringLiteral("请选择库房!")}));
    EXPECT_EQ(window->grid()->model()->rowCount(), 0);

    // Row 0 (newer) is locked, row 1 is not.
    db().exec("INSERT INTO StockInit (GoodsID, StorageID, Amount, Price, IsImport, InitDate) VALUES "
              "(1, 1, 1, 1, 1, '2026-02-01 00:00:00'), (2, 1, 1, 1, 0, '2026-01-01 00:00:00')");
    // Reloads the grid from StockInit so that it shows the two inserted rows.
    window->refresh();
    shown.clear();
    // Editing the row with IsImport set is refused.
    window->grid()->view()->selectRow(0);
    window->editRow();
    // Selecting all rows, with the current index on the unlocked row, makes the edit refuse the
    // multiple selection rather than the lock.
    window->grid()->view()->selectAll();
    window->grid()->view()->setCurrentIndex(window->grid()->model()->index(1, 0));
    window->grid()->view()->selectAll();
    window->editRow();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("已更新记录,不能再修改!"), QStringLiteral("请选择单条记录进行修改!")}));
}

TEST_F(OpeningStockScreensTest, ImportsThroughTheMappingDialog)
{
    const QString path = home.filePath(QStringLiteral("opening.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Six captioned columns; the third caption matches no field. The second data row names goods
    // and a storage that do not exist yet, which the import creates.
    file.write(QStringLiteral("商品名称,商品编码,名称,数量,单价,所在仓库\n螺丝,A-01,x,3,2,分仓\n新货,N-1,y,4,1,三号库\n").toUtf8());
    file.close();
    // The file chooser returns this path instead of asking.
    window->setChooseFile([path] { return path; });
    window->setMapHook([](MapFieldDialog *dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("TFm_StockMapField"));
        if (QComboBox *third = dialog->fieldCombo(2)) {
            EXPECT_EQ(third->currentText(), QStringLiteral("不导入"));   // "名称" is no caption
        }
        // The same-name check box is disabled for this file.
        EXPECT_FALSE(dialog->findChild<QCheckBox *>(QStringLiteral("Chk_SameName"))->isEnabled());
        // Deferred so the import is clicked after the mapping dialog is running.
        QTimer::singleShot(0, [dialog] { dialog->findChild<QPushButton *>(QStringLiteral("Btn_Import"))->click(); });
    });
    window->importFile();
    EXPECT_EQ(window->grid()->model()->rowCount(), 2);
    // Goods 1 in storage 2 receives 3.
    EXPECT_DOUBLE_EQ(balance(1, 2), 3);
    EXPECT_EQ(shown.last(), QStringLiteral("导入完成：库存记录 2 条，新建商品 1 个，新建仓库 1 个。"));

    // Reopening write-only truncates the file before the new content is written.
    file.open(QIODevice::WriteOnly);
    // A non-numeric amount. The error names its row and column, and the grid keeps the two rows
    // from before.
    file.write(QStringLiteral("商品名称,数量\n螺丝,很多\n").toUtf8());
    file.close();
    window->importFile();
    EXPECT_TRUE(shown.last().contains(QStringLiteral("第 2 行 B 列"))) << shown.last().toStdString();
    EXPECT_EQ(window->grid()->model()->rowCount(), 2);
}

} // namespace
