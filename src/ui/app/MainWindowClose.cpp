#include "MainWindow.h"
#include "app/AppContext.h"
#include "data/Version.h"
#include "maintenance/AutoBackup.h"
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {
const QString System = QStringLiteral("System");
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_ctx.session.MainShown)
        return;
    // First showing, after the login dialog.
    m_ctx.session.MainShown = true;
    setWindowTitle(Product::title());
    if (m_tray) {
        const Ini ini = m_ctx.ini();
        m_tray->setVisible(ini.ReadBool(System, QStringLiteral("TrayOn")) || ini.ReadBool(System, QStringLiteral("CloseToMin")));
    }
    ApplyWallpaper();
}

void MainWindow::ApplyWallpaper()
{
    const Ini ini = m_ctx.ini();
    const QString file = ini.ReadIni(System, QStringLiteral("BackGroundFile"));
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        m_area->clearWallpaper();
        return;
    }
    m_area->setPlacement(WallpaperArea::placementFor(ini.ReadIni(System, QStringLiteral("BackGroundMode")), m_area->placement()));
    m_area->clearWallpaper();
    // The reader recognises JPEG, BMP, PNG and the other formats by content; an unreadable file
    // leaves the area without a wallpaper, without a message.
    QImageReader reader(file);
    m_area->setWallpaper(reader.read());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    const Ini ini = m_ctx.ini();
    if (!m_exitNow) {
        if (ini.ReadBool(System, QStringLiteral("CloseToMin"))) {
            hideToTray();
            event->ignore();
            return;
        }
        if (ini.ReadBool(System, QStringLiteral("ExitTip")) && !m_prompter.question(this, QStringLiteral("您确认退出本系统吗?"))) {
            event->ignore();
            return;
        }
    }
    m_area->closeAllSubWindows();
    if (!m_area->subWindowList().isEmpty()) {
        // A child window refused to close (unsaved work): the program stays.
        m_exitNow = false;
        event->ignore();
        return;
    }
    if (!m_exitNow && ini.ReadBool(System, QStringLiteral("AutoBack")))
        runAutoBackup(QDate::currentDate());
    event->accept();
    if (m_tray)
        m_tray->hide();
    QCoreApplication::quit();
}

void MainWindow::exitProgram()
{
    // With CloseToMin the exit command ends the program at once: no question, no backup.
    m_exitNow = m_ctx.ini().ReadBool(System, QStringLiteral("CloseToMin"));
    close();
}

void MainWindow::runAutoBackup(const QDate &date)
{
    const DbConfig config = m_ctx.db ? m_ctx.db->config() : DbConfig::fromIni(m_ctx.paths.ProgramDir);
    const QString folder = m_ctx.ini().ReadIni(System, QStringLiteral("AutoBackPath"), m_ctx.paths.AutoBackupDir);
    try {
        const AutoBackup::Result result = AutoBackup::run(config, folder, date);
        if (result.status == AutoBackup::Status::FolderUnusable)
            m_prompter.information(this, AutoBackup::folderMessage());
    } catch (const DbError &e) {
        m_prompter.information(this, e.message());
    }
}

void MainWindow::hideToTray()
{
    if (m_tray && m_tray->isVisible())
        hide();
    else
        showMinimized();   // without a tray the window must stay reachable from the task bar
}

void MainWindow::showFromTray()
{
    if (m_tray)
        m_tray->setToolTip(Product::title());
    showMaximized();
    raise();
    activateWindow();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // While the tray icon is shown, a minimised program lives only in the tray.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_tray && m_tray->isVisible())
        QTimer::singleShot(0, this, &QWidget::hide);
}
