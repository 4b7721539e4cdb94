/*
 * Paints a 150-row table to a PDF and expects it to run over at least three pages, then expects
 * five rows to fit on one.
 */
#include "widgets/TablePrint.h"
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TablePrint, LongListsRunOverPagesWithTheirTotals)
{
    QTemporaryDir dir;
    PrintTable table;
    table.title = QStringLiteral("库存预警");
    table.captions = {QStringLiteral("序号"), QStringLiteral("商品名称"), QStringLiteral("库存数量")};
    for (int i = 0; i < 150; ++i)
        table.rows << QStringList{QString::number(i + 1), QStringLiteral("商品%1").arg(i), QStringLiteral("1,234.50")};
    // The total matches the full list, 150 × 1,234.50 = 185,175.00, and is kept as is after the
    // rows are cut to five.
    table.totalRow = {QStringLiteral("合计:"), QString(), QStringLiteral("185,175.00")};
    QPdfWriter pdf(dir.filePath(QStringLiteral("list.pdf")));
    const int pages = paintTable(pdf, table);
    EXPECT_GE(pages, 3);
    table.rows.resize(5);
    QPdfWriter small(dir.filePath(QStringLiteral("small.pdf")));
    EXPECT_EQ(paintTable(small, table), 1);
}
