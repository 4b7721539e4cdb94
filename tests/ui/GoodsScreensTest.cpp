/*
 * Drives the goods catalogue window and its dialogs: the type tree, the goods editor with
 * pictures, search, marks, merging, settings, caption names, import and export. The fixture builds
 * a fresh catalogue whose ids follow insertion order. It has types 1 五金, 2 螺钉 under it, and 3 包装,
 * and units 1 个 and 2 盒. Goods 1 and 2 sit in type 2, and goods 3 纸箱 in type 3 is the only one
 * with stock. Modal dialogs are scripted with onModal before the action that opens them, and
 * results are read back from the database and through listedIds.
 */
#include "UiTestSupport.h"
#include "reference/GoodsEntry.h"
#include "reference/GoodsFieldNamesDialog.h"
#include "reference/GoodsGridDelegate.h"
#include "reference/GoodsInfoDialog.h"
#include "reference/GoodsManageWindow.h"
#include "reference/GoodsPicturePage.h"
#include "reference/GoodsSearchDialog.h"
#include "reference/GoodsSetDialog.h"
#include "reference/GoodsTypeTree.h"
#include "reference/GoodsUniteDialog.h"
#include "reference/GoodsFieldNames.h"
#include "reference/GoodsSettings.h"
#include "widgets/DataGrid.h"
#include "widgets/ExportWizard.h"
#include "widgets/MapFieldDialog.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// A fresh catalogue: types 五金 > 螺钉 and 包装, units, two goods of 螺钉 and one with stock.
class GoodsScreensTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ctx.session.UserID = 1;
        ctx.session.LoggedIn = true;
        // ParentGoodsTypeID 0 marks a top-level type, and 螺钉 hangs under id 1, 五金.
        db().exec("INSERT INTO GoodsType (GoodsTypeName, ParentGoodsTypeID) VALUES ('五金', 0), ('螺钉', 1), ('包装', 0)");
        db().exec("INSERT INTO GoodsUnit (GoodsUnitName, SortNum) VALUES ('个', 1), ('盒', 2)");
        db().exec("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '0')");
        db().exec("INSERT INTO GoodsInfo (GoodsName, GoodCode, PY, GoodsTypeID, IsValid) VALUES "
                  "('十字螺钉', 'L-1', 'SZLD', 2, 1), ('一字螺钉', 'L-2', 'YZLD', 2, 1), ('纸箱', 'Z-1', 'ZX', 3, 1)");
        // This stock is what later keeps goods 3 from being retired.
        db().exec("INSERT INTO GoodsStock (GoodsID, StorageID, Amount, AvePrice) VALUES (3, 1, 5, 1)");
    }

    std::unique_ptr<GoodsManageWindow> openWindow()
    {
        auto window = std::make_unique<GoodsManageWindow>(ctx);
        // The unique_ptr owns the window, so closing must only hide it; with delete-on-close, Qt
        // would free it and the pointer would free it again.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setPrompter(recordingPrompter());
        // A fixed size gives the grid a known area of painted rows for the thumbnail check.
        window->resize(1000, 600);
        window->show();
        return window;
    }

    // Returns the GoodsID of each listed row in grid order, which the tests compare with exact
    // lists.
    static QList<int> listedIds(GoodsManageWindow &window)
    {
        QueryModel *model = window.grid()->model();
        // All rows are fetched before counting, so the list does not stop at what the model has
        // loaded so far.
        model->fetchAll();
        QList<int> ids;
        for (int row = 0; row < model->rowCount(); ++row)
            ids << model->value(row, QStringLiteral("GoodsID")).toInt();
        return ids;
    }

    static void trigger(QWidget *window, const char *name)
    {
        auto *action = window->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }

    // A solid green image of the given size saved as PNG in the home folder, one file per size.
    QString picturePath(int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB888);
        image.fill(Qt::green);
        const QString path = home.filePath(QStringLiteral("pic%1x%2.png").arg(w).arg(h));
        image.save(path);
        return path;
    }
};

