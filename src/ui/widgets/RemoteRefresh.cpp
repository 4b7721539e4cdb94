/*
 * Keeps a screen current when other workstations commit changes, and restores a grid's place
 * across reloads. A RemoteRefresher is owned by the screen through QObject parenting and listens
 * to RemoteChanges::changed. It drops changes of kinds the screen does not show and starts a
 * single-shot timer for the rest. When the timer fires, screenBusy decides whether to wait another
 * kRetryMs or to call the refresh callback and post a note on the nearest QMainWindow's status
 * bar. reloadKeepingRow saves the row, key and scroll before the reload and puts them back after
 * it.
 */
#include "RemoteRefresh.h"
#include "DataGrid.h"
#include "app/RemoteChanges.h"
#include "engine/StockTypes.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QMainWindow>
#include <QScrollBar>
#include <QTableView>
#include <QStatusBar>
#include <QTimer>

namespace {
// Changes a writer commits together arrive within this time.
constexpr int kSettleMs = 100;
// How often a busy screen is looked at again.
constexpr int kRetryMs = 250;
constexpr int kMessageMs = 4000;

class RemoteRefresher : public QObject
{
public:
    RemoteRefresher(QWidget *screen, RemoteChanges &remote, const QStringList &kinds, std::function<void()> refresh)
        : QObject(screen), m_screen(screen), m_kinds(kinds), m_refresh(std::move(refresh))
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &RemoteRefresher::run);
        connect(&remote, &RemoteChanges::changed, this, [this](const DataChange &change) {
            if (!change.concerns(m_kinds))
                return;
            // A running timer is not restarted, so changes arriving within kSettleMs of the first,
            // or while a busy retry is pending, fold into the same single run.
            if (!m_timer.isActive())
                m_timer.start(kSettleMs);
        });
    }

private:
    void run()
    {
        if (screenBusy(m_screen)) {
            m_timer.start(kRetryMs);
            return;
        }
        m_refresh();
        // The message goes to the first QMainWindow among the screen and its parents; with none,
        // the refresh still runs, just without the note.
        for (QWidget *w = m_screen; w; w = w->parentWidget()) {
            if (auto *main = qobject_cast<QMainWindow *>(w)) {
                main->statusBar()->showMessage(QStringLiteral("库存已由其他工作站更新"), kMessageMs);
                break;
            }
        }
    }

    QWidget *m_screen;
    QStringList m_kinds;
    std::function<void()> m_refresh;
    QTimer m_timer;
};
}

void refreshOnRemoteChange(QWidget *screen, RemoteChanges &remote, const QStringList &kinds, std::function<void()> refresh)
{
    // No pointer is kept: the screen, as parent, deletes the refresher and with it its
    // connections.
    new RemoteRefresher(screen, remote, kinds, std::move(refresh));
}

void reloadKeepingRow(DataGrid *grid, const std::function<void()> &reload)
{
    reloadKeepingRow(grid, QString(), reload);
}

void reloadKeepingRow(DataGrid *grid, const QString &keyField, const std::function<void()> &reload)
{
    QTableView *view = grid->view();
    QScrollBar *bar = view->verticalScrollBar();
    const int row = grid->currentRow();
    const QVariant key = keyField.isEmpty() ? QVariant() : grid->currentValue(keyField);
    const int scroll = bar->value();
    const int top = row >= 0 ? view->rowViewportPosition(row) : -1;
    // shown is false when there is no current row (top is -1) and when the row lies above or below
    // the visible viewport.
    const bool shown = top >= 0 && top < view->viewport()->height();
    reload();
    QueryModel *model = grid->model();
    // Without a key field or with a null current key, found is -1 and the old row index is used
    // instead.
    const int found = key.isNull() ? -1 : model->findRow(keyField, key);
    if (found < 0) {
        // Fetches lazy chunks until the old index exists again; a list that stays shorter selects
        // its last row.
        while (row >= model->rowCount() && model->canFetchMore())
            model->fetchMore();
        if (row >= 0 && model->rowCount() > 0)
            view->selectRow(qMin(row, model->rowCount() - 1));
        bar->setValue(scroll);
        return;
    }
    view->selectRow(found);
    bar->setValue(scroll);
    if (!shown)
        return;
    // The record stays where the user saw it: rows written above it scroll the list with it.
    if (view->verticalScrollMode() == QAbstractItemView::ScrollPerItem)
        bar->setValue(scroll + found - row);
    else
        bar->setValue(scroll + view->rowViewportPosition(found) - top);
}

QStringList stockChangeKinds()
{
    QStringList kinds{ChangeKinds::Rebuild, ChangeKinds::Goods};
    for (StockDocKind kind : {StockDocKind::StockIn, StockDocKind::StockOut, StockDocKind::Check, StockDocKind::Transfer,
                              StockDocKind::Init})
        kinds << stockDocKindName(kind);
    return kinds;
}

bool screenBusy(const QWidget *screen)
{
    // Any pop-up in the application counts, not only one opened over this screen.
    if (QApplication::activePopupWidget())
        return true;
    if (QWidget *modal = QApplication::activeModalWidget()) {
        // The screen may itself be the modal dialog; one opened over it waits.
        if (modal != screen->window())
            return true;
    }
    // An open cell editor is a visible child of a view's viewport (no screen keeps index widgets).
    const QList<QAbstractItemView *> views = screen->findChildren<QAbstractItemView *>();
    for (const QAbstractItemView *view : views) {
        const QList<QWidget *> children = view->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (const QWidget *child : children) {
            if (child->isVisible())
                return true;
        }
    }
    return false;
}
