/*
 * Checks the main window: its menu, tool bar and side bar, logout and login, the MDI child
 * screens, the close and backup rules, and the wallpaper. Each MainWindowTest builds a MainWindow
 * after LoginService::loginUsers prepares the user table. loginAs logs in through LoginService and
 * then calls EnableByRights, so entries reflect the session's rights. Helpers find entries by
 * object name, open ProbeChild screens through openChild and count MDI sub-windows. Settings are
 * written to the ini System section before the window reads them. One plain test checks that
 * ProgramApplication shows an exception escaping an event handler and keeps handling events.
 */
#include "UiTestSupport.h"
#include "access/LoginService.h"
#include "access/Rights.h"
#include "app/MainWindow.h"
#include "app/ProgramApplication.h"
#include "app/ScreenWiring.h"
#include "app/SideBar.h"
#include "maintenance/AutoBackup.h"
#include "reports/ReportRegistry.h"
#include <stdexcept>
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {
// A child screen for the window-management tests.
class ProbeChild : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};
}

class MainWindowTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // A fatal failure in the base setup stops here, so no window is built over an incomplete
        // context.
        if (HasFatalFailure())
            return;
        LoginService(db()).loginUsers();   // the empty table gets Admin, user 1
        main = std::make_unique<MainWindow>(ctx);
        main->setPrompter(recordingPrompter());
    }
    void TearDown() override
    {
        // The window was built over ctx and db(), so it is destroyed before the base teardown
        // runs.
        main.reset();
        UiTest::TearDown();
    }
    void loginAs(const QString &loginName)
    {
        // An ASSERT in a void helper returns only from the helper, so a failed login is reported
        // while the test goes on. EnableByRights follows because the login itself changes only the
        // session.
        ASSERT_EQ(LoginService(db()).login(loginName, QString(), ctx.session), LoginService::Result::Ok);
        main->EnableByRights();
    }
    QAction *entry(const char *name) { return main->action(QString::fromLatin1(name)); }
    QAction *toolButton(const char *name) { return main->findChild<QAction *>(QString::fromLatin1(name)); }
    bool sideItemShown(const char *entryName) { return !main->sideBar()->item(QString::fromLatin1(entryName))->isHidden(); }
    // Opens a probe child through the window's own openChild, with a factory that creates the
    // widget.
    ProbeChild *openProbe() { return main->openChild<ProbeChild>([] { return new ProbeChild; }); }
    // Counts the MDI sub-windows, which is how the tests see screens open and close.
    qsizetype childCount() const { return main->mdiArea()->subWindowList().size(); }

    std::unique_ptr<MainWindow> main;
};

TEST_F(MainWindowTest, MenuCarriesEveryEntryWithCaptionShortcutAndHiddenState)
{
    // visible is the expected shown state right after construction, before any login.
    struct Case { const char *name; const char *caption; const char *shortcut; bool visible; };
    const Case cases[] = {
        {"N_Login", "登录(&L)", "F9", true},       {"N_Logout", "注销(&O)", "F10", true},
        {"N_Stock", "入库登记", "F5", true},        {"N_Shipment", "出库登记", "F6", true},
        {"M_DBConfig", "数据库连接配置(&C)", "", false}, {"N_TermStockChangeDetail", "出入库明细表", "", false},
        {"N40", "客户出入库明细", "", true},         {"N_ExecSQL", "执行SQL", "", false},
        {"M_Help2", "帮助", "F1", false},           {"M_TechSurport", "技术支持(&S)", "", false},
        {"N_RptMove", "调拨报表", "", true},         {"M_SotckMove", "仓库调拨", "", true},
        {"N37", "领用排行榜(按部门)", "", true},     {"M_About", "关于(&A)", "", true},
    };
    for (const Case &c : cases) {
        QAction *a = entry(c.name);
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(c.caption)) << c.name;
        // An empty shortcut string gives an empty QKeySequence, so entries listed with "" are
        // checked to have no shortcut.
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(c.shortcut))) << c.name;
        EXPECT_EQ(a->isVisible(), c.visible) << c.name;
    }
    // 账款管理 sits between 仓库管理 and 统计报表.
    QStringList menus;
    for (QAction *a : main->menuBar()->actions())
        menus << a->text();
    // Takes the three menu captions starting at 仓库管理 to check their order in the menu bar.
    EXPECT_EQ(menus.mid(menus.indexOf(QStringLiteral("仓库管理(&D)")), 3),
              (QStringList{"仓库管理(&D)", "账款管理(&A)", "统计报表(&R)"}));
    EXPECT_TRUE(entry("N_Skin")->isCheckable());
    EXPECT_TRUE(entry("N_Skin")->isChecked());
    EXPECT_TRUE(entry("M_LeftBar")->isChecked());   // ShowLeftBar defaults to "1"
    EXPECT_EQ(main->sideDock()->width(), 132);
}

