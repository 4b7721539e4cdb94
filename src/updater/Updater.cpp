/*
 * Waits for the running program to end, then installs each file listed in the download folder's
 * manifest. A file whose SHA-256 does not match is skipped. A matching file is copied to a
 * temporary file beside its target and renamed over it, and the replacement is retried for retryMs
 * while it fails. Every failure is collected in m_problems, appended to update.log beside the
 * program, and makes the exit code 1. The program is then started again unless restart is off,
 * even when some files failed.
 */
#include "Updater.h"
#include "UpdateManifest.h"
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {
constexpr int RetryPauseMs = 100;

bool processAlive(qint64 pid)
{
    // Signal 0 only checks whether the process exists; EPERM means it exists but belongs to
    // another user, so it counts as alive.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// The download folder keeps no execute bits; a new program or script gets them where it may be read.
QFileDevice::Permissions newFilePermissions(const QString &source, QFileDevice::Permissions permissions)
{
    QFile file(source);
    // The first four bytes decide: an ELF header or a "#!" script line. A source that cannot be
    // read keeps its permissions unchanged.
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
    if (!head.startsWith("\x7f" "ELF") && !head.startsWith("#!"))
        return permissions;
    // Execute bits follow the read bits of each class; for example, rw-r----- becomes rwxr-x---.
    if (permissions & QFileDevice::ReadOwner)
        permissions |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
    if (permissions & QFileDevice::ReadGroup)
        permissions |= QFileDevice::ExeGroup;
    if (permissions & QFileDevice::ReadOther)
        permissions |= QFileDevice::ExeOther;
    return permissions;
}
}

int Updater::run()
{
    if (!waitForProgram()) {
        // Nothing is copied while the program may still hold its files.
        m_problems << QStringLiteral("程序(进程 %1)未退出，没有更新任何文件").arg(m_options.programPid);
        writeLog();
        return 1;
    }
    const QString downloadDir = QDir(m_options.downloadDir).absolutePath() + QLatin1Char('/');
    const QList<UpdateManifest::Entry> entries = UpdateManifest::read(downloadDir, &m_problems);
    for (const UpdateManifest::Entry &entry : entries)
        install(entry.fileName, entry.sha256);
    // Runs the program with the program folder as its working directory, and is tried even when
    // some files failed.
    if (m_options.restart && !QProcess::startDetached(m_options.programPath, {}, m_options.programDir))
        m_problems << QStringLiteral("无法启动程序 ") + m_options.programPath;
    writeLog();
    return m_problems.isEmpty() ? 0 : 1;
}

bool Updater::waitForProgram() const
{
    // A pid of 0 or below means there is nothing to wait for.
    if (m_options.programPid <= 0)
        return true;
    QElapsedTimer waited;
    waited.start();
    // Polls every 100 ms until the process is gone or waitMs has passed.
    while (processAlive(m_options.programPid)) {
        if (waited.elapsed() >= m_options.waitMs)
            return false;
        QThread::msleep(RetryPauseMs);
    }
    return true;
}

void Updater::install(const QString &name, const QByteArray &sha256)
{
    const QString source = QDir(m_options.downloadDir).filePath(name);
    // The checksum is checked only once; only the replacement below is retried.
    if (UpdateManifest::fileSha256(source) != sha256) {
        m_problems << QStringLiteral("%1: 下载的文件缺失或校验失败").arg(name);
        return;
    }
    const QString target = QDir(m_options.programDir).filePath(name);
    QElapsedTimer tried;
    tried.start();
    for (;;) {
        const QString failure = replace(source, target);
        if (failure.isEmpty())
            return;
        // Each file gets its own retryMs window; for example, 60000 ms with 100 ms pauses allows
        // about 600 attempts.
        if (tried.elapsed() >= m_options.retryMs) {
            m_problems << QStringLiteral("%1: 无法替换 (%2)").arg(name, failure);
            return;
        }
        QThread::msleep(RetryPauseMs);
    }
}

QString Updater::replace(const QString &source, const QString &target) const
{
    const QFileInfo existing(target);
    // A new file takes the download's permissions, with execute bits added for programs; the
    // permissions of an existing target replace them.
    QFileDevice::Permissions permissions = newFilePermissions(source, QFile::permissions(source));
    // isSymLink also catches a dangling link, which exists() reports as absent; isFile then
    // refuses it, as well as a directory or any other file that is not regular.
    if (existing.exists() || existing.isSymLink()) {
        if (!existing.isFile())
            return QStringLiteral("不是普通文件");
        permissions = existing.permissions();
        // A read-only file is kept as it is, as the owner asked; it may become writable meanwhile.
        if (!(permissions & QFileDevice::WriteOwner))
            return QStringLiteral("文件只读");
    }
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return input.errorString();
    // The new content is complete under a temporary name in the same folder before the rename,
    // so the program folder never holds half a file.
    QTemporaryFile temp(QFileInfo(target).absolutePath() + QStringLiteral("/.update-XXXXXX"));
    if (!temp.open())
        return temp.errorString();
    while (!input.atEnd()) {
        // Copies in 64 KiB blocks; an empty read with an error set aborts, and a short write
        // reports the temporary file's error.
        const QByteArray block = input.read(1 << 16);
        if (block.isEmpty() && input.error() != QFileDevice::NoError)
            return input.errorString();
        if (temp.write(block) != block.size())
            return temp.errorString();
    }
    // flush writes out the buffered data before the rename; permissions are set on the temporary
    // file so the target has them from the moment it appears.
    if (!temp.flush() || !temp.setPermissions(permissions))
        return temp.errorString();
    // On POSIX, rename replaces an existing target in one step. If it fails, the temporary file is
    // deleted when temp goes out of scope.
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    // After the rename the temporary name no longer exists, so auto-removal is turned off.
    temp.setAutoRemove(false);
    return {};
}

void Updater::writeLog() const
{
    if (m_problems.isEmpty())
        return;
    // The log goes in programPath's folder, which need not be programDir.
    const QString programDir = QFileInfo(m_options.programPath).absolutePath();
    QFile log(QDir(programDir).filePath(QStringLiteral("update.log")));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    // All problems of one run share the same timestamp, one line each.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    for (const QString &problem : m_problems)
        log.write((stamp + QLatin1Char(' ') + problem + QLatin1Char('\n')).toUtf8());
}
