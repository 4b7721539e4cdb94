/*
 * Reads and writes per-user string values through a QSettings opened fresh for each call under
 * fixed organisation and application names.
 */
#include "UserSettings.h"
#include <QSettings>

static QSettings userSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("CORVANE"), QStringLiteral("TESSARYQM"));
}

QString ReadUserSetting(const QString &name)
{
    return userSettings().value(name).toString();
}

void WriteUserSetting(const QString &name, const QString &value)
{
    QSettings settings = userSettings();
    settings.setValue(name, value);
    // sync writes the value out now rather than when the settings object is destroyed.
    settings.sync();
}
