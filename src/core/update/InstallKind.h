#pragma once
#include <QString>

// How the program was installed. A copy under /usr/ belongs to the package manager, which alone
// replaces its files; the online update serves a copy unpacked into a folder of its own.
namespace InstallKind {

// dir: the folder of the executables (QCoreApplication::applicationDirPath()).
bool isPackaged(const QString &dir);

// "本程序由软件包管理器安装，请使用软件包管理器（apt）升级。"
QString packagedMessage();

} // namespace InstallKind