TEST_F(GoodsScreensTest, CreateWithSecondUnitAddPictureFindByPinyinAndRetire)
{
    auto window = openWindow();
    // Each goods gets a lower limit of 1.5, so the footer over the two goods of type 2 sums to
    // 3.00.
    db().exec("UPDATE GoodsInfo SET LowerStorage = 1.5, TopStorage = 10");
    window->typeTree()->selectType(2);
    EXPECT_EQ(listedIds(*window), QList<int>({1, 2}));
    EXPECT_EQ(window->grid()->footerText("GoodsName"), QStringLiteral("商品数：2"));
    // Kept so the test can later see rows return to text height once no picture is on the page.
    const int plainRows = window->grid()->view()->rowHeight(0);
    EXPECT_LT(plainRows, GoodsGridDelegate::kRowHeight);    // no pictures: rows of text height
    EXPECT_EQ(window->grid()->footerText("LowerStorage"), QStringLiteral("3.00"));

    onModal<GoodsInfoDialog>([](GoodsInfoDialog *editor) {
        EXPECT_FALSE(editor->pages()->isTabVisible(2));   // no pictures before the first save
        static_cast<QLineEdit *>(editor->fieldWidget("GoodsName"))->setText("红色塑料盒");
        static_cast<QLineEdit *>(editor->fieldWidget("GoodCode"))->setText("H-9");
        auto *unit = editor->findChild<QComboBox *>("CB_GoodsUnit");
        unit->setCurrentIndex(unit->findText("个"));
        // Ticking the second-unit box is what enables the sub-unit combo.
        editor->findChild<QCheckBox *>("CK_HasSubUnit")->setChecked(true);
        auto *sub = editor->findChild<QComboBox *>("CB_SubUnit");
        EXPECT_TRUE(sub->isEnabled());
        sub->setCurrentIndex(sub->findText("盒"));
        editor->findChild<QLineEdit *>("Edt_SubUnitRate")->setText("24");
        static_cast<QLineEdit *>(editor->fieldWidget("CustomField2"))->setText("食品级");
        editor->findChild<QPushButton *>("Btn_OK")->click();
    });
    // The new goods goes into type 2, the type selected in the tree, with unit 1 (个) as its main
    // unit and 2 (盒) as sub-unit at 24 per unit.
    trigger(window.get(), "TB_Add");
    QSqlQuery q = db().exec("SELECT GoodsID, GoodsTypeID, HasSubUnit, SubUnitID, SubUnitRate, PY, CustomField2, IsValid, "
                            "GoodsUnitID FROM GoodsInfo WHERE GoodsName = '红色塑料盒'");
    ASSERT_TRUE(q.next());
    const int id = q.value(0).toInt();
    EXPECT_EQ(q.value(1).toInt(), 2);
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(q.value(3).toInt(), 2);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 24);
    // PY is built from the initials of the new name.
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("HSSLH"));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("食品级"));
    EXPECT_EQ(q.value(7).toInt(), 1);
    EXPECT_EQ(q.value(8).toInt(), 1);
    // After saving, the window's current goods is the new one, which TB_Edit below opens.
    EXPECT_EQ(window->currentGoodsId(), id);

    // A picture on the stored goods; a file that is no picture is refused with a message.
    const QString picture = picturePath(200, 100);
    const QString notPicture = home.filePath("note.png");
    QFile note(notPicture);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("not an image");
    note.close();
    onModal<GoodsInfoDialog>([&](GoodsInfoDialog *editor) {
        EXPECT_TRUE(editor->pages()->isTabVisible(2));
        // The text file with a .png name is refused, and that refusal is the one message counted
        // after the edit.
        EXPECT_FALSE(editor->picturePage()->addPictureFile(notPicture));
        EXPECT_TRUE(editor->picturePage()->addPictureFile(picture, "正面"));
        EXPECT_EQ(editor->picturePage()->pictureList()->count(), 1);
        EXPECT_EQ(editor->picturePage()->pictureList()->item(0)->text(), QStringLiteral("正面"));
        editor->findChild<QPushButton *>("Btn_OK")->click();
    });
    trigger(window.get(), "TB_Edit");
    EXPECT_EQ(shown.size(), 1);
    // Saving with a picture sets HasPic and stores one TBGoodsPicture row.
    EXPECT_EQ(db().scalar("SELECT HasPic FROM GoodsInfo WHERE GoodsID = ?", {id}).toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM TBGoodsPicture WHERE GoodsID = ?", {id}).toInt(), 1);

    // Quick search by pinyin initials, two words.
    window->keyEdit()->setText("hs slh");
    // Both words fall within HSSLH, and only the new goods is listed.
    QTest::keyClick(window->keyEdit(), Qt::Key_Return);
    EXPECT_EQ(listedIds(*window), QList<int>({id}));
    EXPECT_EQ(window->grid()->view()->rowHeight(0), GoodsGridDelegate::kRowHeight);    // a page with a picture
    window->keyEdit()->setText("LD");
    trigger(window.get(), "TB_QuickSearch");
    // LD appears in both SZLD and YZLD, so goods 1 and 2 come back; with no pictures on the page,
    // rows return to text height.
    EXPECT_EQ(listedIds(*window), QList<int>({1, 2}));
    EXPECT_EQ(window->grid()->view()->rowHeight(0), plainRows);

    // Retire: the goods with stock stays, the other leaves the list.
    window->keyEdit()->clear();
    // An empty quick search lists goods of every type, so selectAll takes in goods 3 as well as 1,
    // 2 and the new one.
    trigger(window.get(), "TB_QuickSearch");
    window->grid()->view()->selectAll();
    answers = {true};
    shown.clear();
    trigger(window.get(), "TB_Delete");
    // One confirmation covers the whole selection. Goods 3 is named in the refusal because of its
    // stock, and the other three leave the list.
    EXPECT_EQ(shown, QStringList({"您确认要删除所选记录吗?", "商品纸箱正在使用中，不能被删除;"}));
    EXPECT_EQ(listedIds(*window), QList<int>({3}));
    // Retiring sets IsValid to 0 rather than deleting the row.
    EXPECT_EQ(db().scalar("SELECT IsValid FROM GoodsInfo WHERE GoodsID = ?", {id}).toInt(), 0);
}

