/*
 * Locates the running program and its updater, and starts the updater as a separate process that
 * outlives this one. ofThisProgram takes the folder and path of the running executable and expects
 * tessary-update beside it. start passes the updater this process id, the download folder, the
 * install folder and the program path, in that order.
 */
#include "UpdaterLaunch.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

UpdatePlaces UpdatePlaces::ofThisProgram()
{
    const QString dir = QCoreApplication::applicationDirPath();
    return {dir, QCoreApplication::applicationFilePath(), QDir(dir).filePath(QStringLiteral("tessary-update"))};
}

namespace UpdaterLaunch {

bool start(const UpdatePlaces &places, const QString &downloadFolder)
{
    const QFileInfo updater(places.updaterPath);
    // A missing or non-executable updater returns false before any start is attempted. The caller
    // can then show missingMessage.
    if (!updater.isFile() || !updater.isExecutable())
        return false;
    const QStringList arguments = {QStringLiteral("--pid"), QString::number(QCoreApplication::applicationPid()),
                                   downloadFolder, places.programDir, places.programPath};
    // The updater runs with the program folder as its working directory. A failed start is also
    // reported as false.
    return QProcess::startDetached(places.updaterPath, arguments, places.programDir);
}

QString missingMessage()
{
    return QStringLiteral("请确认安装目录中存在tessary-update程序，然后手动运行！");
}

} // namespace UpdaterLaunch