TEST_F(MainWindowTest, RoleUserGetsExactlyTheEntriesOfHisRights)
{
    // The clerk gets exactly the StockIn and Suppliers rights, and every other gated entry is
    // checked against that.
    addUser(QStringLiteral("clerk"), 1, {RightId::StockIn, RightId::Suppliers});
    loginAs(QStringLiteral("clerk"));

    EXPECT_TRUE(entry("N_Stock")->isEnabled());
    EXPECT_TRUE(toolButton("TB_Stock")->isVisible());
    EXPECT_TRUE(sideItemShown("N_Stock"));
    EXPECT_TRUE(entry("N_Provider")->isEnabled());

    EXPECT_FALSE(entry("N_StockInit")->isEnabled());
    EXPECT_FALSE(sideItemShown("N_StockInit"));
    EXPECT_FALSE(entry("N_StockForeWarn")->isVisible());
    EXPECT_FALSE(sideItemShown("N_StockForeWarn"));
    EXPECT_FALSE(entry("N_Shipment")->isEnabled());
    EXPECT_FALSE(toolButton("TB_Sale")->isVisible());
    // A side-bar group with nothing to show goes; the tool bar never shows two separators in a row.
    EXPECT_TRUE(main->sideBar()->findChild<QWidget *>("GroupReport")->isHidden());
    EXPECT_FALSE(main->sideBar()->findChild<QWidget *>("GroupDepot")->isHidden());
    QStringList bar;
    // Only visible actions count. The expected list shows a single separator between the remaining
    // buttons even though the hidden ones sat between them.
    for (QAction *a : main->toolBar()->actions()) {
        if (a->isVisible())
            bar << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    }
    EXPECT_EQ(bar, (QStringList{"TB_Stock", "|", "TB_Provider", "|", "TB_Exit"}));
    EXPECT_FALSE(entry("N_RptSale")->isEnabled());
    EXPECT_FALSE(entry("M_DayReport")->isEnabled());
    EXPECT_FALSE(entry("N_AccountReceivable")->isEnabled());
    EXPECT_TRUE(main->sideBar()->findChild<QWidget *>("GroupAccount")->isHidden());
    EXPECT_FALSE(sideItemShown("M_DayReport"));
    // Not user 1: no administrator entries; the ungated ones work for every logged-in user.
    EXPECT_FALSE(entry("N_GoodsColor")->isEnabled());
    EXPECT_FALSE(entry("N_DataInit")->isVisible());
    EXPECT_FALSE(entry("N_DataCheck")->isVisible());
    EXPECT_FALSE(entry("N16")->isEnabled());
    // These entries need no right and are enabled for any logged-in user.
    for (const char *open : {"N4", "M_Option", "M_Calc", "M_NotePad", "N_Skin", "M_EditPass", "N_Logout", "M_LeftBar"})
        EXPECT_TRUE(entry(open)->isEnabled()) << open;
    // Login stays disabled while a session is open.
    EXPECT_FALSE(entry("N_Login")->isEnabled());
    EXPECT_FALSE(main->toolBar()->isHidden());
}