TEST_F(GoodsScreensTest, EditorRefusesEmptyNameAndDuplicatesAndMovesThroughTheList)
{
    auto window = openWindow();
    window->typeTree()->selectType(2);
    // Row 0 is goods 1, so the editor opens on it.
    window->grid()->view()->selectRow(0);
    onModal<GoodsInfoDialog>([this](GoodsInfoDialog *editor) {
        auto *name = static_cast<QLineEdit *>(editor->fieldWidget("GoodsName"));
        name->clear();
        editor->findChild<QPushButton *>("Btn_OK")->click();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(shown.value(0), QStringLiteral("商品名称不能为空,请输入!"));
        name->setText("一字螺钉");
        static_cast<QLineEdit *>(editor->fieldWidget("GoodCode"))->setText("L-2");
        editor->findChild<QPushButton *>("Btn_OK")->click();
        // Name 一字螺钉 with code L-2 matches goods 2 exactly and is refused as a duplicate.
        EXPECT_EQ(shown.value(1), QStringLiteral("该商品已经存在，不能重复录入!"));
        static_cast<QLineEdit *>(editor->fieldWidget("GoodCode"))->setText("L-1");
        editor->findChild<QPushButton *>("Btn_Next")->click();   // saves, then shows the next goods
        // Next has saved goods 1 as 一字螺钉 with code L-1 and then loaded goods 2.
        EXPECT_EQ(editor->record().goodsId, 2);
        EXPECT_EQ(static_cast<QLineEdit *>(editor->fieldWidget("GoodsName"))->text(), QStringLiteral("一字螺钉"));
        EXPECT_FALSE(editor->isModified());
        // Goods 1 and 2 are now duplicates by name (the code differs); moving over an unchanged
        // goods saves nothing and so checks nothing.
        static_cast<QLineEdit *>(editor->fieldWidget("GoodCode"))->setText("L-9");
        EXPECT_TRUE(editor->isModified());
        static_cast<QLineEdit *>(editor->fieldWidget("GoodCode"))->setText("L-2");
        EXPECT_TRUE(editor->move(-1));
        EXPECT_EQ(editor->record().goodsId, 1);
        editor->findChild<QPushButton *>("Btn_Cancel")->click();
    });
    trigger(window.get(), "TB_Edit");
    // Goods 1 was saved under its new name, and its PY was rebuilt from that name.
    EXPECT_EQ(db().scalar("SELECT PY FROM GoodsInfo WHERE GoodsID = 1").toString(), QStringLiteral("YZLD"));
    EXPECT_EQ(window->currentGoodsId(), 1);   // where the editor was left

    // 复制添加 gives a new goods; 保存并添加 starts the next one of the same type.
    onModal<GoodsInfoDialog>([](GoodsInfoDialog *editor) {
        // Copy-add opens a new record carrying goods 1's fields, so only the model is changed
        // before saving.
        EXPECT_TRUE(editor->record().isNew());
        static_cast<QLineEdit *>(editor->fieldWidget("Model"))->setText("M5");
        editor->findChild<QPushButton *>("Btn_SaveAdd")->click();
        EXPECT_TRUE(editor->record().isNew());
        // After save-and-add, the editor holds a new empty record; rejecting it stores nothing
        // further.
        EXPECT_TRUE(static_cast<QLineEdit *>(editor->fieldWidget("GoodsName"))->text().isEmpty());
        editor->reject();
    });
    trigger(window.get(), "N_CopyAdd");
    // Goods 1 was renamed above, so three of that name now.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsInfo WHERE GoodsName = '一字螺钉' AND Model = 'M5' AND GoodsTypeID = 2").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsInfo WHERE GoodsName = '一字螺钉'").toInt(), 3);
}

