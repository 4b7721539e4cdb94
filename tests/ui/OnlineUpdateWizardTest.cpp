/*
 * Walks the online update wizard through its pages against LocalHttpServer, which serves an XML
 * update list and the files it names. SetUp creates a temporary program folder holding an empty
 * file named after the installed program. entry() serves a file and returns its list element, with
 * a fixed update date, a download address and a SHA-256. publish() serves the list and writes its
 * address into the Update/Url setting. open() builds a new wizard for a program folder, with the
 * program and updater paths inside it; downloads land in the Update folder under the program
 * directory.
 */
#include "LocalHttpServer.h"
#include "UiTestSupport.h"
#include "maintenance/OnlineUpdateWizard.h"
#include "update/InstallKind.h"
#include "update/UpdateAddress.h"
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The wizard over a local update server, installing into a program folder of the test's own.
class OnlineUpdateWizardTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(QDir(programDir.path()).mkpath(QStringLiteral(".")));
        // Opening it for writing creates it with the current time as its modification time.
        QFile installed(programDir.filePath(QStringLiteral("tessary-admin")));   // newer than any list date below
        ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    }

    // A list entry for path on the server, dated before today.
    QByteArray entry(const QString &name, const QByteArray &body)
    {
        // Served under /f/, the same path the DownAddress element points at.
        server.serve(QStringLiteral("/f/") + name, body);
        // The hash is of the served body, so a download that arrives whole matches it.
        return "<FileInfo><FileName>" + name.toUtf8() + "</FileName><Description>说明" + name.toUtf8()
               + "</Description><UpdateDate>2026-03-01 08:30:00</UpdateDate><DownAddress>"
               + server.url(QStringLiteral("/f/") + name).toEncoded() + "</DownAddress><Sha256>"
               + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + "</Sha256></FileInfo>";
    }
    void publish(const QByteArray &entries)
    {
        server.serve(QStringLiteral("/list"), "<UpdateList>" + entries + "</UpdateList>");
        // The wizard reads the list address from this setting; until it is written, the first Next
        // reports a missing address.
        ini().WriteIni(QStringLiteral("Update"), QStringLiteral("Url"), server.url(QStringLiteral("/list")).toString());
    }
    OnlineUpdateWizard *open(const QString &dir = {})
    {
        const QString program = dir.isEmpty() ? programDir.path() : dir;
        // Assigning to the unique_ptr destroys any wizard from an earlier open(). The program and
        // updater paths sit directly in the chosen folder.
        wizard = std::make_unique<OnlineUpdateWizard>(ctx, nullptr,
                                                      UpdatePlaces{program, program + QStringLiteral("/tessary"),
                                                                   program + QStringLiteral("/tessary-update")});
        wizard->setPrompter(recordingPrompter());
        wizard->show();
        return wizard.get();
    }
    template <class T>
    T *child(const char *name) const { return wizard->findChild<T *>(QLatin1String(name)); }
    QPushButton *next() const { return child<QPushButton>("Btn_Next"); }
    QString updateFolder() const { return ctx.paths.ProgramDir + QStringLiteral("Update/"); }

    QTemporaryDir programDir;
    LocalHttpServer server;
    std::unique_ptr<OnlineUpdateWizard> wizard;
};

} // namespace

TEST_F(OnlineUpdateWizardTest, PackagedInstallationPointsToThePackageManager)
{
    // A program under /usr/bin is treated as a packaged install: the info box shows the packaged
    // message, and Next stays disabled.
    open(QStringLiteral("/usr/bin"));
    EXPECT_EQ(wizard->objectName(), QStringLiteral("TFm_OnlineUpdate"));
    EXPECT_EQ(child<QPlainTextEdit>("Memo_Info")->toPlainText(), InstallKind::packagedMessage());
    EXPECT_FALSE(next()->isEnabled());
}

TEST_F(OnlineUpdateWizardTest, ListThatCannotBeFetchedKeepsTheFirstPage)
{
    open();
    // No Url setting has been written yet, so Next stops at once with the missing-address message.
    next()->click();
    EXPECT_EQ(shown, QStringList{UpdateAddress::missingMessage()});

    publish({});
    // The list is served, but the setting points at an unserved path, so the fetch fails.
    ini().WriteIni(QStringLiteral("Update"), QStringLiteral("Url"), server.url(QStringLiteral("/gone")).toString());
    shown.clear();
    next()->click();
    // The status label is set as soon as the fetch starts. The failure arrives later, so the test
    // waits for a message.
    EXPECT_EQ(child<QLabel>("Lbl_Status")->text(), QStringLiteral("正在获取文件列表,请稍候......"));
    ASSERT_TRUE(waitUntil([this] { return !shown.isEmpty(); }));
    // The failure message has a fixed first line, followed by the error detail.
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("获取文件列表失败,请检查网络是否正常!\n"))) << shown[0].toStdString();
    // The wizard stays on the first page with Next enabled, so the user can try again.
    EXPECT_EQ(wizard->page(), 0);
    EXPECT_TRUE(next()->isEnabled());
}