TEST_F(MainWindowTest, UnrestrictedUserSeesEveryGatedEntryWithoutRoles)
{
    addUser(QStringLiteral("boss"), 0);       // unrestricted, but not user 1
    loginAs(QStringLiteral("boss"));
    for (const char *name : {"N_StockInit", "N_Stock", "N_StockForeWarn", "N_RptStock", "N_RptMove", "M_SaleAnalyse",
                             "N_Role", "M_DBBackup", "M_DBRestore", "N_ProduceFormula", "N_ColligateReport"})
        EXPECT_TRUE(entry(name)->isEnabled() && entry(name)->isVisible()) << name;
    // Every side-bar entry is shown for this unrestricted user.
    for (const QString &item : main->sideBar()->entries())
        EXPECT_TRUE(sideItemShown(item.toLatin1().constData())) << qPrintable(item);
    // The entries kept for user 1 stay off for any other unrestricted user.
    EXPECT_FALSE(entry("N_DataInit")->isVisible());
    EXPECT_FALSE(entry("N_GoodsColor")->isEnabled());
}

TEST_F(MainWindowTest, AdministratorEntriesSurviveLogoutAndLoginAgain)
{
    // Two rounds check that logout and a second login restore the administrator entries, not just
    // the first login.
    for (int round = 0; round < 2; ++round) {
        loginAs(QStringLiteral("Admin"));
        ASSERT_EQ(ctx.session.UserID, 1);
        for (const char *name : {"N_DataInit", "N_DataCheck", "N_GoodsColor", "N16"})
            EXPECT_TRUE(entry(name)->isEnabled() && entry(name)->isVisible()) << name << " round " << round;
        EXPECT_TRUE(toolButton("ToolButton1")->isVisible());
        // The recorded answer says yes to the logout question so that logout goes ahead.
        answers = {true};
        main->logout();
        EXPECT_FALSE(entry("N_DataInit")->isEnabled());
    }
}

TEST_F(MainWindowTest, LogoutAsksClosesEveryChildAndLeavesOnlyTheLoggedOutEntries)
{
    loginAs(QStringLiteral("Admin"));
    main->openChild<QLabel>([] { return new QLabel(QStringLiteral("一")); });
    openProbe();
    ASSERT_EQ(childCount(), 2);

    // Answering no keeps the session and both child screens.
    answers = {false};
    main->logout();
    EXPECT_EQ(shown, QStringList{QStringLiteral("您确信要注销吗？")});
    EXPECT_TRUE(ctx.session.LoggedIn);
    EXPECT_EQ(childCount(), 2);
    // Toggling M_LeftBar hides the side dock and stores ShowLeftBar as 0. Toggling it again shows
    // the dock.
    entry("M_LeftBar")->trigger();
    EXPECT_TRUE(main->sideDock()->isHidden());
    EXPECT_EQ(ini().ReadIni(QStringLiteral("System"), QStringLiteral("ShowLeftBar")), QStringLiteral("0"));
    entry("M_LeftBar")->trigger();
    EXPECT_FALSE(main->sideDock()->isHidden());

    // Answering yes ends the session, closes every child, hides the tool bar and side dock, and
    // clears the three status panes.
    answers = {true};
    main->logout();
    EXPECT_FALSE(ctx.session.LoggedIn);
    EXPECT_EQ(childCount(), 0);
    EXPECT_TRUE(main->toolBar()->isHidden());
    EXPECT_TRUE(main->sideDock()->isHidden());
    for (int pane = 0; pane < 3; ++pane)
        EXPECT_TRUE(main->statusPane(pane)->text().isEmpty());
    // Only these entries stay enabled after logout; the list below stays disabled.
    for (const char *name : {"N_Login", "M_Exit", "M_About", "N5", "N19", "N20"})
        EXPECT_TRUE(entry(name)->isEnabled()) << name;
    for (const char *name : {"N_Logout", "M_EditPass", "N_Stock", "N_RptSale", "N4", "N_DataCheck", "M_Option", "M_Calc",
                             "M_NotePad", "N_Skin", "N16", "M_LeftBar", "M_LeftBarMove", "N_GoodsColor"})
        EXPECT_FALSE(entry(name)->isEnabled()) << name;
    EXPECT_FALSE(entry("N_StockForeWarn")->isVisible());
}