TEST_F(GoodsScreensTest, TypeTreeGuardsAndMovingGoodsToAParentNode)
{
    auto window = openWindow();
    GoodsTypeTree *tree = window->typeTree();
    tree->selectType(1);
    // Type 1 has the child type 2, so deleting it is refused; type 2 still holds goods 1 and 2.
    trigger(window.get(), "TB_DeleteType");
    EXPECT_EQ(shown.value(0), QStringLiteral("该类别下有下级分类，不能删除！"));
    tree->selectType(2);
    trigger(window.get(), "TB_DeleteType");
    EXPECT_EQ(shown.value(1), QStringLiteral("该类别不为空，不能删除！"));
    trigger(window.get(), "TB_AddChild");
    // The new child type takes the next id, above the three seeded ones.
    const int added = tree->currentTypeId();
    EXPECT_GT(added, 3);
    // The new type waits in rename mode for its name.
    auto *nameEditor = tree->tree()->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(nameEditor, nullptr);
    EXPECT_TRUE(nameEditor->isVisibleTo(tree->tree()));
    // The new type has neither children nor goods, so deleting it only asks for confirmation, and
    // this yes removes it.
    answers = {true};
    trigger(window.get(), "TB_DeleteType");
    EXPECT_EQ(shown.value(2), QStringLiteral("您确定要删除当前类别吗?"));
    EXPECT_FALSE(db().scalar("SELECT GoodsTypeID FROM GoodsType WHERE GoodsTypeID = ?", {added}).isValid());

    // The pop-up's 将商品移动到: 五金 has a sub-menu ending in 父节点(五金).
    tree->selectType(2);
    window->grid()->view()->selectAll();
    // The move menu's entries are read only after the pop-up's aboutToShow has been emitted by
    // hand.
    emit window->popupMenu()->aboutToShow();
    QAction *parentItem = nullptr;
    // The 五金 sub-menu's last action moves the selected goods to 五金 itself.
    for (QAction *a : window->moveMenu()->actions()) {
        if (a->menu() && a->text() == QStringLiteral("五金"))
            parentItem = a->menu()->actions().last();
    }
    ASSERT_NE(parentItem, nullptr);
    EXPECT_EQ(parentItem->text(), QStringLiteral("父节点(五金)"));
    parentItem->trigger();
    EXPECT_EQ(shown.last(), QStringLiteral("选中商品已移动到类别五金下"));
    // Goods 1 and 2 now sit in type 1, so type 2 lists nothing.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsInfo WHERE GoodsTypeID = 1").toInt(), 2);
    EXPECT_TRUE(listedIds(*window).isEmpty());

    // 上移一级 and renaming in place.
    tree->selectType(2);
    // Moving 螺钉 up one level makes it top-level, with parent 0.
    trigger(window.get(), "TB_MoveUp");
    EXPECT_EQ(db().scalar("SELECT ParentGoodsTypeID FROM GoodsType WHERE GoodsTypeID = 2").toInt(), 0);
    // Setting an item's text is written straight to GoodsType, with no separate save step.
    tree->tree()->currentItem()->setText(0, "自攻螺钉");
    EXPECT_EQ(db().scalar("SELECT GoodsTypeName FROM GoodsType WHERE GoodsTypeID = 2").toString(), QStringLiteral("自攻螺钉"));
}

