/*
 * Checks that a default splash screen is frameless, carries the expected object name and a version
 * label built from GetVersionLabel, and that setTip replaces the starting tip exactly, trailing
 * spaces included.
 */
#include "app/SplashScreen.h"
#include "data/Version.h"
#include <QLabel>
#include <gtest/gtest.h>

TEST(SplashScreenTest, ShowsVersionLabelAndProgressTips)
{
    SplashScreen splash;
    EXPECT_EQ(splash.objectName(), QStringLiteral("TFM_Splash"));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splash.findChild<QLabel *>(QStringLiteral("Lbl_Version"))->text(), QStringLiteral("V") + GetVersionLabel() + QStringLiteral("版"));
    EXPECT_EQ(splash.tip(), QStringLiteral("正在启动程序..."));
    splash.setTip(QStringLiteral("初始化完成...      "));
    EXPECT_EQ(splash.tip(), QStringLiteral("初始化完成...      "));
}
