/*
 * Handles logging in and out for the main frame and decides which menu entries, tool buttons and
 * side-bar items can be used. runLoginFlow connects when needed and runs the login dialog, then
 * ends in EnableByRights or DisableForLogout. logout asks first and then takes the
 * DisableForLogout path, which closes child windows before setLoggedOutEntries. Both paths read
 * the shared session (LoggedIn, UserID, rights) held in the app context, and the menu table gives
 * the right each entry needs.
 */
#include "LoginDialog.h"
#include "maintenance/SystemOptions.h"
#include "MainMenuTable.h"
#include "MainWindow.h"
#include "SideBar.h"
#include "access/Rights.h"
#include "app/AppContext.h"
#include "app/ConnectDatabase.h"
#include <QDateTime>
#include <QDockWidget>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

namespace {
// Entries that work while nobody is logged in; every other entry needs a login.
const QStringList &loggedOutEntries()
{
    // These names must match the menu actions' objectNames; setLoggedOutEntries enables exactly
    // these while nobody is logged in.
    static const QStringList names = {QStringLiteral("N_Login"), QStringLiteral("M_Exit"), QStringLiteral("M_About"),
                                      QStringLiteral("N5"), QStringLiteral("N19"), QStringLiteral("N20")};
    return names;
}

// Entries for the built-in administrator (user 1) only, whatever the rights say.
const QStringList &administratorEntries()
{
    // EnableByRights handles these after the rights table, so they override any right the user
    // holds; their tool buttons are also shown only to the administrator.
    static const QStringList names = {QStringLiteral("N_GoodsColor"), QStringLiteral("N_DataInit"),
                                      QStringLiteral("N_DataCheck"), QStringLiteral("N16"), QStringLiteral("N_ExecSQL")};
    return names;
}
}

bool MainWindow::connectDatabase(const DatabaseStartup::Progress &progress)
{
    try {
        ConnectDatabase(m_ctx, progress);
        return true;
    } catch (const DbError &e) {
        m_prompter.information(this, e.message());   // "数据库无法连接!", with the reason when there is one
        return false;
    }
}