TEST_F(GoodsScreensTest, SearchDialogAndMarksAndLazyThumbnails)
{
    auto window = openWindow();
    onModal<GoodsSearchDialog>([](GoodsSearchDialog *dialog) {
        auto *type = dialog->findChild<QComboBox *>("CB_GoodsType");
        // Type 五金 finds goods 1 even though it sits in the child type 螺钉, and the name part 十字
        // rules out goods 2.
        type->setCurrentIndex(type->findText("五金"));
        dialog->findChild<QLineEdit *>("Edt_GoodsName")->setText("十字");
        dialog->findChild<QPushButton *>("Btn_OK")->click();
    });
    trigger(window.get(), "TB_Find");
    EXPECT_EQ(listedIds(*window), QList<int>({1}));

    window->grid()->view()->selectRow(0);
    // The marks menu has 16 entries, and entry 10 stores clRed as the colour name.
    QMenu *marks = window->findChild<QAction *>("N_Flag")->menu();
    ASSERT_EQ(marks->actions().size(), 16);
    marks->actions().at(10)->trigger();   // 红色
    EXPECT_EQ(db().scalar("SELECT FlagColor FROM GoodsInfo WHERE GoodsID = 1").toString(), QStringLiteral("clRed"));
    // Unmarking sets Flag back to 0 on the selected goods.
    trigger(window.get(), "N_Unflag");
    EXPECT_EQ(db().scalar("SELECT Flag FROM GoodsInfo WHERE GoodsID = 1").toInt(), 0);

    // 200 goods with pictures: only the painted rows' thumbnails are read.
    QImage image(30, 20, QImage::Format_RGB888);
    image.fill(Qt::blue);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    // The same BMP bytes serve as the picture for all 200 goods.
    image.save(&buffer, "BMP");
    for (int i = 0; i < 200; ++i) {
        const qint64 goods = db().insertReturningId("INSERT INTO GoodsInfo (GoodsName, GoodsTypeID, IsValid) VALUES (?, 3, 1)",
                                                    "GoodsID", {QStringLiteral("箱%1").arg(i)});
        db().exec("INSERT INTO TBGoodsPicture (GoodsID, PicType, Picture) VALUES (?, 1, ?)", {goods, bmp});
    }
    window->close();
    // Assigning the new window deletes the old one, which close had only hidden.
    window = openWindow();   // makes the thumbnails on opening
    window->typeTree()->selectType(3);
    QApplication::processEvents();
    // Events are processed around a forced repaint, so the visible rows have been painted before
    // the count is read.
    window->grid()->view()->viewport()->repaint();
    QApplication::processEvents();
    const int loaded = window->gridDelegate()->loadedThumbnails();
    EXPECT_GT(loaded, 0);
    // More than 0 and fewer than 50 loaded means the thumbnails of the painted rows were read, not
    // all 200.
    EXPECT_LT(loaded, 50);
}

TEST_F(GoodsScreensTest, MergeTwoSelectedGoods)
{
    // Goods 1 gets opening stock, a history row and a stock row, and the merge into goods 2 has to
    // carry them over.
    db().exec("INSERT INTO StockInit (GoodsID, StorageID, Amount, Price) VALUES (1, 1, 4, 2)");
    db().exec("INSERT INTO StockHistory (OperTypeID, PrikeyID, DetailID, GoodsID, StorageID, Amount, Price) VALUES (1, 1, 0, 1, 1, 4, 2)");
    db().exec("INSERT INTO GoodsStock (GoodsID, StorageID, Amount, AvePrice) VALUES (1, 1, 4, 2)");
    auto window = openWindow();
    window->typeTree()->selectType(2);
    window->grid()->view()->selectAll();
    ASSERT_TRUE(window->findChild<QAction *>("N_Unite")->isEnabled());
    // The yes for the merge confirmation.
    answers = {true};
    onModal<GoodsUniteDialog>([](GoodsUniteDialog *dialog) {
        // Row 1 of the merge list is goods 2, the goods that is kept.
        dialog->grid()->view()->selectRow(1);   // keep 一字螺钉
        EXPECT_EQ(dialog->keptGoodsId(), 2);
        dialog->findChild<QPushButton *>("Btn_OK")->click();
    });
    trigger(window.get(), "N_Unite");
    EXPECT_EQ(shown, QStringList({"您确认选中的记录为要保留的商品，现在进行商品合并吗？", "商品合并操作完成！"}));
    EXPECT_EQ(listedIds(*window), QList<int>({2}));
    EXPECT_EQ(window->currentGoodsId(), 2);
    // The opening stock row now belongs to goods 2, whose stock equals goods 1's 4 because goods 2
    // had none before.
    EXPECT_EQ(db().scalar("SELECT GoodsID FROM StockInit").toInt(), 2);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT Amount FROM GoodsStock WHERE GoodsID = 2").toDouble(), 4);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM UpdateLog WHERE Remark = '合并商品'").toInt(), 3);
}

