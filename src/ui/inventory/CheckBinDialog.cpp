/*
 * Shows one check line's counts per bin in a six-column table loaded through CheckBinCounts. The
 * line total appears above the table and the sum of bin stock below it. rows() reads the table
 * back into copies of the loaded rows, so fields the table does not show are kept. accept() checks
 * the ticked rows and compares the sum with the line total, then saves through CheckBinCounts and
 * keeps the returned text for binText(). Any failed step leaves the dialog open.
 */
#include "CheckBinDialog.h"
#include "widgets/NumberCell.h"
#include "app/AppContext.h"
#include "data/TextHelpers.h"
#include "widgets/NumberEdit.h"
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Column indexes of the table; rows() and accept() look up cells by these.
enum Column { RowNumber, Tick, Bin, Stock, Counted, Remark };
}

CheckBinDialog::CheckBinDialog(AppContext &ctx, int storageId, int goodsId, QString link, double lineTotal, Prompter prompter,
                               QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_link(std::move(link)), m_lineTotal(lineTotal), m_prompter(std::move(prompter))
{
    setObjectName(QStringLiteral("TFm_StockCheckGoodsSectionDetail"));
    setWindowTitle(QStringLiteral("盘点库存详细"));
    auto *layout = new QVBoxLayout(this);
    auto *total = new QLabel(QStringLiteral("盘点总数量：%1").arg(formatNumber(lineTotal, ctx.decimals.amount)));
    total->setObjectName(QStringLiteral("Lbl_Total"));
    layout->addWidget(total);
    // Row i of the table shows m_rows[i], in the order load returns them; rows() relies on that
    // pairing.
    m_rows = CheckBinCounts(ctx.database()).load(storageId, goodsId, m_link);
    m_table = new QTableWidget(int(m_rows.size()), 6, this);
    m_table->setObjectName(QStringLiteral("Grid_Bins"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("是否选择"), QStringLiteral("盘点库位"),
                                        QStringLiteral("库存数量"), QStringLiteral("盘点数量"), QStringLiteral("备注")});
    m_table->verticalHeader()->setVisible(false);
    double stockSum = 0;
    for (int row = 0; row < m_rows.size(); ++row) {
        const BinCount &b = m_rows.at(row);
        stockSum += b.stock;
        // Every cell built by this helper is read-only; only the count and remark cells are
        // editable, and the tick cell becomes checkable below.
        auto readOnly = [](const QString &text) {
            auto *item = new QTableWidgetItem(text);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            return item;
        };
        m_table->setItem(row, RowNumber, readOnly(QString::number(row + 1)));
        auto *tick = readOnly(QString());
        tick->setFlags(tick->flags() | Qt::ItemIsUserCheckable);
        tick->setCheckState(b.ticked ? Qt::Checked : Qt::Unchecked);
        m_table->setItem(row, Tick, tick);
        m_table->setItem(row, Bin, readOnly(b.binName));
        QTableWidgetItem *stock = readOnly(formatNumber(b.stock, ctx.decimals.amount));
        stock->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(row, Stock, stock);
        // Unticked bins start with an empty count, so only ticked bins show a loaded count.
        m_table->setItem(row, Counted, NumberCell(b.ticked ? plainText(b.counted, ctx.decimals.amount) : QString()));
        m_table->setItem(row, Remark, new QTableWidgetItem(b.remark));
    }
    m_table->resizeColumnsToContents();
    layout->addWidget(m_table, 1);
    // The stock sum is computed once while loading and does not follow later edits.
    layout->addWidget(new QLabel(QStringLiteral("库存数量合计：%1").arg(formatNumber(stockSum, ctx.decimals.amount))));
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("Btn_OK"));
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("Btn_Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CheckBinDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(560, 380);
}

QList<BinCount> CheckBinDialog::rows() const
{
    QList<BinCount> out = m_rows;
    for (int row = 0; row < out.size(); ++row) {
        out[row].ticked = m_table->item(row, Tick)->checkState() == Qt::Checked;
        // A count the rule cannot read becomes 0 here; accept() checks ticked rows on its own
        // before any save.
        out[row].counted = readNumberEntry(m_table->item(row, Counted)->text(), countRule()).value.value_or(0);
        out[row].remark = m_table->item(row, Remark)->text();
    }
    return out;
}

NumberRule CheckBinDialog::countRule() const
{
    return NumberRule::quantity(m_ctx.decimals.amount, NumberRule::NotNegative);
}

void CheckBinDialog::accept()
{
    const QList<BinCount> counts = rows();
    bool anyTicked = false;
    // Only ticked rows are checked. The first bad count stops the accept with its 1-based row
    // number and puts the cursor in that cell.
    for (int row = 0; row < counts.size(); ++row) {
        if (!counts.at(row).ticked)
            continue;
        anyTicked = true;
        QTableWidgetItem *cell = m_table->item(row, Counted);
        const NumberEntry entry = readNumberEntry(cell->text(), countRule());
        if (!entry.ok()) {
            m_prompter.information(this, QStringLiteral("第%1行").arg(row + 1) + numberEntryMessage(QStringLiteral("盘点数量"), entry));
            m_table->setCurrentItem(cell);
            return;
        }
    }
    // With no bin ticked there is nothing to save, so the dialog stays open.
    if (!anyTicked) {
        m_prompter.information(this, QStringLiteral("您没有选择任何记录"));
        return;
    }
    // A sum that differs only raises a question: No keeps the dialog open, Yes saves anyway.
    if (CheckBinCounts::sumDiffers(counts, m_lineTotal)
        && !m_prompter.question(this, QStringLiteral("各库位数量总和与总数量不同，是否继续？")))
        return;
    try {
        // m_binText is set only after a successful save; after 取消 or an error, binText() stays
        // empty.
        m_binText = CheckBinCounts(m_ctx.database()).save(m_link, counts);
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return;
    }
    QDialog::accept();
}
