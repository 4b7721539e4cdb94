/*
 * Thin wrappers: the packaged check is delegated to AppPaths, and the message is fixed text.
 */
#include "InstallKind.h"
#include "data/AppPaths.h"

namespace InstallKind {

bool isPackaged(const QString &dir)
{
    return AppPaths::isPackagedInstall(dir);
}

QString packagedMessage()
{
    return QStringLiteral("本程序由软件包管理器安装，请使用软件包管理器（apt）升级。");
}

} // namespace InstallKind