TEST_F(GoodsScreensTest, SettingsAndCaptionDialogsAndTheQuickCreateEntry)
{
    {
        // The dialog reads and writes the settings held in ini(). The spec box starts checked and
        // the goods-name box starts disabled.
        GoodsSetDialog dialog(ini());
        EXPECT_TRUE(dialog.findChild<QCheckBox *>("CK_SpecRepeat")->isChecked());
        EXPECT_FALSE(dialog.findChild<QCheckBox *>("CK_GoodsNameRepeat")->isEnabled());
        dialog.findChild<QCheckBox *>("CK_SpecRepeat")->setChecked(false);
        dialog.findChild<QPushButton *>("Btn_OK")->click();
    }
    EXPECT_FALSE(GoodsSettings::read(ini()).specRepeat);
    EXPECT_TRUE(GoodsSettings::read(ini()).modelRepeat);

    {
        GoodsFieldNamesDialog dialog(db(), GoodsFieldNamesDialog::Kind::CustomFields, nullptr, recordingPrompter());
        // The custom-fields kind shows six edits, one per custom field.
        ASSERT_EQ(dialog.edits().size(), 6);
        dialog.edits().at(0)->setText("批号");
        QTest::keyClick(dialog.edits().at(0), Qt::Key_Return);   // Enter moves on, it does not close
        EXPECT_FALSE(dialog.result() == QDialog::Accepted);
        // OK after the Enter stores 批号 as the first custom field name.
        dialog.findChild<QPushButton *>("Btn_OK")->click();
    }
    EXPECT_EQ(GoodsFieldNames::readCustomFieldNames(db()).at(0), QStringLiteral("批号"));
    {
        GoodsFieldNamesDialog dialog(db(), GoodsFieldNamesDialog::Kind::GoodsFields);
        EXPECT_EQ(dialog.objectName(), QStringLiteral("TFm_GoodFieldCustom"));
        dialog.edits().at(0)->setText("品名");
        // Cancel discards the typed 品名, so the first goods field name stays empty.
        dialog.findChild<QPushButton *>("Btn_Cancel")->click();
    }
    EXPECT_TRUE(GoodsFieldNames::readGoodsFieldNames(db()).at(0).isEmpty());

    // Stock limits left empty stay unset (no warning compares with them); a limit that is no
    // number, or below 0, is refused and named.
    onModal<GoodsInfoDialog>([this](GoodsInfoDialog *editor) {
        static_cast<QLineEdit *>(editor->fieldWidget("GoodsName"))->setText("快速新品");
        auto *top = static_cast<QLineEdit *>(editor->fieldWidget("TopStorage"));
        EXPECT_TRUE(top->text().isEmpty());
        shown.clear();
        // A string of letters, a comma decimal and a negative number are each refused with the
        // field's caption named, and the editor stays open each time.
        for (const char *bad : {"abc", "1,5", "-1"}) {
            top->setText(QString::fromLatin1(bad));
            editor->findChild<QPushButton *>("Btn_OK")->click();
            EXPECT_TRUE(editor->isVisible()) << bad;
        }
        EXPECT_EQ(shown, (QStringList{"最高库存：“abc”不是数字。", "最高库存：“1,5”不是数字。", "最高库存：不能小于0。"}));
        top->clear();
        // Clearing the field lets the save through with no limit stored.
        editor->findChild<QPushButton *>("Btn_OK")->click();
    });
    // Type 3 is passed in, the new goods is created there, and the function returns its id.
    const int id = CreateGoodsItem(ctx, nullptr, 3, recordingPrompter());
    EXPECT_EQ(db().scalar("SELECT GoodsID FROM GoodsInfo WHERE GoodsName = '快速新品' AND GoodsTypeID = 3 "
                          "AND LowerStorage IS NULL AND TopStorage IS NULL").toInt(), id);
    onModal<GoodsInfoDialog>([](GoodsInfoDialog *editor) { editor->reject(); });
    // Rejecting the editor returns 0, and no goods is created.
    EXPECT_EQ(CreateGoodsItem(ctx, nullptr, 0, recordingPrompter()), 0);
}

