/*
 * Lets the user tick stock rows of one storage. The Options statement is run for the filter text,
 * and the rows are kept both in m_rows and as display text in a QStandardItemModel. Column 0 holds
 * the tick box and column j+1 shows cell j, so model row n always matches m_rows[n], and ticked()
 * reads the rows back by that index. The event filter on the filter box and the view drives the
 * keyboard: it uses m_searched to decide whether Enter searches again or ticks the current row.
 */
#include "StockPickDialog.h"
#include <QKeyEvent>
#include "app/AppContext.h"
#include "data/TextHelpers.h"
#include "inventory/StockQueries.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

StockPickDialog::StockPickDialog(AppContext &ctx, Options options, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_options(std::move(options))
{
    setObjectName(m_options.objectName);
    setWindowTitle(m_options.title);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(m_options.filterCaption));
    m_filter = new QLineEdit;
    m_filter->setObjectName(QStringLiteral("Edt_Filter"));
    top->addWidget(m_filter, 1);
    // Each button is created with autoDefault off, so none becomes the dialog's default and Enter
    // is left to eventFilter.
    auto button = [this](QBoxLayout *row, const QString &text, const char *name) {
        auto *b = new QPushButton(text);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    QPushButton *find = button(top, QStringLiteral("查询(&F)"), "Btn_Search");
    QPushButton *all = button(top, QStringLiteral("全选(&A)"), "Btn_All");
    QPushButton *none = button(top, QStringLiteral("全不选(&N)"), "Btn_None");
    layout->addLayout(top);

    // Model columns: 0 is the tick box, 1 the row number, 2 the goods name and 9 the stock amount.
    // The price columns (10, 11) and the batch columns come after them when enabled.
    QStringList captions{QStringLiteral("选择"), QStringLiteral("序号"), QStringLiteral("商品名称"), QStringLiteral("商品编码"),
                         QStringLiteral("商品规格"), QStringLiteral("商品型号"), QStringLiteral("品牌"), QStringLiteral("单位"),
                         QStringLiteral("所在仓库"), QStringLiteral("库存数量")};
    if (m_options.withPrice)
        captions << QStringLiteral("单价") << QStringLiteral("金额");
    if (m_options.byBatch)
        captions << QStringLiteral("批号") << QStringLiteral("入库日期") << QStringLiteral("有效期至");
    m_model = new QStandardItemModel(0, int(captions.size()), this);
    m_model->setHorizontalHeaderLabels(captions);
    m_view = new QTableView;
    m_view->setObjectName(QStringLiteral("Grid_Stock"));
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->verticalHeader()->setVisible(false);
    m_view->verticalHeader()->setDefaultSectionSize(22);
    m_view->setColumnHidden(6, !m_options.withPrice);
    // Column 2 is the goods name, hidden for users whose goods names are hidden.
    m_view->setColumnHidden(2, StockQueries::goodsNameHidden(ctx.database(), ctx.session.UserID));
    layout->addWidget(m_view, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    QPushButton *ok = button(bottom, QStringLiteral("确定(&O)"), "Btn_OK");
    QPushButton *close = button(bottom, QStringLiteral("关闭(&C)"), "Btn_Close");
    layout->addLayout(bottom);
    resize(900, 560);

    connect(find, &QPushButton::clicked, this, &StockPickDialog::search);
    m_filter->installEventFilter(this);
    m_view->installEventFilter(this);
    connect(all, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Reads the list once at construction with the still-empty filter text.
    search();
}

bool StockPickDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The filter box keeps the focus: Up and Down move the highlight, Enter filters when the text
    // changed since the list was read and otherwise ticks (or unticks) the highlighted row and
    // goes on to the next. In the list Space and Enter do the same.
    if (event->type() != QEvent::KeyPress || (watched != m_filter && watched != m_view))
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Return or keypad Enter counts only with no modifier other than the keypad one, so
    // Shift+Enter or Ctrl+Enter is passed on.
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                       && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // -1 when the view has no current row.
    const int current = m_view->currentIndex().isValid() ? m_view->currentIndex().row() : -1;
    // The new row is clamped to the list. With 5 rows, Down on row 4 stays on 4, and Up with no
    // current row (-1 - 1 = -2) lands on 0. The key is consumed even when the list is empty, so
    // the caret in the box does not move.
    if (watched == m_filter && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
        if (!m_rows.isEmpty())
            highlight(qBound(0, current + (key->key() == Qt::Key_Down ? 1 : -1), int(m_rows.size()) - 1));
        return true;
    }
    // A changed filter text takes precedence over ticking. With the text unchanged, the same Enter
    // falls through and toggles the current row.
    if (watched == m_filter && enter && m_filter->text() != m_searched) {
        search();
        return true;
    }
    // Toggles the current row and moves down one. On the last row, qMin keeps the highlight there.
    // The key is consumed even with no current row.
    if (enter || (watched == m_view && key->key() == Qt::Key_Space)) {
        if (current >= 0) {
            setTicked(current, m_model->item(current, 0)->checkState() != Qt::Checked);
            highlight(qMin(current + 1, int(m_rows.size()) - 1));
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void StockPickDialog::highlight(int row)
{
    m_view->setCurrentIndex(m_model->index(row, 1));
    m_view->selectRow(row);
}

void StockPickDialog::search()
{
    // The text is recorded before the read, so the Enter check compares against it whether or not
    // the read succeeds.
    m_searched = m_filter->text();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // On error the method returns before the model is touched, so the previous rows and ticks
        // stay on screen.
        m_rows = readStockPicks(m_ctx.database(), m_options.statement(m_filter->text()));
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        QMessageBox::warning(this, windowTitle(), e.message());
        return;
    }
    const DecimalSettings &d = m_ctx.decimals;
    // Clearing to 0 first drops every old item and tick before the new row count is set.
    m_model->setRowCount(0);
    m_model->setRowCount(int(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row) {
        const StockPick &p = m_rows.at(row);
        // Every new list starts with all ticks cleared, so ticks do not carry over from one search
        // to the next.
        auto *tick = new QStandardItem;
        tick->setCheckable(true);
        tick->setCheckState(Qt::Unchecked);
        m_model->setItem(row, 0, tick);
        QStringList cells{QString::number(row + 1), p.goodsName, p.goodCode, p.spec, p.model, p.brand, p.unitName,
                          p.storageName, formatNumber(p.amount, d.amount)};
        if (m_options.withPrice) {
            cells << formatNumber(p.avePrice, d.price)
                  << (p.amount != 0 && p.avePrice != 0 ? formatNumber(p.amount * p.avePrice, d.money) : QString());
        }
        const qsizetype numbersEnd = cells.size();
        if (m_options.byBatch) {
            const QString dateFormat = QStringLiteral("yyyy-MM-dd");
            cells << p.batchNo << p.receiptDate.toString(dateFormat) << p.expiry.toString(dateFormat);
        }
        for (int i = 0; i < cells.size(); ++i) {
            auto *item = new QStandardItem(cells.at(i));
            // Only the row number and the numeric cells from cell 8 up to numbersEnd are
            // right-aligned. Without prices numbersEnd is 9, so only 库存数量 is right-aligned; with
            // prices it is 11, covering cells 8 to 10. The batch text that follows stays
            // left-aligned.
            if (i == 0 || (i >= 8 && i < numbersEnd))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_model->setItem(row, i + 1, item);
        }
    }
    m_view->resizeColumnsToContents();
    // The first row is highlighted at once, so Enter and the arrow keys act without a click.
    if (!m_rows.isEmpty())
        highlight(0);
    QApplication::restoreOverrideCursor();
}

int StockPickDialog::rowCount() const
{
    return int(m_rows.size());
}

// A row with no tick item is ignored.
void StockPickDialog::setTicked(int row, bool ticked)
{
    if (QStandardItem *item = m_model->item(row, 0))
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void StockPickDialog::tickAll(bool ticked)
{
    for (int row = 0; row < m_rows.size(); ++row)
        setTicked(row, ticked);
}

// Returns the ticked rows in list order, read by row index from the column-0 tick boxes.
QList<StockPick> StockPickDialog::ticked() const
{
    QList<StockPick> out;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_model->item(row, 0)->checkState() == Qt::Checked)
            out.append(m_rows.at(row));
    }
    return out;
}
