#include "app/ProgramApplication.h"
#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
Prompter EscapedExceptionFailsTheTest()
{
    Prompter prompter;
    prompter.error = [](QWidget *, const QString &text) { ADD_FAILURE() << "exception escaped a screen: " << text.toStdString(); };
    return prompter;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Per-user settings (the remembered login name) go to a folder of this run, not the user's own.
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QStandardPaths::setTestModeEnabled(true);
    // The program's own application object, so an exception escaping a screen is caught as in the
    // program; here it fails the test that let it out.
    ProgramApplication app(argc, argv);
    app.setPrompter(EscapedExceptionFailsTheTest());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
