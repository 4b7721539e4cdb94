#include "InstallKind.h"
#include <QDir>

namespace InstallKind {

bool isPackaged(const QString &dir)
{
    return (QDir::cleanPath(dir) + QLatin1Char('/')).startsWith(QStringLiteral("/usr/"));
}

QString packagedMessage()
{
    return QStringLiteral("本程序由软件包管理器安装，请使用软件包管理器（apt）升级。");
}

} // namespace InstallKind
