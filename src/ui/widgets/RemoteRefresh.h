#pragma once
#include <QStringList>
#include <functional>

class DataGrid;
class QWidget;
class RemoteChanges;

// Brings a screen up to date when another workstation commits a change of one of the kinds it
// shows (ChangeKinds, or a document kind's command-line name). refresh must keep the user's
// current row, sort and filter. Nothing happens while the user edits a cell of the screen or a
// dialog or menu is open over it: the refresh runs once they are closed. Changes arriving
// together make one refresh. The main window's status bar says briefly where it came from.
void refreshOnRemoteChange(QWidget *screen, RemoteChanges &remote, const QStringList &kinds,
                           std::function<void()> refresh);

// Runs reload and puts the grid back on the same row and scroll position (lists without a key
// to find the row by).
void reloadKeepingRow(DataGrid *grid, const std::function<void()> &reload);

// Runs reload and makes the record whose keyField held the current value current again, at the
// same place in the view, wherever rows written meanwhile moved it; a record that is gone leaves
// the current position.
void reloadKeepingRow(DataGrid *grid, const QString &keyField, const std::function<void()> &reload);

// The kinds the stock figures depend on: every stock document, rebuilds and the goods.
QStringList stockChangeKinds();

// True while the user is busy on the screen: a cell editor open in one of its views, or a modal
// dialog or pop-up menu over it.
bool screenBusy(const QWidget *screen);