bool MainWindow::runLoginFlow()
{
    // A failed connection answers true without showing the login dialog: the message has already
    // been shown and the entries are left as they were.
    if (!m_ctx.isConnected() && !connectDatabase())
        return true;
    // Cleared before the dialog, so a dialog that throws or is cancelled never leaves an earlier
    // login standing.
    m_ctx.session.LoggedIn = false;
    bool accepted = false;
    try {
        LoginDialog dialog(m_ctx.database(), m_ctx.session, this);
        dialog.setPrompter(m_prompter);
        accepted = dialog.exec() == QDialog::Accepted;
    } catch (const DbError &e) {
        m_prompter.information(this, e.message());
    }
    if (!accepted) {
        m_ctx.session.LoggedIn = false;
        DisableForLogout();
        // Before the frame was first shown this is false, and the caller ends the program; after
        // that, a cancelled login leaves the logged-out frame open.
        return m_ctx.session.MainShown;
    }
    // Read at every login, so a changed option takes effect in the new session.
    m_ctx.session.IssueByBatchNo = SystemOptions::issuesByBatchNo(m_ctx.ini());
    const QDateTime now = QDateTime::currentDateTime();
    // Panes 0 to 2 are filled here, and setLoggedOutEntries clears them again.
    m_panes[0]->setText(QStringLiteral("登录时间:") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    m_panes[1]->setText(QStringLiteral("登录用户:") + m_ctx.session.UserName);
    m_panes[2]->setText(QStringLiteral("所在部门:") + m_ctx.session.DeptName);
    EnableByRights();
    return true;
}

namespace {

// A separator shows only between two shown buttons: none at either end, never two in a row.
void collapseSeparators(const QList<QAction *> &actions)
{
    // Example: separator, A shown, separator, B hidden, separator, C shown, separator. The first
    // separator stays hidden because no button comes before it. The second becomes pending after
    // A, the third replaces it once B is passed over and is shown when C comes, and the last stays
    // pending and hidden. The result is A | C.
    QAction *pending = nullptr;
    bool buttonBefore = false;
    for (QAction *a : actions) {
        if (a->isSeparator()) {
            a->setVisible(false);
            if (buttonBefore)
                pending = a;
        } else if (a->isVisible()) {
            if (pending)
                pending->setVisible(true);
            pending = nullptr;
            buttonBefore = true;
        }
    }
}

}

void MainWindow::EnableByRights()
{
    const Session &session = m_ctx.session;
    m_toolBar->show();
    // The side bar's visibility follows the checked state of the M_LeftBar entry instead of being
    // switched on every time.
    m_dock->setVisible(action(QStringLiteral("M_LeftBar"))->isChecked());

    // Order matters here: LoggedIn first enables everything, the gated entries then narrow that by
    // right, and the administrator list last overrides both.
    for (QAction *a : std::as_const(m_actions))
        a->setEnabled(session.LoggedIn);
    action(QStringLiteral("N_Login"))->setEnabled(false);

    for (const QString &entry : MainMenuTable::gatedEntries())
        action(entry)->setEnabled(session.hasRight(MainMenuTable::rightFor(entry)));
    // Without its right, the stock-warning entry is hidden, not only disabled.
    action(QStringLiteral("N_StockForeWarn"))->setVisible(session.hasRight(RightId::StockWarning));

    const bool administrator = session.LoggedIn && session.isAdministrator();
    for (const QString &entry : administratorEntries())
        action(entry)->setEnabled(administrator);
    action(QStringLiteral("N_DataInit"))->setVisible(administrator);
    action(QStringLiteral("N_DataCheck"))->setVisible(administrator);

    for (const MainMenuTable::ToolButton &b : MainMenuTable::toolBar()) {
        // Tool-bar rows without a button name have no action to look up and are skipped.
        if (!b.name)
            continue;
        const QString entry = QString::fromLatin1(b.entry);
        QAction *button = m_toolActions.value(QString::fromLatin1(b.name));
        // Administrator entries decide first. Otherwise a nonzero right from the table decides,
        // and an entry whose right is 0 always shows its button.
        if (administratorEntries().contains(entry))
            button->setVisible(administrator);
        else if (const int right = MainMenuTable::rightFor(entry))
            button->setVisible(session.hasRight(right));
        else
            button->setVisible(true);
    }
    // This must run after every button's visibility is set, because it reads isVisible on each
    // one.
    collapseSeparators(m_toolBar->actions());
    m_sideBar->showItems([&session](const QString &entry) { return session.hasRight(MainMenuTable::rightFor(entry)); });
    // Tray entries are enabled only while someone is logged in; setLoggedOutEntries disables them
    // again.
    for (QAction *a : std::as_const(m_trayEntries))
        a->setEnabled(true);
}

void MainWindow::setLoggedOutEntries()
{
    m_toolBar->hide();
    m_dock->hide();
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        it.value()->setEnabled(loggedOutEntries().contains(it.key()));
    action(QStringLiteral("N_StockForeWarn"))->setVisible(false);
    // The two entries are hidden here only while UserID is 0; otherwise the visibility left by
    // EnableByRights is kept.
    if (!m_ctx.session.LoggedIn && m_ctx.session.UserID == 0) {
        // Before the first login nobody is the administrator: his entries stay out of sight.
        action(QStringLiteral("N_DataInit"))->setVisible(false);
        action(QStringLiteral("N_DataCheck"))->setVisible(false);
    }
    // Only the first three panes (time, user, department) are cleared; pane 3 keeps its messages.
    for (QLabel *pane : std::as_const(m_panes).mid(0, 3))
        pane->clear();
    for (QAction *a : std::as_const(m_trayEntries))
        a->setEnabled(false);
}

void MainWindow::DisableForLogout()
{
    // Closes the newest child first, walking the creation order backwards.
    const QList<QMdiSubWindow *> windows = m_area->subWindowList(QMdiArea::CreationOrder);
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        (*it)->close();
    setLoggedOutEntries();
}

void MainWindow::logout()
{
    // Declining leaves the session and the open windows untouched.
    if (!m_prompter.question(this, QStringLiteral("您确信要注销吗？")))
        return;
    m_ctx.session.LoggedIn = false;
    DisableForLogout();
}
