#include "Version.h"
#include <QStringList>

#ifndef TESSARY_VERSION
#define TESSARY_VERSION "0.0.0.0"
#endif

QString Product::title()
{
    return QStringLiteral("澄岚仓库管理软件普及版");
}

QString Product::webPage()
{
    return QStringLiteral("https://www.corvane.com/tessary/");
}

QString Product::mailAddress()
{
    return QStringLiteral("support@corvane.com");
}

QString GetProgramVersion()
{
    return QStringLiteral(TESSARY_VERSION);
}

QString VersionLabelOf(const QString &fileVersion)
{
    QString text = fileVersion.trimmed();
    qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return text;
    text.truncate(dot);
    dot = text.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        text.remove(dot, 1);
    return text;
}

QString GetVersionLabel()
{
    return VersionLabelOf(GetProgramVersion());
}

QString AboutVersionOf(const QString &fileVersion)
{
    const QStringList parts = fileVersion.trimmed().split(QLatin1Char('.'));
    // With fewer than two parts the first part is returned as it is: "7" gives "7", and empty text
    // gives "".
    if (parts.size() < 2)
        return parts.value(0);
    // parts.value(2) is empty when there are only two parts, so "1.2" stays "1.2".
    return parts.at(0) + QLatin1Char('.') + parts.at(1) + parts.value(2);
}
