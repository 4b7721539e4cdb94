#pragma once
#include <QString>

// The program's folders and files, fixed once at start-up.
struct AppPaths
{
    QString ProgramDir;      // with a trailing '/'
    QString DatabasePath;    // ProgramDir + "Tessary.db"
    QString TemplatePath;    // the empty template beside the executable
    QString ConfigPath;      // ProgramDir + "Tessary.ini"
    QString LayoutDir;       // ProgramDir + "Cfg/"
    QString AutoBackupDir;   // [System] AutoBackPath, default ProgramDir + "Backup/"

    // $TESSARY_HOME when set; else the executable's folder when writable and not a system folder;
    // else the per-user data folder.
    static QString resolveProgramDir(const QString &executableDir);
    // Installed by the package manager (under /usr): data never go beside the executable, the
    // template comes from the shared data folder and updates come through the package manager.
    static bool isPackagedInstall(const QString &executableDir);
    // Fills every path for a data folder; the template is looked for beside the executable, else in
    // ../share/tessary/ as installed.
    static AppPaths forProgramDir(const QString &programDir, const QString &executableDir);
    // Reads AutoBackPath, writing the default back when it is empty; creates LayoutDir.
    void prepare();

    enum class DatabaseFile { Present, CopiedFromTemplate, Missing };
    // Copies the template when the database file is missing; an existing file is never overwritten.
    DatabaseFile ensureDatabaseFile() const;
};
