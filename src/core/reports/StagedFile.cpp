#include "StagedFile.h"
#include "data/DbError.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {
QString writeFailure(const QString &absolutePath, const QString &reason)
{
    return QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(absolutePath), reason);
}
}

StagedFile::StagedFile(const QString &target) : m_target(QFileInfo(target).absoluteFilePath())
{
    requireRegularOrNew(m_target);
    const QFileInfo info(m_target);
    QTemporaryFile reserve(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX.tmp"));
    reserve.setAutoRemove(false);
    if (!reserve.open())
        throw DbError(writeError(reserve.errorString()));
    m_temp = reserve.fileName();
    reserve.close();
}

StagedFile::~StagedFile()
{
    if (!m_committed && !m_temp.isEmpty())
        QFile::remove(m_temp);
}

void StagedFile::requireRegularOrNew(const QString &path)
{
    const auto refuse = [&path](const QString &reason) { return DbError(writeFailure(QFileInfo(path).absoluteFilePath(), reason)); };
    struct stat st;
    // lstat: a link is judged as itself, not by what it points to.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return;    // a new name
    if (S_ISDIR(st.st_mode))
        throw refuse(QStringLiteral("同名的文件夹已存在"));
    if (!S_ISREG(st.st_mode))
        throw refuse(QStringLiteral("该名称不是普通文件"));
}

void StagedFile::commit()
{
    // The name may have changed while the file was written.
    requireRegularOrNew(m_target);
    // The reserved file is private to its owner; the result gets the permissions of any new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(m_temp).constData(), 0666 & ~mask);
    // rename() replaces an existing target in one step.
    if (std::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_target).constData()) != 0)
        throw DbError(writeError(QString::fromLocal8Bit(std::strerror(errno))));
    m_committed = true;
}

QString StagedFile::writeError(const QString &reason) const
{
    return writeFailure(m_target, reason);
}