// Answers the login dialog the flow is about to show: accept (empty password) or cancel.
static void answerLoginDialog(bool accept)
{
    // The login dialog is modal, so the answer is queued to run inside its event loop. Accepting
    // clicks OK with the empty password, which Admin accepts.
    QTimer::singleShot(0, [accept] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (accept)
            dialog->findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click();
        else
            dialog->reject();
    });
}

TEST_F(MainWindowTest, LoginFlowCancelEndsStartUpButLaterOnlyLogsOut)
{
    // Before the window is first shown, cancelling makes runLoginFlow return false, which ends
    // start-up. Once it is shown, cancelling returns true and leaves the session logged out.
    answerLoginDialog(false);
    EXPECT_FALSE(main->runLoginFlow());        // before the first showing: the program ends
    main->show();
    answerLoginDialog(false);
    EXPECT_TRUE(main->runLoginFlow());
    EXPECT_FALSE(ctx.session.LoggedIn);
    EXPECT_TRUE(entry("N_Login")->isEnabled());

    answerLoginDialog(true);
    EXPECT_TRUE(main->runLoginFlow());
    EXPECT_TRUE(ctx.session.LoggedIn);
    EXPECT_FALSE(entry("N_Login")->isEnabled());
    // Pane 0 starts with the login date in yyyy-MM-dd form, followed by a space.
    EXPECT_TRUE(main->statusPane(0)->text().startsWith(QStringLiteral("登录时间:") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd ")) ));
    EXPECT_EQ(main->statusPane(1)->text(), QStringLiteral("登录用户:系统管理员"));
    EXPECT_EQ(main->statusPane(2)->text(), QStringLiteral("所在部门:"));
}

TEST_F(MainWindowTest, EntryOpensItsChildWindowOnceAndBringsItBack)
{
    int created = 0;
    // attachChild binds N_Stock to a factory that counts how many screens it creates.
    main->attachChild<ProbeChild>(QStringLiteral("N_Stock"), [&created] { ++created; return new ProbeChild; });
    loginAs(QStringLiteral("Admin"));
    entry("N_Stock")->trigger();
    main->openChild<QLabel>([] { return new QLabel; });
    // In creation order the first window is the probe, opened before the label.
    QMdiSubWindow *probe = main->mdiArea()->subWindowList(QMdiArea::CreationOrder).first();
    probe->showMinimized();
    // Reaching the same entry again restores the minimised screen instead of creating another,
    // which keeps created at 1.
    toolButton("TB_Stock")->trigger();           // the tool button runs the same entry
    EXPECT_EQ(created, 1);
    EXPECT_EQ(childCount(), 2);
    EXPECT_FALSE(probe->isMinimized());
    EXPECT_EQ(main->existingChild<ProbeChild>(), qobject_cast<ProbeChild *>(probe->widget()));
}

// 退出 of every child screen takes its frame with it: no empty frame stays in the window area
// or in the 窗口 list.
TEST_F(MainWindowTest, ExitOfEveryChildScreenClosesItsFrame)
{
    // AttachScreens wires the real screens to their entries.
    AttachScreens(*main, ctx);
    loginAs(QStringLiteral("Admin"));
    const char *entries[] = {
        "N_Stock", "N_Shipment", "N_StockCheck", "M_SotckMove",                          // registers
        "M_DayReport", "N_SaleDetail",                                                   // report screens
        "N_StockInit", "N_StockQuery", "N_StockForeWarn", "N_Goods", "N_Provider", "N_GoodsSection",
        "N_AccountReceivable", "N_AccountPayable",
    };
    for (const char *name : entries) {
        SCOPED_TRACE(name);
        entry(name)->trigger();
        ASSERT_EQ(childCount(), 1);
        QWidget *screen = main->mdiArea()->subWindowList().first()->widget();
        QAction *exit = screen->findChild<QAction *>(QStringLiteral("TB_Exit"));
        ASSERT_NE(exit, nullptr);
        exit->trigger();
        // Sub-windows are deleted through posted DeferredDelete events, so these are run before
        // the count is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(childCount(), 0);
    }
}

// Every registered report has its menu entry under the caption the command line knows it by; a
// second click raises the open screen instead of opening another.
TEST_F(MainWindowTest, EveryRegisteredReportOpensOnceFromItsMenuEntry)
{
    AttachScreens(*main, ctx);
    loginAs(QStringLiteral("Admin"));
    for (const ReportEntry &report : ReportRegistry::entries()) {
        SCOPED_TRACE(report.name.toStdString());
        QAction *action = main->action(report.menuEntry);
        ASSERT_NE(action, nullptr);
        // The & mnemonic is removed from the caption before it is compared with the registry name.
        EXPECT_EQ(action->text().remove(QLatin1Char('&')), report.name);
        // Each report starts from an empty area, and deferred deletes are run so that the count
        // starts at 0.
        main->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        action->trigger();
        ASSERT_EQ(childCount(), 1);
        QMdiSubWindow *opened = main->mdiArea()->activeSubWindow();
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->widget()->windowTitle(), report.define().caption);
        // With another window in front, the second trigger must bring the existing report back
        // rather than open a second one.
        main->openChild<QLabel>([] { return new QLabel; });    // another window in front
        action->trigger();
        EXPECT_EQ(childCount(), 2);
        EXPECT_EQ(main->mdiArea()->activeSubWindow(), opened);
    }
}

// An exception no screen caught on its way out of an event handler is shown, and the program goes
// on with the next event.
TEST(ProgramApplicationTest, ShowsAnExceptionFromAnEventHandlerAndGoesOn)
{
    auto *app = qobject_cast<ProgramApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    // The application's prompter is saved and put back after the events ran, so later tests see
    // the original.
    const Prompter before = app->prompter();
    QStringList shown;
    Prompter recorder;
    recorder.error = [&shown](QWidget *, const QString &text) { shown << text; };
    app->setPrompter(recorder);
    bool after = false;
    // Three calls are queued in order and the first two throw. The expected list shows a DbError
    // displayed as its first text and a std::runtime_error displayed as its what() after the
    // 程序内部错误： prefix, and the third call still runs.
    QTimer::singleShot(0, [] { throw DbError(QStringLiteral("数据库无法连接!"), QStringLiteral("server closed the connection")); });
    QTimer::singleShot(0, [] { throw std::runtime_error("bad_alloc"); });
    QTimer::singleShot(0, [&after] { after = true; });
    // Both calls run the queued calls before the checks.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    app->setPrompter(before);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("数据库无法连接!"), QStringLiteral("程序内部错误：bad_alloc")}));
    EXPECT_TRUE(after);
}

TEST_F(MainWindowTest, SideBarMovesToTheOtherEdgeAndBack)
{
    loginAs(QStringLiteral("Admin"));
    EXPECT_EQ(main->dockWidgetArea(main->sideDock()), Qt::LeftDockWidgetArea);
    // Each trigger moves the side dock to the other edge.
    entry("M_LeftBarMove")->trigger();
    EXPECT_EQ(main->dockWidgetArea(main->sideDock()), Qt::RightDockWidgetArea);
    entry("M_LeftBarMove")->trigger();
    EXPECT_EQ(main->dockWidgetArea(main->sideDock()), Qt::LeftDockWidgetArea);
}

// One row of the close rules. closeToMin and exitTip are written to the System section as given,
// useExitCommand picks exitProgram over close, answers are the replies to questions, closes is
// whether the window ends hidden, and asked is whether the exit question appeared.
struct CloseCase
{
    const char *closeToMin;
    const char *exitTip;
    bool useExitCommand;
    QList<bool> answers;
    bool closes;
    bool asked;
};

class MainWindowCloseTest : public MainWindowTest, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(MainWindowCloseTest, FollowsCloseToMinAndExitTip)
{
    const CloseCase &c = GetParam();
    // Automatic backup is turned on and aimed at a bk folder under the test home, so its file can
    // be looked for afterwards.
    const QString backups = home.path() + QStringLiteral("/bk/");
    ini().WriteIni(QStringLiteral("System"), QStringLiteral("CloseToMin"), QString::fromLatin1(c.closeToMin));
    ini().WriteIni(QStringLiteral("System"), QStringLiteral("ExitTip"), QString::fromLatin1(c.exitTip));
    ini().WriteIni(QStringLiteral("System"), QStringLiteral("AutoBack"), QStringLiteral("1"));
    ini().WriteIni(QStringLiteral("System"), QStringLiteral("AutoBackPath"), backups);
    main->show();
    answers = c.answers;
    if (c.useExitCommand)
        main->exitProgram();
    else
        main->close();

    EXPECT_EQ(main->isHidden(), c.closes);
    EXPECT_EQ(shown.contains(QStringLiteral("您确认退出本系统吗?")), c.asked);
    // The automatic backup runs exactly when an ordinary close goes ahead.
    const bool backedUp = QFile::exists(backups + QStringLiteral("Tessary") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".db"));
    EXPECT_EQ(backedUp, c.closes && QString::fromLatin1(c.closeToMin) != QLatin1String("1"));
}

