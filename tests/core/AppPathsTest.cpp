#include "data/AppPaths.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Where an installed program finds its template: beside the executable (a build or an unpacked
// folder) first, else in share/tessary/ of the installation prefix.
TEST(AppPathsTest, TemplateBesideTheExecutableElseInTheInstalledShareFolder)
{
    QTemporaryDir prefix;
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    const QString share = prefix.filePath(QStringLiteral("share/tessary"));
    QDir().mkpath(bin);
    QDir().mkpath(share);
    auto touch = [](const QString &path) { QFile f(path); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); };
    touch(share + QStringLiteral("/TessaryNull.db"));
    EXPECT_EQ(AppPaths::forProgramDir(prefix.path(), bin).TemplatePath,
              QDir::cleanPath(share + QStringLiteral("/TessaryNull.db")));
    touch(bin + QStringLiteral("/TessaryNull.db"));
    EXPECT_EQ(AppPaths::forProgramDir(prefix.path(), bin).TemplatePath, bin + QStringLiteral("/TessaryNull.db"));
}

TEST(AppPathsTest, APackagedProgramNeverKeepsItsDataBesideItself)
{
    EXPECT_TRUE(AppPaths::isPackagedInstall(QStringLiteral("/usr/bin")));
    EXPECT_TRUE(AppPaths::isPackagedInstall(QStringLiteral("/usr/bin/")));
    EXPECT_TRUE(AppPaths::isPackagedInstall(QStringLiteral("/usr/lib/tessary/")));
    EXPECT_FALSE(AppPaths::isPackagedInstall(QStringLiteral("/opt/tessary")));
    EXPECT_FALSE(AppPaths::isPackagedInstall(QStringLiteral("/home/u/usr/bin")));
    EXPECT_FALSE(AppPaths::isPackagedInstall(QStringLiteral("/usrlocal/bin")));
    const QByteArray home = qgetenv("TESSARY_HOME");
    qunsetenv("TESSARY_HOME");
    // Root can write /usr/bin; the data still go to the per-user folder.
    EXPECT_FALSE(AppPaths::resolveProgramDir(QStringLiteral("/usr/bin")).startsWith(QLatin1String("/usr/")));
    if (!home.isEmpty())
        qputenv("TESSARY_HOME", home);
}
