/*
 * Tests LayoutEditor, which holds a ReportLayout, applies edits kept within their band and the
 * page, and can undo each edit as a single step. The sample is a two-column tabular layout.
 */
#include "reports/BuiltinLayouts.h"
#include "reports/LayoutEditor.h"
#include <gtest/gtest.h>

namespace {
ReportLayout sample()
{
    return TabularLayout(QStringLiteral("样表"), {{"GoodsName", "商品名称", 60}, {"Amount", "数量", 30, true}});
}
}

TEST(LayoutEditor, UntouchedLayoutComesBackUnchanged)
{
    const ReportLayout layout = sample();
    LayoutEditor editor(layout);
    // An editor that made no change gives back an equal layout, both as a value and as written
    // JSON.
    EXPECT_EQ(editor.layout(), layout);
    EXPECT_EQ(ReportLayoutJson::write(editor.layout()), ReportLayoutJson::write(layout));
    EXPECT_FALSE(editor.canUndo());
}

TEST(LayoutEditor, EditsStayInsideTheirBandAndUndoStepByStep)
{
    LayoutEditor editor(sample());
    const int detail = 2;    // title, column header, detail, summary, page footer
    ASSERT_EQ(editor.layout().bands.at(detail).kind, BandKind::Detail);
    // bandAt maps a vertical position to a band index and gives -1 outside every band.
    EXPECT_EQ(editor.bandAt(editor.bandTop(detail) + 1), detail);
    EXPECT_EQ(editor.bandAt(-1), -1);
    EXPECT_EQ(editor.bandAt(1000), -1);

    ReportItem label;
    label.text = QStringLiteral("备注");
    label.rect = QRectF(500, 3, 40, 10);    // wider than the band is high, right of the page
    const int index = editor.addItem(detail, label);
    const double width = editor.layout().contentSize().width();
    const QRectF placed = editor.layout().bands.at(detail).items.at(index).rect;
    // The item is clamped: moved left until its 40-wide right edge meets the content width, and
    // its height cut from 10 to 6 with its top at 0, so it fits the detail band.
    EXPECT_EQ(placed, QRectF(width - 40, 0, 40, 6));

    editor.setItemRect(detail, index, QRectF(10, 1, 20, 4));
    editor.changeItem(detail, index, [](ReportItem &item) { item.bold = true; item.alignment = int(Qt::AlignCenter); });
    editor.setPage(QPageSize::A5, QPageLayout::Landscape, QMarginsF(5, 5, 5, 90));
    // A bottom margin of 90 is limited to 50.
    EXPECT_EQ(editor.layout().margins.bottom(), 50);
    editor.removeItem(detail, index);

    // The undos run in reverse: removal, page, item change, rect change, then the add, ending at
    // the sample with nothing left to undo.
    editor.undo();
    EXPECT_TRUE(editor.layout().bands.at(detail).items.at(index).bold);
    editor.undo();
    EXPECT_EQ(editor.layout().pageSize, QPageSize::A4);
    editor.undo();
    EXPECT_FALSE(editor.layout().bands.at(detail).items.at(index).bold);
    editor.undo();
    EXPECT_EQ(editor.layout().bands.at(detail).items.at(index).rect, placed);
    editor.undo();
    EXPECT_EQ(editor.layout(), sample());
    EXPECT_FALSE(editor.canUndo());
}