// With ExitTip 0 an ordinary close ends without asking. With 1, a no answer keeps the window and a
// yes lets the exit command end it. With CloseToMin 1, close only hides the window.
INSTANTIATE_TEST_SUITE_P(Rules, MainWindowCloseTest, ::testing::Values(
    CloseCase{"0", "0", false, {}, true, false},
    CloseCase{"0", "1", false, {false}, false, true},
    CloseCase{"0", "1", true, {true}, true, true},
    CloseCase{"1", "1", false, {true}, false, false},     // hides (minimises without a tray), never asks
    CloseCase{"1", "1", true, {}, true, false}));          // exit ends at once: no question, no backup

TEST_F(MainWindowTest, UnusableBackupFolderIsReportedAndTheProgramStillEnds)
{
    // A plain file is created and the backup path is placed beneath it, so the backup folder
    // cannot be created.
    QFile blocker(home.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ini().WriteIni(QStringLiteral("System"), QStringLiteral("AutoBack"), QStringLiteral("1"));
    ini().WriteIni(QStringLiteral("System"), QStringLiteral("AutoBackPath"), blocker.fileName() + QStringLiteral("/sub/"));
    main->show();
    main->close();
    EXPECT_TRUE(main->isHidden());
    // The folder message is the only thing shown, and the window still closes.
    EXPECT_EQ(shown, QStringList{AutoBackup::folderMessage()});
}

TEST_F(MainWindowTest, WallpaperModeChangesOnlyForKnownDigits)
{
    const QString picture = home.path() + QStringLiteral("/wall.png");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));
    ini().WriteIni(QStringLiteral("System"), QStringLiteral("BackGroundFile"), picture);

    struct Step { const char *mode; WallpaperArea::Placement expected; };
    // An empty mode stretches, 0 centers, 1 tiles and 3 places top-left. The unknown x and 7 leave
    // the earlier Center in place.
    const Step steps[] = {{"", WallpaperArea::Placement::Stretch}, {"0", WallpaperArea::Placement::Center},
                          {"x", WallpaperArea::Placement::Center}, {"7", WallpaperArea::Placement::Center},
                          {"1", WallpaperArea::Placement::Tile},   {"3", WallpaperArea::Placement::TopLeft}};
    for (const Step &s : steps) {
        ini().WriteIni(QStringLiteral("System"), QStringLiteral("BackGroundMode"), QString::fromLatin1(s.mode));
        main->ApplyWallpaper();
        EXPECT_EQ(main->mdiArea()->placement(), s.expected) << s.mode;
        EXPECT_EQ(main->mdiArea()->wallpaper().size(), QSize(40, 30));
    }
    // A picture file that does not exist leaves the wallpaper null.
    ini().WriteIni(QStringLiteral("System"), QStringLiteral("BackGroundFile"), home.path() + QStringLiteral("/missing.png"));
    main->ApplyWallpaper();
    EXPECT_TRUE(main->mdiArea()->wallpaper().isNull());
}

#include "MainWindowTest.moc"
