#pragma once
#include <QString>

// Values kept per user account, not per database or workstation folder (the last login name).
// Stored under organisation "CORVANE", application "TESSARYQM" in the user's settings.
QString ReadUserSetting(const QString &name);
void WriteUserSetting(const QString &name, const QString &value);
