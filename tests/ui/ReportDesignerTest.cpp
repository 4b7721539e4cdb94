/*
 * Tests the report layout designer and the screen that manages stored layouts. ReportDesigner is
 * driven directly through dropAt, key clicks, its property boxes and its undo button. Its Escape
 * prompt, its field list and its fallback font for new labels are checked as well.
 * ReportDesignScreen runs its dialogs through the replaceable runDesigner and runDetail callbacks.
 * The tests can therefore change a layout without opening a modal window, and then check the rows
 * that ReportLayoutStore keeps. They cover adding layouts, the default mark, editing, deleting
 * after confirmation, storing a layout that was only looked through, and content that cannot be
 * read.
 */
#include "UiTestSupport.h"
#include "reports/ReportDesignScreen.h"
#include "reports/ReportDesigner.h"
#include "reports/ReportDetailDialog.h"
#include "reports/BillPrint.h"
#include <QDoubleSpinBox>
#include <QLineEdit>
#include "reports/SalesReports.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGraphicsView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

// Needs nothing beyond UiTest's database, its recording prompter and its shown and answers lists.
class ReportDesignerTest : public UiTest
{
};

TEST_F(ReportDesignerTest, DropMoveResizeFormatAndUndo)
{
    const ReportLayout builtin = SalesReports::daily().builtinLayout();
    ReportDesigner designer(builtin, {"GoodsName", "Amount"}, "销售日报表设计");
    designer.show();
    // Band 2 of the daily layout is the one that accepts field drops, as the selectedBand check
    // confirms.
    const int detail = 2;
    const double top = designer.editor().bandTop(detail);
    // One unit below the band's top lands inside band 2. The drop at y 10000 lies below every band
    // and is refused without changing the layout.
    ASSERT_TRUE(designer.dropAt("field:Amount", QPointF(20, top + 1)));
    EXPECT_FALSE(designer.dropAt("field:Amount", QPointF(20, 10000)));
    const int item = designer.selectedItem();
    EXPECT_EQ(designer.selectedBand(), detail);
    EXPECT_EQ(designer.layout().bands.at(detail).items.at(item).field, "Amount");

    auto *view = designer.findChild<QWidget *>("DesignView");
    // The item was dropped at x 20. Right moves it to 20.5, and Shift+Right widens it to 30.5
    // instead of moving it.
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    const QRectF rect = designer.layout().bands.at(detail).items.at(item).rect;
    EXPECT_DOUBLE_EQ(rect.x(), 20.5);
    EXPECT_DOUBLE_EQ(rect.width(), 30.5);

    // Ticking the frame box gives the selected item every border at once.
    designer.findChild<QCheckBox *>("Chk_Frame")->click();
    EXPECT_EQ(designer.layout().bands.at(detail).items.at(item).borders, int(BorderAll));
    auto *orientation = designer.findChild<QComboBox *>("Cmb_Orientation");
    orientation->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated in Qt, and activated is the signal this
    // designer acts on, so it is emitted by hand.
    emit orientation->activated(1);
    EXPECT_EQ(designer.layout().orientation, QPageLayout::Landscape);
    // The height box edits the band of the selected item.
    auto *height = designer.findChild<QDoubleSpinBox *>("Spn_BandHeight");
    // The value is applied on editingFinished, not while typing. processEvents lets any queued
    // handling finish before the layout is read.
    height->setValue(12);
    emit height->editingFinished();
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(designer.layout().bands.at(detail).height, 12);

    // Six edits were recorded: the drop, the move, the resize, the frame, the orientation and the
    // band height. The refused drop adds no step. Six undos therefore restore the built-in layout
    // exactly and leave nothing to undo.
    for (int i = 0; i < 6; ++i)
        designer.findChild<QPushButton *>("Btn_Undo")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(designer.layout(), builtin);
    EXPECT_FALSE(designer.findChild<QPushButton *>("Btn_Undo")->isEnabled());
}

