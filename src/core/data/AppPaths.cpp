/*
 * Works out where the program keeps its data and derives every file and folder path from that
 * place. resolveProgramDir chooses the data folder, and forProgramDir builds each path under it,
 * normalising folders with withSlash. prepare then settles the backup folder from Tessary.ini and
 * creates the layout folder. ensureDatabaseFile supplies a first database by copying the empty
 * template.
 */
#include "AppPaths.h"
#include "Ini.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

// Cleans the path and adds exactly one trailing '/', so "a/b/../c" becomes "a/c/" and every later
// path can be built by plain concatenation.
static QString withSlash(const QString &dir)
{
    QString d = QDir::cleanPath(dir);
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d;
}

QString AppPaths::resolveProgramDir(const QString &executableDir)
{
    const QString home = qEnvironmentVariable("TESSARY_HOME");
    // An explicit TESSARY_HOME wins over every other choice and is created when it does not exist
    // yet.
    if (!home.isEmpty()) {
        QDir().mkpath(home);
        return withSlash(QFileInfo(home).absoluteFilePath());
    }
    QFileInfo exe(executableDir);
    // Root may write /usr/bin, but a database there would be lost on the next upgrade.
    if (exe.isDir() && exe.isWritable() && !isPackagedInstall(executableDir))
        return withSlash(exe.absoluteFilePath());
    // The last resort is the per-user data folder, which is created here so the database copy can
    // land in it.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return withSlash(data);
}

bool AppPaths::isPackagedInstall(const QString &executableDir)
{
    const QString dir = withSlash(QFileInfo(executableDir).absoluteFilePath());
    // "/usr/bin" becomes "/usr/bin/" and counts as packaged, while "/usr2/bin/" does not match the
    // prefix.
    return dir.startsWith(QLatin1String("/usr/"));
}

AppPaths AppPaths::forProgramDir(const QString &programDir, const QString &executableDir)
{
    AppPaths p;
    p.ProgramDir = withSlash(programDir);
    p.DatabasePath = p.ProgramDir + QStringLiteral("Tessary.db");
    p.TemplatePath = withSlash(executableDir) + QStringLiteral("TessaryNull.db");
    const QString installed = withSlash(executableDir) + QStringLiteral("../share/tessary/TessaryNull.db");
    // The shared data copy is used only when no template sits beside the executable, so a build
    // run from its own folder keeps its local template.
    if (!QFileInfo::exists(p.TemplatePath) && QFileInfo::exists(installed))
        p.TemplatePath = QFileInfo(installed).absoluteFilePath();
    p.ConfigPath = p.ProgramDir + QStringLiteral("Tessary.ini");
    p.LayoutDir = p.ProgramDir + QStringLiteral("Cfg/");
    p.AutoBackupDir = p.ProgramDir + QStringLiteral("Backup/");
    return p;
}

void AppPaths::prepare()
{
    Ini ini(ConfigPath);
    QString backup = ini.ReadIni(QStringLiteral("System"), QStringLiteral("AutoBackPath"));
    // A missing or blank setting is written back with the default and read again, so later readers
    // of the ini see the same folder.
    if (backup.trimmed().isEmpty()) {
        ini.WriteIni(QStringLiteral("System"), QStringLiteral("AutoBackPath"), ProgramDir + QStringLiteral("Backup/"));
        backup = ini.ReadIni(QStringLiteral("System"), QStringLiteral("AutoBackPath"), ProgramDir + QStringLiteral("Backup/"));
    }
    AutoBackupDir = backup;
    QDir().mkpath(LayoutDir);
}

AppPaths::DatabaseFile AppPaths::ensureDatabaseFile() const
{
    if (QFileInfo::exists(DatabasePath))
        return DatabaseFile::Present;
    if (!QFileInfo::exists(TemplatePath))
        return DatabaseFile::Missing;
    // Copy under a temporary name and rename, so a crash never leaves a half-copied database.
    const QString partial = DatabasePath + QStringLiteral(".part");
    // A leftover partial file from an earlier failed copy is removed first, because QFile::copy
    // does not overwrite an existing target.
    QFile::remove(partial);
    if (!QFile::copy(TemplatePath, partial))
        return DatabaseFile::Missing;
    // The copy is given owner write access explicitly, so it is writable even when the template
    // came from a read-only shared folder.
    QFile(partial).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (!QFile::rename(partial, DatabasePath)) {
        QFile::remove(partial);
        // When the rename fails but a database file is now present, the result is Present rather
        // than Missing.
        return QFileInfo::exists(DatabasePath) ? DatabaseFile::Present : DatabaseFile::Missing;
    }
    return DatabaseFile::CopiedFromTemplate;
}
