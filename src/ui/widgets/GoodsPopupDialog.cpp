/*
 * Runs the goods pop-up. The constructor builds the search box and the goods grid and runs the
 * first search. Each change of the box's text runs search() again, and Enter or an activated row
 * calls choose(). choose() reads the goods by its GoodsID, hands it to the take handler while the
 * pop-up is still shown, and only then accepts. exec() runs its own event loop instead of a modal
 * one, and pick() wires placement, handler and loop together for the bill.
 */
#include "GoodsPopupDialog.h"
#include "DataGrid.h"
#include "GoodsListColumns.h"
#include "GridStyle.h"
#include "documents/GoodsLookup.h"
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

GoodsPopupDialog::GoodsPopupDialog(AppContext &ctx, const QString &text, const QString &layoutForm, QWidget *parent,
                                   Statement statement)
    : QDialog(parent), m_ctx(ctx), m_statement(std::move(statement))
{
    setObjectName(QStringLiteral("GoodsPopup"));
    // Qt::Popup closes the window on a click outside it and gives it the keyboard while it is
    // open.
    setWindowFlags(Qt::Popup);
    setWindowTitle(QStringLiteral("选择商品"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("检索"), this));
    m_search = new QLineEdit(text, this);
    m_search->setObjectName(QStringLiteral("Edt_Search"));
    top->addWidget(m_search, 1);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setAutoDefault(false);
    top->addWidget(close);
    layout->addLayout(top);
    m_grid = new DataGrid(this);
    auto *model = new QueryModel(ctx.database());
    setGoodsListColumns(*model);
    m_grid->setModel(model);
    ApplyGridStyle(*m_grid, ctx.decimals);
    m_grid->setLayoutFile(ctx.paths.LayoutDir, layoutForm, QStringLiteral("DetailCfg.Ini"));
    layout->addWidget(m_grid, 1);
    resize(760, 360);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_search, &QLineEdit::textChanged, this, &GoodsPopupDialog::search);
    connect(m_grid, &DataGrid::rowActivated, this, &GoodsPopupDialog::choose);
    m_search->installEventFilter(this);
    m_search->setFocus();    // a pop-up has no focus of its own until one is given
    search();
}

void GoodsPopupDialog::search()
{
    try {
        // A caller's statement replaces the default active-goods search; either way the box's text
        // is its only input.
        const BoundSql sql = m_statement ? m_statement(m_search->text()) : GoodsLookup(m_ctx.database()).searchWords(m_search->text());
        m_grid->model()->setQuery(sql.sql, sql.params);
        // Selecting the first row lets Enter take a goods at once, without moving through the list
        // first.
        if (m_grid->model()->rowCount() > 0)
            m_grid->view()->selectRow(0);
    } catch (const DbError &e) {
        // A database error is shown as a warning and the pop-up stays open.
        QMessageBox::warning(this, windowTitle(), e.message());
    }
}

void GoodsPopupDialog::choose()
{
    const int goodsId = m_grid->currentValue(QStringLiteral("GoodsID")).toInt();
    // A GoodsID of 0 takes nothing and keeps the pop-up open.
    if (goodsId == 0)
        return;
    m_chosen = GoodsLookup(m_ctx.database()).byId(goodsId);
    // Only lists that carry a StorageID column report a storage; all others give 0.
    m_chosenStorage = m_grid->model()->columnOf(QStringLiteral("StorageID")) >= 0
                          ? m_grid->currentValue(QStringLiteral("StorageID")).toInt()
                          : 0;
    // When the lookup finds no goods for the id, the handler is not called and the pop-up stays
    // open.
    if (!m_chosen)
        return;
    // The handler runs before accept(), while the pop-up still takes the keys, so the bill can
    // move on to the quantity first.
    if (m_take)
        m_take(*m_chosen, m_chosenStorage);
    accept();
}

bool GoodsPopupDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Up and Down in the box move through the list, Enter takes the current goods.
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            choose();
            return true;
        }
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            // The new row is clamped to the list. With 5 rows and row 4 current, Down gives 5,
            // which is bounded to 4; Up from row 0 stays on 0.
            const int row = qBound(0, m_grid->currentRow() + (key->key() == Qt::Key_Down ? 1 : -1),
                                   qMax(0, m_grid->model()->rowCount() - 1));
            m_grid->view()->selectRow(row);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int GoodsPopupDialog::exec()
{
    // A close that never calls accept() leaves this result, so exec() then returns Rejected.
    setResult(QDialog::Rejected);
    QEventLoop loop;
    // The loop ends on finished, which accept() and reject() both emit; show() instead of
    // QDialog::exec() keeps the parent window unblocked.
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    loop.exec(QEventLoop::DialogExec);
    return result();
}

void GoodsPopupDialog::placeBelow(const QRect &cell)
{
    if (cell.isNull())
        return;
    const QScreen *screen = QGuiApplication::screenAt(cell.center());
    // With no screen under the cell's centre, the fallback area is the cell's top-left corner with
    // the pop-up's own size.
    const QRect available = screen ? screen->availableGeometry() : QRect(cell.topLeft(), size());
    QPoint at = cell.bottomLeft() + QPoint(0, 1);
    // Example: the screen bottom is 1079, the cell bottom is 1000 and the pop-up is 360 high. 1001
    // + 360 passes the bottom, so the pop-up goes above the cell, at its top − 361, but never over
    // the screen's top.
    if (at.y() + height() > available.bottom())
        at.setY(qMax(available.top(), cell.top() - height() - 1));
    // The left edge is kept so the right edge fits on the screen; qMax keeps the bound valid when
    // the pop-up is wider than the screen, pinning it to the left.
    at.setX(qBound(available.left(), at.x(), qMax(available.left(), available.right() - width())));
    move(at);
}

void GoodsPopupDialog::pick(AppContext &ctx, const QString &text, const QString &layoutForm, QWidget *parent, const QRect &cell,
                            const std::function<void(const GoodsRow &goods, int storageId)> &take)
{
    GoodsPopupDialog dialog(ctx, text, layoutForm, parent);
    dialog.placeBelow(cell);
    dialog.setTakeHandler(take);
    // The result is not looked at: the goods reach the caller only through take.
    dialog.exec();
}