TEST_F(GoodsScreensTest, ImportThroughTheCaptionMapping)
{
    const QString path = home.filePath("goods.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The 计量单位 column is left unmapped and the 单位 column maps to the unit field. 套 is a new unit
    // while 个 already exists, 紧固件 is a new type, and 弹簧 has no type.
    file.write("商品名称,计量单位,单位,商品分类\n垫圈,x,套,紧固件\n弹簧,y,个,\n");
    file.close();
    auto window = openWindow();
    window->typeTree()->selectType(3);
    onModal<MapFieldDialog>([](MapFieldDialog *dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("TFm_GoodMapField"));
        EXPECT_EQ(dialog->fieldCombo(1)->currentText(), QStringLiteral("不导入"));   // 计量单位
        EXPECT_EQ(dialog->fieldCombo(2)->currentText(), QStringLiteral("单位"));
        dialog->findChild<QPushButton *>("Btn_Import")->click();
    });
    window->importFile(path);
    EXPECT_EQ(shown, QStringList({"导入完成：商品 2 个，新建单位 1 个，新建分类 1 个。"}));
    // 垫圈 (id 4) is listed under 紧固件 instead, so type 3 shows goods 3 and the new goods 5.
    EXPECT_EQ(listedIds(*window), QList<int>({3, 5}));   // 弹簧 went into the chosen type
    bool found = false;
    // The whole tree is walked for a node named after the new type.
    for (QTreeWidgetItemIterator it(window->typeTree()->tree()); *it; ++it)
        found = found || (*it)->text(0) == QStringLiteral("紧固件");
    EXPECT_TRUE(found);

    // A file that is no workbook is refused with the reader's message.
    const QString bad = home.filePath("bad.xlsx");
    QFile badFile(bad);
    ASSERT_TRUE(badFile.open(QIODevice::WriteOnly));
    badFile.write("no workbook");
    badFile.close();
    shown.clear();
    window->importFile(bad);
    ASSERT_EQ(shown.size(), 1);
    // The refusal is one message naming the file.
    EXPECT_TRUE(shown.first().contains(QStringLiteral("bad.xlsx")));
}

TEST_F(GoodsScreensTest, ExportListsTheCatalogueColumnsWithRowNumbers)
{
    auto window = openWindow();
    window->typeTree()->selectType(2);
    const QString path = home.filePath("goods-export.csv");
    // The wizard's steps are queued before TB_Export opens it; all columns are checked.
    onModal<ExportWizard>([&](ExportWizard *wizard) {
        wizard->setFileName(path);
        wizard->findChild<QPushButton *>("Btn_Next")->click();
        wizard->checkColumns();
        wizard->findChild<QPushButton *>("Btn_Next")->click();
    });
    // The wizard's closing message box.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->accept();
    });
    closer.start(5);
    trigger(window.get(), "TB_Export");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split(QRegularExpression("\\r?\\n"), Qt::SkipEmptyParts);
    // The caption line, then the two goods of type 2.
    ASSERT_EQ(lines.size(), 3);
    // The row number 序号 comes first, then the catalogue columns.
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("序号,商品名称,商品编码,商品规格,商品型号,商品分类,单位,颜色,产地,最低库存,最高库存,单价,参考进价,预设售价,品牌,厂商,条形码,备注")))
        << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("1,十字螺钉,L-1,"))) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("2,一字螺钉,L-2,"))) << lines.at(2).toStdString();
}
