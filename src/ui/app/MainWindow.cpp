/*
 * Builds the main window from MainMenuTable. It has a menu bar whose actions are stored by object
 * name, a tool bar and a side bar that trigger those same actions, a four-pane status bar, a tray
 * icon and an MDI area for child screens. Behaviour is hooked on through attach, which finds an
 * action by name and wraps the handler so a DbError is shown as a message and does not propagate
 * out of the slot. The constructor's order matters: the tool bar, side bar and tray look actions
 * up by name, so buildMenu must run before them.
 */
#include "MainWindow.h"
#include "AboutDialog.h"
#include "ExternalPrograms.h"
#include "GlyphIcon.h"
#include "MainMenuTable.h"
#include "SideBar.h"
#include "Skin.h"
#include "app/AppContext.h"
#include "data/Version.h"
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

MainWindow::MainWindow(AppContext &ctx, QWidget *parent)
    : QMainWindow(parent)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFm_Main"));
    setWindowTitle(Product::title());
    m_area = new WallpaperArea(this);
    m_area->setObjectName(QStringLiteral("MdiArea"));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_area);

    // buildMenu first: buildToolBar and buildTray resolve menu actions by name, and
    // connectShellEntries needs every action to exist.
    buildMenu();
    buildToolBar();
    buildSideBar();
    buildStatusBar();
    connectShellEntries();
    // Applies the skin at start to match N_Skin, whose table entry starts out checked.
    Skin::apply(true);
    buildTray();
    m_ctx.session.MainShown = false;
    setLoggedOutEntries();
    setWindowIcon(GlyphIcon(QStringLiteral("澄"), QColor(61, 149, 255)));
    // Maximised; the screen's size is also set for desktops without a window manager that maximises.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    // Adds the maximised flag to the current state rather than replacing it.
    setWindowState(windowState() | Qt::WindowMaximized);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenu()
{
    using MainMenuTable::Kind;
    // Both start null, so the table must begin with a Menu before any Item, Submenu or Separator.
    QMenu *top = nullptr;
    QMenu *current = nullptr;
    for (const MainMenuTable::Entry &e : MainMenuTable::menu()) {
        const QString name = e.name ? QString::fromLatin1(e.name) : QString();
        const QString caption = e.caption ? QString::fromUtf8(e.caption) : QString();
        switch (e.kind) {
        case Kind::Menu:
            top = current = menuBar()->addMenu(caption);
            top->setObjectName(name);
            break;
        case Kind::Submenu:
            current = top->addMenu(caption);
            current->setObjectName(name);
            // The menu and its menuAction share the name, and the action is stored, so action()
            // finds submenus as well as items.
            current->menuAction()->setObjectName(name);
            m_actions.insert(name, current->menuAction());
            break;
        case Kind::EndSubmenu:
            // Returns to the top-level menu, so later items go there and not into the finished
            // submenu.
            current = top;
            break;
        case Kind::Separator:
            current->addSeparator();
            break;
        case Kind::Item: {
            QAction *a = current->addAction(caption);
            a->setObjectName(name);
            if (e.shortcut)
                a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
            a->setCheckable(e.flags & MainMenuTable::Checkable);
            a->setChecked(e.flags & MainMenuTable::Checked);
            a->setVisible(!(e.flags & MainMenuTable::Hidden));
            // insert replaces, so of two entries with the same name only the last one is reachable
            // through action().
            m_actions.insert(name, a);
            break;
        }
        }
    }
    // Found by the object name set in the loop; the table must contain Menu_Window. The separator
    // divides the fixed entries from the window list appended below it.
    m_windowMenu = findChild<QMenu *>(QStringLiteral("Menu_Window"));
    m_windowMenu->addSeparator();
    connect(m_windowMenu, &QMenu::aboutToShow, this, &MainWindow::rebuildWindowList);
    // The check mark of 工作栏 follows the stored setting from the start.
    action(QStringLiteral("M_LeftBar"))->setChecked(m_ctx.ini().ReadIni(QStringLiteral("System"), QStringLiteral("ShowLeftBar"), QStringLiteral("1")) == QLatin1String("1"));
}

void MainWindow::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("工具栏"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar_Main"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(32, 32));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setStyleSheet(QStringLiteral("QToolButton { color: rgb(0,0,255); padding: 2px 6px; }"));
    for (const MainMenuTable::ToolButton &b : MainMenuTable::toolBar()) {
        if (!b.name) {
            m_toolBar->addSeparator();
            continue;
        }
        const QString name = QString::fromLatin1(b.name);
        // The button is its own action and forwards to the menu action through trigger, so a
        // handler attached to the menu entry runs from both.
        QAction *menuEntry = action(QString::fromLatin1(b.entry));
        QAction *a = m_toolBar->addAction(GlyphIcon(QString::fromUtf8(b.glyph), QColor::fromRgb(b.colour)),
                                          QString::fromUtf8(b.caption));
        a->setObjectName(name);
        a->setToolTip(QString::fromUtf8(b.hint));
        connect(a, &QAction::triggered, menuEntry, &QAction::trigger);
        // Gives the QToolButton widget the same object name as its action.
        m_toolBar->widgetForAction(a)->setObjectName(name);
        m_toolActions.insert(name, a);
    }
}

