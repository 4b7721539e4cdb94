#pragma once
#include "WallpaperArea.h"
#include "data/DatabaseStartup.h"
#include "widgets/ChildWindows.h"
#include "widgets/Prompter.h"
#include <QDate>
#include <QHash>
#include <QMainWindow>
#include <functional>

class AppContext;
class QDockWidget;
class QLabel;
class QSystemTrayIcon;
class QToolBar;
class QToolButton;
class SideBar;

// The program's frame (TFm_Main): menu, tool bar, side bar, status bar, child-window area with
// wallpaper, tray icon and skin. Every function is reached from here; entries follow the rights
// of the logged-in user.
//
// Screens are attached to menu entries by objectName; the tool bar and the side bar run the same
// entries, so one attachment serves all three:
//     main.attachChild<StockQueryWindow>("N_StockQuery", [&] { return new StockQueryWindow(ctx); });
//     main.attach("N_DataCheck", [&] { DataCheckDialog d(ctx, &main); d.exec(); });
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~MainWindow() override;

    AppContext &context() { return m_ctx; }
    // Message boxes and questions go through this (tests put recorders in its place).
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    const Prompter &prompter() const { return m_prompter; }

    // The action of a menu entry or submenu by its objectName (N_Stock, N_RptSale, ...); nullptr
    // when there is none.
    QAction *action(const QString &objectName) const { return m_actions.value(objectName); }
    // Runs the handler when the entry is chosen (menu, tool bar or side bar). A DbError from the
    // handler is shown as a message box.
    void attach(const QString &objectName, std::function<void()> handler);
    // The entry opens a child window of class T, at most one: an open one is brought to the front.
    template <class T>
    void attachChild(const QString &objectName, std::function<T *()> create)
    {
        attach(objectName, [this, create] { openChild<T>(create); });
    }
    // As above for a class that serves several entries: at most one child of class T per caption
    // (its window title).
    template <class T>
    void attachChild(const QString &objectName, const QString &caption, std::function<T *()> create)
    {
        attach(objectName, [this, caption, create] {
            if (!ShowExistingChild<T>(m_area, caption))
                addChild(create());
        });
    }
    // Brings the open child window of class T to the front, or creates one with create() and shows
    // it in the child-window area. Also for opening operations no menu entry invokes.
    template <class T, class Create>
    T *openChild(const Create &create)
    {
        if (T *open = existingChild<T>()) {
            ShowExistingChild<T>(m_area);
            return open;
        }
        T *child = create();
        addChild(child);
        return child;
    }
    // The most recent open child window of class T, or nullptr.
    template <class T>
    T *existingChild() const
    {
        const QList<QMdiSubWindow *> windows = m_area->subWindowList(QMdiArea::CreationOrder);
        for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
            if (T *child = qobject_cast<T *>((*it)->widget()))
                return child;
        }
        return nullptr;
    }
    WallpaperArea *mdiArea() const { return m_area; }

    // Opens the database (tips go to the splash window at start-up); "数据库无法连接!" on failure.
    bool connectDatabase(const DatabaseStartup::Progress &progress = {});
    // The login flow: connects when needed, shows the login dialog, then EnableByRights or
    // DisableForLogout. Answers false when the user cancelled before the window was first shown,
    // which ends the program.
    bool runLoginFlow();
    // After a successful login: tool bar and side bar, entries by the user's rights.
    void EnableByRights();
    // After a logout or a failed login: closes every child window and disables the entries.
    void DisableForLogout();
    // 注销: asks, then logs out.
    void logout();
    // Re-reads BackGroundFile and BackGroundMode and repaints the wallpaper.
    void ApplyWallpaper();
    // The close command of 退出系统, the tool bar and the tray.
    void exitProgram();
    // The copy of the database into AutoBackPath when the program closes.
    void runAutoBackup(const QDate &date);

    QToolBar *toolBar() const { return m_toolBar; }
    QDockWidget *sideDock() const { return m_dock; }
    SideBar *sideBar() const { return m_sideBar; }
    QLabel *statusPane(int index) const;   // 0 login time, 1 user, 2 department, 3 messages
    QSystemTrayIcon *trayIcon() const { return m_tray; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenu();
    void buildToolBar();
    void buildSideBar();
    void buildStatusBar();
    void buildTray();
    void connectShellEntries();
    void addChild(QWidget *child);
    void rebuildWindowList();
    void tileChildren(Qt::Orientation orientation);
    void toggleSideBar(bool visible);
    void moveSideBar();
    void hideToTray();
    void showFromTray();
    void setLoggedOutEntries();
    void startProgram(const QStringList &candidates, const QString &failure);
    QString helpFile() const;

    AppContext &m_ctx;
    Prompter m_prompter = Prompter::messageBoxes();
    QHash<QString, QAction *> m_actions;
    QHash<QString, QAction *> m_toolActions;
    WallpaperArea *m_area;
    QMenu *m_windowMenu = nullptr;
    QList<QAction *> m_windowListActions;
    QToolBar *m_toolBar = nullptr;
    QDockWidget *m_dock = nullptr;
    SideBar *m_sideBar = nullptr;
    QList<QLabel *> m_panes;
    QSystemTrayIcon *m_tray = nullptr;
    QList<QAction *> m_trayEntries;
    bool m_exitNow = false;
};
