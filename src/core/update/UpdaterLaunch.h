#pragma once
#include <QString>

// Where the running program and its updater live.
struct UpdatePlaces
{
    QString programDir;    // the executables' folder: the files are installed here
    QString programPath;   // started again after the update
    QString updaterPath;   // tessary-update beside the program

    static UpdatePlaces ofThisProgram();
};

namespace UpdaterLaunch {

// Starts tessary-update detached: it waits for this process to end, copies the files of the
// download folder's manifest into programDir and starts the program again. False when the
// updater is missing or cannot be started.
bool start(const UpdatePlaces &places, const QString &downloadFolder);

// "请确认安装目录中存在tessary-update程序，然后手动运行！"
QString missingMessage();

} // namespace UpdaterLaunch
