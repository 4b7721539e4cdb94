/*
 * Reads and writes single values of an ini file through a QSettings opened for each call,
 * addressing a value as "section/key".
 */
#include "Ini.h"
#include <QSettings>

QString Ini::ReadIni(const QString &section, const QString &key, const QString &defaultValue) const
{
    QSettings settings(m_path, QSettings::IniFormat);
    return settings.value(section + QLatin1Char('/') + key, defaultValue).toString();
}

void Ini::WriteIni(const QString &section, const QString &key, const QString &value) const
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(section + QLatin1Char('/') + key, value);
    settings.sync();
}

bool Ini::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    // Only the text 1 (after trimming) counts as true; "true" or "yes" read as false.
    return ReadIni(section, key, defaultValue ? QStringLiteral("1") : QStringLiteral("0")).trimmed() == QLatin1String("1");
}