void MainWindow::buildSideBar()
{
    // The side bar resolves entries through action(), so its items fire the menu actions.
    m_sideBar = new SideBar([this](const QString &entry) { return action(entry); }, this);
    m_dock = new QDockWidget(QStringLiteral("工作栏"), this);
    m_dock->setObjectName(QStringLiteral("LeftBar"));
    // No dock features and an empty title bar widget: the user cannot close, float or drag the
    // bar. Only the menu entries show, hide or move it.
    m_dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_dock->setTitleBarWidget(new QWidget(m_dock));
    m_dock->setWidget(m_sideBar);
    m_dock->setFixedWidth(132);
    addDockWidget(Qt::LeftDockWidgetArea, m_dock);
}

void MainWindow::buildStatusBar()
{
    // The names fix the pane order: statusPane(0) is the login time and statusPane(3) is the
    // message pane.
    static const char *const names[] = {"Pane_LoginTime", "Pane_User", "Pane_Dept", "Pane_Message"};
    for (int i = 0; i < 4; ++i) {
        auto *pane = new QLabel(this);
        pane->setObjectName(QString::fromLatin1(names[i]));
        pane->setAutoFillBackground(true);
        QPalette p = pane->palette();
        p.setColor(QPalette::Window, QColor(227, 238, 253));
        pane->setPalette(p);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setContentsMargins(4, 0, 4, 0);
        // The first pane is at least 220 pixels wide and the next two at least 160; the last one
        // takes stretch 1 and fills the rest of the bar.
        if (i < 3) {
            pane->setMinimumWidth(i == 0 ? 220 : 160);
            statusBar()->addWidget(pane);
        } else {
            statusBar()->addWidget(pane, 1);
        }
        m_panes << pane;
    }
    // Until the lost server connection is back, the message pane says why saving fails.
    connect(&m_ctx.remote, &RemoteChanges::connectionLost, m_panes[3], &QLabel::setText);
    connect(&m_ctx.remote, &RemoteChanges::connectionRestored, m_panes[3], &QLabel::clear);
}

QLabel *MainWindow::statusPane(int index) const
{
    // QList::value returns nullptr for an index outside 0 to 3.
    return m_panes.value(index);
}

void MainWindow::buildTray()
{
    // Without a system tray, no tray icon or tray menu is created.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(GlyphIcon(QStringLiteral("澄"), QColor(61, 149, 255)), this);
    m_tray->setObjectName(QStringLiteral("TrayIcon"));
    m_tray->setToolTip(Product::title());
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("TrayMenu"));
    QAction *help = menu->addAction(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("Tray_Help"));
    connect(help, &QAction::triggered, this, [this] {
        const QString file = helpFile();
        if (!file.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    });
    QAction *support = menu->addAction(QStringLiteral("技术支持网站"));
    support->setObjectName(QStringLiteral("Tray_Support"));
    connect(support, &QAction::triggered, this, [] { QDesktopServices::openUrl(QUrl(Product::webPage())); });
    menu->addSeparator();
    QAction *about = menu->addAction(QStringLiteral("关于(&A)"));
    about->setObjectName(QStringLiteral("Tray_About"));
    // Forwards to the M_About menu action, so both open the same dialog.
    connect(about, &QAction::triggered, action(QStringLiteral("M_About")), &QAction::trigger);
    QAction *quit = menu->addAction(QStringLiteral("退出(&X)"));
    quit->setObjectName(QStringLiteral("Tray_Exit"));
    connect(quit, &QAction::triggered, this, &MainWindow::exitProgram);
    // The help entry works only when a help file lies beside the program.
    connect(menu, &QMenu::aboutToShow, this, [this, help] { help->setEnabled(m_ctx.session.LoggedIn && !helpFile().isEmpty()); });
    m_trayEntries = {help, support};
    m_tray->setContextMenu(menu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A single click (Trigger) or a double click brings the window back.
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
            showFromTray();
    });
    m_tray->show();
}

