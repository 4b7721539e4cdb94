/*
 * Checks that WriteUserSetting values read back, that an unset key reads empty, and that a later
 * write replaces the earlier one.
 */
#include "data/UserSettings.h"
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(UserSettingsTest, ValuesPersistPerUserAndMissingOnesAreEmpty)
{
    QTemporaryDir dir;
    // User-scope settings of both formats are redirected into the temporary folder, so the real
    // user store is not touched.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());

    EXPECT_TRUE(ReadUserSetting(QStringLiteral("LoginName")).isEmpty());
    WriteUserSetting(QStringLiteral("LoginName"), QStringLiteral("张三"));
    EXPECT_EQ(ReadUserSetting(QStringLiteral("LoginName")), QStringLiteral("张三"));
    WriteUserSetting(QStringLiteral("LoginName"), QStringLiteral("Admin"));
    EXPECT_EQ(ReadUserSetting(QStringLiteral("LoginName")), QStringLiteral("Admin"));
    // Kept under the maker's and the program's names, apart from any other program's settings.
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("CORVANE"), QStringLiteral("TESSARYQM"));
    EXPECT_EQ(raw.value(QStringLiteral("LoginName")).toString(), QStringLiteral("Admin"));
}