// Enter applies the text or size typed into the item's boxes; the designer stays open.
TEST_F(ReportDesignerTest, EnterAppliesAPropertyAndEscapeAsksBeforeDroppingChanges)
{
    ReportDesigner designer(SalesReports::daily().builtinLayout(), {"GoodsName"}, "销售日报表设计");
    designer.show();
    // The dropped label becomes the selected item, and the property boxes show its values.
    ASSERT_TRUE(designer.dropAt("label", QPointF(20, designer.editor().bandTop(2) + 1)));
    const int band = designer.selectedBand(), item = designer.selectedItem();
    auto *text = designer.findChild<QLineEdit *>("Edt_Text");
    text->selectAll();
    QTest::keyClicks(text, "Total");
    // Return in the text box applies the text without accepting the dialog.
    QTest::keyClick(text, Qt::Key_Return);
    auto *size = designer.findChild<QDoubleSpinBox *>("Spn_FontSize");
    size->setValue(14);
    // The same holds for the font size box: Return applies 14 and the designer stays open.
    QTest::keyClick(size, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(designer.layout().bands.at(band).items.at(item).text, "Total");
    EXPECT_DOUBLE_EQ(designer.layout().bands.at(band).items.at(item).fontSize, 14);
    EXPECT_TRUE(designer.isVisible());
    EXPECT_EQ(designer.result(), int(QDialog::Rejected));    // not accepted through Enter

    // Escape on the changed layout asks first; No keeps the designer and its changes.
    designer.setPrompter(recordingPrompter());
    // The recording prompter has no answer queued here, and the message checked is the one for an
    // unsaved, changed layout.
    QTest::keyClick(&designer, Qt::Key_Escape);
    EXPECT_EQ(shown, QStringList{"报表格式已修改但尚未保存,确定放弃修改并关闭吗?"});
    EXPECT_TRUE(designer.isVisible());
    // The next question is answered yes, so reject closes the designer and discards its changes.
    answers = {true};
    designer.reject();
    EXPECT_FALSE(designer.isVisible());
}

// Fields are listed by their captions; ids and flags only behind "显示全部字段".
TEST_F(ReportDesignerTest, FieldListShowsCaptionsAndTechnicalFieldsOnRequest)
{
    // The list must hold one entry for each of these names, no more and no less.
    const QStringList fields = BillPrint::fieldNames(BillPrintKind::StockIn);
    ReportDesigner designer(BillPrint::builtinStockIn(), fields, "入库单设计");
    designer.show();
    auto *list = designer.findChild<QListWidget *>("List_Entries");
    QHash<QString, QListWidgetItem *> byField;
    // Each entry keeps its kind in Qt::UserRole. Field entries start with "field:", and mid(6)
    // cuts off those six characters to leave the field name.
    for (int i = 0; i < list->count(); ++i) {
        const QString what = list->item(i)->data(Qt::UserRole).toString();
        if (what.startsWith("field:"))
            byField.insert(what.mid(6), list->item(i));
    }
    ASSERT_EQ(byField.size(), fields.size());
    // Fields with a caption show the caption, not the field name, and are visible from the start.
    const QHash<QString, QString> captioned = {{"GoodsName", "商品名称"}, {"StockBillCode", "入库单号"},
                                               {"StockDate", "收货日期"}, {"ShouldPay", "应付金额"}, {"CName", "往来单位"}};
    for (auto it = captioned.cbegin(); it != captioned.cend(); ++it) {
        EXPECT_EQ(byField.value(it.key())->text().trimmed(), it.value()) << it.key().toStdString();
        EXPECT_FALSE(byField.value(it.key())->isHidden()) << it.key().toStdString();
    }
    for (const QString &field : fields) {
        const QString text = byField.value(field)->text().trimmed();
        // An entry is hidden exactly when its text starts with a character below 0x80. A captioned
        // field starting with a CJK character is shown; one whose text starts with a Latin letter
        // is hidden.
        const bool latin = !text.isEmpty() && text.at(0).unicode() < 0x80;
        EXPECT_EQ(byField.value(field)->isHidden(), latin) << text.toStdString();
    }
    // Ids and flags are among the hidden fields.
    for (const char *technical : {"StockBillID", "ProviderID", "Flag", "DetailID"})
        EXPECT_TRUE(byField.value(technical)->isHidden()) << technical;

    auto *all = designer.findChild<QCheckBox *>("Chk_AllFields");
    ASSERT_TRUE(all->isVisible());
    // Ticking "all fields" unhides every field entry, including the technical ones.
    all->click();
    for (QListWidgetItem *item : byField)
        EXPECT_FALSE(item->isHidden()) << item->text().toStdString();
}

// Without a selected item the item's boxes are disabled and show nothing of the last item.
TEST_F(ReportDesignerTest, PropertyBoxesAreEmptyWithoutASelection)
{
    ReportDesigner designer(SalesReports::daily().builtinLayout(), {"GoodsName"}, "销售日报表设计");
    designer.show();
    // A fresh label shows the text "标签", size 10.00 and some font, so the boxes hold real values
    // before the selection ends.
    ASSERT_TRUE(designer.dropAt("label", QPointF(20, designer.editor().bandTop(2) + 1)));
    auto *text = designer.findChild<QLineEdit *>("Edt_Text");
    auto *size = designer.findChild<QDoubleSpinBox *>("Spn_FontSize");
    auto *align = designer.findChild<QComboBox *>("Cmb_Align");
    auto *font = designer.findChild<QFontComboBox *>();
    EXPECT_EQ(text->text(), "标签");
    EXPECT_EQ(size->text(), "10.00");
    EXPECT_FALSE(font->currentText().isEmpty());

    // A click on the page beside every item ends the selection.
    QGraphicsView *view = designer.findChild<QGraphicsView *>("DesignView");
    // The click falls at the middle of the viewport's width, four pixels above its bottom edge,
    // where no item lies.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(view->viewport()->width() / 2, view->viewport()->height() - 4));
    EXPECT_EQ(designer.selectedItem(), -1);
    // Each property box is disabled once nothing is selected.
    for (QWidget *box : std::initializer_list<QWidget *>{text, size, align, font})
        EXPECT_FALSE(box->isEnabled()) << box->metaObject()->className();
    // The boxes are also emptied, so none of them still shows the label's values.
    EXPECT_TRUE(text->text().isEmpty());
    EXPECT_TRUE(size->text().trimmed().isEmpty());
    EXPECT_TRUE(align->currentText().isEmpty());
    EXPECT_TRUE(font->currentText().isEmpty());
    // The frame box is unticked as well.
    EXPECT_FALSE(designer.findChild<QCheckBox *>("Chk_Frame")->isChecked());

    // Selecting the item again shows its values, the size box accepting sizes as before.
    designer.select(2, designer.layout().bands.at(2).items.size() - 1);
    EXPECT_EQ(size->text(), "10.00");
    // Clearing the box did not change its range, so sizes down to 4 are still accepted.
    EXPECT_EQ(size->minimum(), 4);
}

// A layout stored with a font this machine lacks still gets new labels in the program's CJK font.
TEST_F(ReportDesignerTest, NewLabelUsesTheProgramsChineseFont)
{
    ReportLayout layout = SalesReports::daily().builtinLayout();
    // A family name this machine is not expected to have. New labels must not take it over and get
    // kReportFont instead.
    layout.fontFamily = "宋体-缺少的字体";
    ReportDesigner designer(layout, {"GoodsName"}, "销售日报表设计");
    // dropAt works without showing the designer.
    ASSERT_TRUE(designer.dropAt("label", QPointF(20, designer.editor().bandTop(2) + 1)));
    const ReportItem &label = designer.layout().bands.at(2).items.at(designer.selectedItem());
    EXPECT_EQ(label.fontFamily, kReportFont);
    // The new label also gets a readable size of at least 9.
    EXPECT_GE(label.fontSize, 9);
    EXPECT_EQ(designer.findChild<QFontComboBox *>()->currentFont().family(), kReportFont);
}

TEST_F(ReportDesignerTest, LayoutScreenAddsMarksDescribesAndDeletes)
{
    ReportDesignScreen screen(db(), {9, 5}, SalesReports::daily().builtinLayout(), {"GoodsName"}, nullptr,
                              recordingPrompter());
    // Constructing the screen is expected to leave the ReportType row for pair {9, 5} with OrderNo
    // 53.
    EXPECT_EQ(db().scalar("SELECT OrderNo FROM ReportType WHERE ReportTypeID = 9 AND TwoTypeID = 5").toInt(), 53);
    int designed = 0;
    // Each call sets band 0 to 30 plus the call count. The first added layout gets 31 and the
    // second 32, and 32 is what the edit below must find.
    screen.runDesigner = [&](ReportDesigner &d) {
        ++designed;
        d.editor().setBandHeight(0, 30 + designed);
        return true;
    };
    // Sets the layout's name, a second text and a print row count of 20.
    screen.runDetail = [](ReportDetailDialog &d) { d.setValues("日报甲", "给会计", 20); return true; };
    screen.addLayout();
    screen.addLayout();
    ASSERT_EQ(screen.layouts().size(), 2);
    // After adding, the new layout is the current row.
    EXPECT_EQ(screen.currentRow(), 1);
    screen.editDetails();
    EXPECT_EQ(screen.layouts().at(1).name, "日报甲");
    EXPECT_EQ(screen.layouts().at(1).printRowCount, 20);

    screen.setCurrentRow(0);
    screen.makeDefault();
    screen.setCurrentRow(1);
    // Marking row 1 clears the mark on row 0, so one layout of the pair holds the default.
    screen.makeDefault();
    EXPECT_FALSE(screen.layouts().at(0).isDefault);
    EXPECT_TRUE(screen.layouts().at(1).isDefault);
    auto *table = screen.findChild<QTableWidget *>("Grid_ReportList");
    // Column 2 of the list shows the default mark as a check box.
    EXPECT_EQ(table->item(1, 2)->checkState(), Qt::Checked);
    // Enter on the list starts no new layout.
    screen.show();
    // designed still counts the two added layouts, so Return did not call runDesigner.
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(designed, 2);
    EXPECT_EQ(screen.layouts().size(), 2);

    // Editing loads the stored layout into the designer and stores what it returns.
    screen.runDesigner = [](ReportDesigner &d) {
        EXPECT_DOUBLE_EQ(d.layout().bands.at(0).height, 32);
        d.editor().setBandHeight(0, 40);
        return true;
    };
    screen.editLayout();
    EXPECT_DOUBLE_EQ(ReportLayoutStore(db()).load(screen.layouts().at(1).reportId).bands.at(0).height, 40);

    // The first question is declined and the layout stays. The second is accepted and one layout
    // remains. Both times the same question is shown.
    answers = {false, true};
    screen.removeLayout();
    EXPECT_EQ(screen.layouts().size(), 2);
    screen.removeLayout();
    EXPECT_EQ(screen.layouts().size(), 1);
    EXPECT_EQ(shown, (QStringList{"您确认删除当前记录吗?", "您确认删除当前记录吗?"}));
}

TEST_F(ReportDesignerTest, LayoutLookedThroughWithoutEditsIsStoredUnchanged)
{
    ReportLayout layout = BillPrint::builtinStockOut();
    // Every property changed here must come back unchanged from the store: page size, orientation,
    // fractional margins, font family, italic, alignment and a fractional font size.
    layout.pageSize = QPageSize::A5;
    layout.orientation = QPageLayout::Landscape;
    layout.margins = QMarginsF(7.5, 6, 8, 5.25);
    ReportItem &title = layout.bands[0].items[1];
    title.fontFamily = QStringLiteral("Noto Serif CJK SC");
    title.italic = true;
    title.alignment = int(Qt::AlignRight | Qt::AlignTop);
    layout.bands[2].items[0].fontSize = 8.5;
    ReportLayoutStore store(db());
    const int id = store.add({2, 2}, layout);
    // Reads the raw stored bytes, so even a change in formatting shows up.
    const auto content = [&] {
        return db().scalar("SELECT ReportContent FROM ReportList WHERE ReportID = ?", {id}).toByteArray();
    };
    const QByteArray before = content();

    // The screen gets the built-in layout, but editing loads the one stored under id from the
    // store.
    ReportDesignScreen screen(db(), {2, 2}, BillPrint::builtinStockOut(), {"GoodsName"}, nullptr, recordingPrompter());
    // Selecting each item and emitting editingFinished from the text box and every spin box mimics
    // tabbing through them. None of it may count as an edit, so Undo stays disabled. The stored
    // bytes must then match before byte for byte.
    screen.runDesigner = [](ReportDesigner &d) {
        // Every item selected and every box left the way tabbing through them leaves it.
        const auto boxes = d.findChildren<QDoubleSpinBox *>();
        for (int b = 0; b < d.layout().bands.size(); ++b) {
            for (int i = 0; i < d.layout().bands.at(b).items.size(); ++i) {
                d.select(b, i);
                emit d.findChild<QLineEdit *>("Edt_Text")->editingFinished();
                for (QDoubleSpinBox *box : boxes)
                    emit box->editingFinished();
                QCoreApplication::processEvents();
            }
        }
        EXPECT_FALSE(d.findChild<QPushButton *>("Btn_Undo")->isEnabled());
        return true;
    };
    screen.editLayout();
    EXPECT_EQ(content(), before);
    EXPECT_EQ(store.load(id), layout);
}

TEST_F(ReportDesignerTest, DamagedLayoutIsMarkedRefusedAndLeftAsItWas)
{
    ReportLayoutStore store(db());
    // The layout gets a name and the default mark before its content is replaced with content the
    // store cannot read.
    const int id = store.add({2, 6}, BillPrint::builtinStockOut());
    store.saveDetails(id, QStringLiteral("旧送货单"), {}, 0);
    store.setDefault(id);
    const QByteArray damaged("{\"format\":\"tessary-report\",\"version\":9}");
    db().exec("UPDATE ReportList SET ReportContent = ? WHERE ReportID = ?", {damaged, id});

    ReportDesignScreen screen(db(), {2, 6}, BillPrint::builtinStockOut(), {"GoodsName"}, nullptr, recordingPrompter());
    auto *table = screen.findChild<QTableWidget *>("Grid_ReportList");
    // The list still shows the layout by name, marked as unreadable.
    EXPECT_EQ(table->item(0, 0)->text(), "旧送货单 (无法读取)");
    bool designed = false;
    // runDesigner must not be reached. A single message naming the layout is shown instead.
    screen.runDesigner = [&](ReportDesigner &) { return designed = true; };
    screen.editLayout();
    EXPECT_FALSE(designed);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("旧送货单")) << shown.first().toStdString();

    // Its mark can be given back, so prints use the built-in layout; the content stays as it was.
    auto *mark = screen.findChild<QPushButton *>("Btn_Default");
    // While the layout holds the mark, the button offers to remove it. Afterwards its text
    // switches to offer setting it again.
    EXPECT_EQ(mark->text(), "取消默认");
    mark->click();
    EXPECT_FALSE(screen.layouts().at(0).isDefault);
    EXPECT_EQ(mark->text(), "设为默认");
    // With the mark removed, choose for the pair returns the built-in layout passed to it.
    EXPECT_EQ(store.choose({2, 6}, 0, BillPrint::builtinStockOut()), BillPrint::builtinStockOut());
    EXPECT_EQ(db().scalar("SELECT ReportContent FROM ReportList WHERE ReportID = ?", {id}).toByteArray(), damaged);
}