QString MainWindow::helpFile() const
{
    // Tessary.chm is preferred; Tessary_P.chm is used only when the first one is absent.
    for (const QString &name : {QStringLiteral("Tessary.chm"), QStringLiteral("Tessary_P.chm")}) {
        const QString path = m_ctx.paths.ProgramDir + name;
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

void MainWindow::attach(const QString &objectName, std::function<void()> handler)
{
    QAction *a = action(objectName);
    if (!a) {
        // An unknown name logs a warning and leaves the handler unconnected.
        qWarning("MainWindow::attach: no menu entry named %s", qPrintable(objectName));
        return;
    }
    // The handler is copied into the slot. Only DbError is caught; any other exception passes
    // through.
    connect(a, &QAction::triggered, this, [this, handler] {
        try {
            handler();
        } catch (const DbError &e) {
            m_prompter.information(this, e.message());
        }
    });
}

void MainWindow::addChild(QWidget *child)
{
    // Both the child and its frame are deleted when closed, so closing a screen frees both.
    child->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = m_area->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // Working screens are lists: give them the whole child area (cascade and tile still apply).
    const QSize area = m_area->viewport()->size();
    // Only when the viewport is larger than 200 by 150 pixels; a smaller area keeps the default
    // size.
    if (area.width() > 200 && area.height() > 150)
        sub->setGeometry(QRect(QPoint(0, 0), area));
    sub->show();
    m_area->setActiveSubWindow(sub);
}

void MainWindow::connectShellEntries()
{
    attach(QStringLiteral("N_Login"), [this] { runLoginFlow(); });
    attach(QStringLiteral("N_Logout"), [this] { logout(); });
    attach(QStringLiteral("M_Exit"), [this] { exitProgram(); });
    connect(action(QStringLiteral("M_LeftBar")), &QAction::toggled, this, &MainWindow::toggleSideBar);
    attach(QStringLiteral("M_LeftBarMove"), [this] { moveSideBar(); });
    // Toggling 使用皮肤 applies or removes the skin at once.
    connect(action(QStringLiteral("N_Skin")), &QAction::toggled, this, [](bool on) { Skin::apply(on); });
    attach(QStringLiteral("M_Calc"), [this] {
        startProgram(ExternalPrograms::calculatorCandidates(), QStringLiteral("运行计算器失败！"));
    });
    attach(QStringLiteral("M_NotePad"), [this] {
        startProgram(ExternalPrograms::textEditorCandidates(), QStringLiteral("运行记事本失败！"));
    });
    attach(QStringLiteral("M_About"), [this] {
        AboutDialog dialog(this);
        dialog.exec();
    });
    attach(QStringLiteral("N5"), [this] { m_area->cascadeSubWindows(); });
    attach(QStringLiteral("N19"), [this] { tileChildren(Qt::Horizontal); });
    attach(QStringLiteral("N20"), [this] { tileChildren(Qt::Vertical); });
}

void MainWindow::startProgram(const QStringList &candidates, const QString &failure)
{
    // Shows the failure text when no candidate is installed or the start fails.
    if (!ExternalPrograms::startFirst(candidates))
        m_prompter.error(this, failure);
}

void MainWindow::rebuildWindowList()
{
    // Deleting the old actions removes them from the menu, so the list is rebuilt from scratch
    // each time the menu opens. The fixed entries above the separator stay.
    qDeleteAll(m_windowListActions);
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> windows = m_area->subWindowList(QMdiArea::CreationOrder);
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *sub = windows.at(i);
        // Numbered from 1 in creation order; the & makes the digit a mnemonic, as in "&1 库存汇总".
        QAction *a = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == m_area->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sub] {
            if (sub->isMinimized())
                sub->showNormal();
            m_area->setActiveSubWindow(sub);
        });
        m_windowListActions << a;
    }
}

// 水平: the children one above the other, each the full width; 垂直: side by side.
void MainWindow::tileChildren(Qt::Orientation orientation)
{
    // Minimised and hidden children are left out and keep their place.
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : m_area->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized() && !sub->isHidden())
            windows << sub;
    }
    if (windows.isEmpty())
        return;
    const QRect area = m_area->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = windows.at(i);
        // showNormal first, so a maximised child takes the geometry set next.
        sub->showNormal();
        if (orientation == Qt::Horizontal) {
            // For example, with a height of 700 and 3 windows, h is 233 and the tops are 0, 233
            // and 466; the last window gets 700 - 466 = 234 and so absorbs the remainder.
            const int h = area.height() / n;
            sub->setGeometry(0, i * h, area.width(), i == n - 1 ? area.height() - i * h : h);
        } else {
            const int w = area.width() / n;
            sub->setGeometry(i * w, 0, i == n - 1 ? area.width() - i * w : w, area.height());
        }
    }
}

void MainWindow::toggleSideBar(bool visible)
{
    m_dock->setVisible(visible);
    // The choice is written every time, so the next start's check mark and bar follow it.
    m_ctx.ini().WriteIni(QStringLiteral("System"), QStringLiteral("ShowLeftBar"), visible ? QStringLiteral("1") : QStringLiteral("0"));
}

void MainWindow::moveSideBar()
{
    // Always flips to the other side: left goes to right, and any other area goes to left.
    const Qt::DockWidgetArea to = dockWidgetArea(m_dock) == Qt::LeftDockWidgetArea ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea;
    // Visibility is read before the move and applied again after it, so a hidden bar stays hidden
    // on its new side.
    const bool visible = !m_dock->isHidden();
    addDockWidget(to, m_dock);
    m_dock->setVisible(visible);
}