TEST_F(OnlineUpdateWizardTest, ListsDownloadsWhatIsNeededAndAsksForTheUpdater)
{
    // Two files: one with the installed program's name, dated before the installed copy, and one
    // new file that is not installed.
    publish(entry(QStringLiteral("tessary-admin"), "admin") + entry(QStringLiteral("新文件.txt"), "new file"));
    open();
    next()->click();
    ASSERT_TRUE(waitUntil([this] { return wizard->page() == 1; }));
    auto *grid = child<QTableWidget>("Grid_Files");
    ASSERT_EQ(grid->rowCount(), 2);
    // Columns are row number, name, description, date, and whether an update is needed. The
    // installed file is newer than the list date, so it needs none.
    const QStringList first = {QStringLiteral("1"), QStringLiteral("tessary-admin"), QStringLiteral("说明tessary-admin"),
                               QStringLiteral("2026-03-01 08:30:00"), QStringLiteral("不需更新")};
    for (int column = 0; column < first.size(); ++column)
        EXPECT_EQ(grid->item(0, column)->text(), first[column]);
    EXPECT_EQ(grid->item(1, 4)->text(), QStringLiteral("需要更新"));
    EXPECT_EQ(grid->horizontalHeaderItem(4)->text(), QStringLiteral("是否更新"));

    // Only the needed file is downloaded, beside a manifest that the wizard writes.
    next()->click();
    ASSERT_TRUE(waitUntil([this] { return wizard->page() == 2; }));
    EXPECT_EQ(child<QLabel>("Lbl_Progress")->text(), QStringLiteral("文件:新文件.txt下载完成"));
    EXPECT_EQ(QDir(updateFolder()).entryList(QDir::Files),
              (QStringList{QStringLiteral("update.manifest"), QStringLiteral("新文件.txt")}));
    // On the last page, Next becomes the finish button.
    EXPECT_EQ(next()->text(), QStringLiteral("完成(&F)"));
    EXPECT_TRUE(shown.isEmpty());

    next()->click();   // no tessary-update in the test's program folder
    EXPECT_EQ(shown, QStringList{QStringLiteral("请确认安装目录中存在tessary-update程序，然后手动运行！")});
    // Without the updater in the folder, only the message is shown and nothing is started.
    EXPECT_FALSE(wizard->updaterStarted());
}

TEST_F(OnlineUpdateWizardTest, NothingNewerSaysSoAndDownloadCanBeCancelled)
{
    publish(entry(QStringLiteral("tessary-admin"), "admin"));
    open();
    next()->click();
    ASSERT_TRUE(waitUntil([this] { return wizard->page() == 1; }));
    // The only listed file needs no update, so the download step reports that there is nothing to
    // do.
    next()->click();
    EXPECT_EQ(shown, QStringList{QStringLiteral("没有可用的更新,点击关闭按钮退出在线升级!")});

    // A list whose file never finishes: 取消 stops it and drops the partial file.
    shown.clear();
    const QByteArray big = entry(QStringLiteral("big.bin"), "whatever");
    // Re-serves big.bin so that 2048 bytes arrive and the rest never does.
    server.stall(QStringLiteral("/f/big.bin"), QByteArray(2048, 'x'), 1 << 20);
    publish(big);
    // A fresh wizard, so the new list is fetched from the first page.
    open();
    next()->click();
    ASSERT_TRUE(waitUntil([this] { return wizard->page() == 1; }));
    next()->click();
    auto *cancel = child<QPushButton>("Btn_Cancel");
    // Waiting until 2048 bytes show on the progress bar makes sure the download is under way
    // before cancelling.
    ASSERT_TRUE(waitUntil([&] { return child<QProgressBar>("ProgressBar1")->value() >= 2048; }));
    EXPECT_EQ(child<QLabel>("Lbl_Progress")->text(), QStringLiteral("下载进度:正在下载文件:big.bin..."));
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_FALSE(next()->isEnabled());
    // Cancelling takes effect before click() returns: the button hides, Next is re-enabled, the
    // label resets, the partial file is gone and no message is shown.
    cancel->click();
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_TRUE(next()->isEnabled());
    EXPECT_EQ(child<QLabel>("Lbl_Progress")->text(), QStringLiteral("下载进度："));
    EXPECT_TRUE(QDir(updateFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(shown.isEmpty());
}
