/*
 * Drives the backup dialog, the restore dialog and the main window's maintenance menu entries over
 * the fixture database, which SetUp marks as logged in and seeds with one storage row. Each screen
 * gets the recording prompter, so every message lands in shown and questions are answered from
 * answers. An empty answers list counts as a no, as the first backup click shows. Backups go into
 * the Backup folder under the program directory. storages() counts StorageInfo rows, so a test can
 * tell whether a restore replaced the live data: two rows mean untouched, one row means the backup
 * is back.
 */
#include "UiTestSupport.h"
#include "access/LoginService.h"
#include "app/MainWindow.h"
#include "maintenance/BackupDialog.h"
#include "maintenance/DatabaseBackup.h"
#include "maintenance/MaintenanceWiring.h"
#include "maintenance/RestoreDialog.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

class MaintenanceScreensTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The session starts logged in as user 1, the state from which the maintenance screens are
        // reached.
        ctx.session.LoggedIn = true;
        ctx.session.UserID = 1;
        // The single seeded storage row is the marker. Every backup taken here holds exactly one
        // row, so storages() dropping back to 1 proves that a restore replaced the data.
        db().exec(QStringLiteral("INSERT INTO StorageInfo (StorageName) VALUES ('总库')"));
    }
    int storages() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM StorageInfo")).toInt(); }
    // Keeps the trailing slash so file names can be appended directly.
    QString backupFolder() const { return ctx.paths.ProgramDir + QStringLiteral("Backup/"); }
};

}

TEST_F(MaintenanceScreensTest, BackupAsksBeforeReplacingAndReportsSuccessAfterTheCopy)
{
    BackupDialog dialog(ctx);
    dialog.setPrompter(recordingPrompter());
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TFm_BackUp"));
    // The edit starts with the default path built from the database config, the program folder and
    // today's date. It shows native separators, so it is normalised before comparing.
    EXPECT_EQ(QDir::fromNativeSeparators(dialog.fileEdit()->text()),
              DatabaseBackup::defaultPath(db().config(), ctx.paths.ProgramDir, QDate::currentDate()));

    // Given in native separators, as a user would type it; the expected question quotes the path
    // in that same form.
    const QString file = QDir::toNativeSeparators(backupFolder() + QStringLiteral("mine.db"));
    QDir().mkpath(backupFolder());
    QFile existing(file);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    // Non-database bytes whose survival proves that the No answer left the file alone.
    existing.write("older");
    existing.close();
    dialog.fileEdit()->setText(file);
    dialog.findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click();   // answered 否
    // Exactly one message, the overwrite question naming the path; nothing follows a refusal.
    EXPECT_EQ(shown, QStringList{QStringLiteral("文件名为\"%1\"的备份文件已经存在,是否覆盖?").arg(file)});
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("older"));
    existing.close();

    shown.clear();
    // The one queued yes answers the overwrite question, so the success report becomes the second
    // message.
    answers = {true};
    dialog.confirm();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(1), QStringLiteral("文件备份成功!"));
    // A successful copy accepts the dialog.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Opening the copy as SQLite and finding the seeded row shows that the old bytes were replaced
    // by a real database copy.
    Database copy(DbConfig::sqlite(file));
    copy.open();
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT StorageName FROM StorageInfo")).toString(), QStringLiteral("总库"));
}

TEST_F(MaintenanceScreensTest, RestoreRefusesWithoutAskingAndRestoresAfterYes)
{
    // A real backup is taken before the second storage row is added, so restoring it brings the
    // count from 2 back to 1.
    DatabaseBackup::run(db(), ctx.session, backupFolder() + QStringLiteral("Tessary20260101.db"), false);
    // A .db file that is not a database, to exercise the content check rather than the extension.
    QFile note(backupFolder() + QStringLiteral("note.db"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("a note");
    note.close();
    db().exec(QStringLiteral("INSERT INTO StorageInfo (StorageName) VALUES ('新库')"));

    RestoreDialog dialog(ctx);
    dialog.setPrompter(recordingPrompter());
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TFm_Restore"));
    // Both .db files in the backup folder are listed: the real backup and the note.
    ASSERT_EQ(dialog.fileList()->count(), 2);
    // Each case pairs a chosen path with the single message expected: an empty path, a missing
    // file, a file that is not a backup, and the live database itself. None of them asks a
    // question.
    const QList<QPair<QString, QString>> refusals{
        {QString(), QStringLiteral("请选择备份文件!")},
        {backupFolder() + QStringLiteral("gone.db"), QStringLiteral("您输入的备份文件不存在,请重新选择!")},
        {note.fileName(), QStringLiteral("所选文件不是数据库备份文件。数据库未作任何改动。")},
        {ctx.paths.DatabasePath, QStringLiteral("所选文件就是正在使用的数据库，不能用它恢复。数据库未作任何改动。")},
    };
    for (const auto &[file, message] : refusals) {
        shown.clear();
        dialog.fileEdit()->setText(QDir::toNativeSeparators(file));
        dialog.restore();
        EXPECT_EQ(shown, QStringList{message});
    }
    // All four refusals leave both storage rows in place.
    EXPECT_EQ(storages(), 2);

    // Enter on the backup in the list chooses it; 否 to the question changes nothing, 是 restores.
    const QList<QListWidgetItem *> items = dialog.fileList()->findItems(QStringLiteral("Tessary20260101.db"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    dialog.fileList()->setCurrentItem(items.first());
    QTest::keyClick(dialog.fileList(), Qt::Key_Return);
    // Enter copies the item's full path under the backup folder into the edit.
    EXPECT_EQ(QDir::fromNativeSeparators(dialog.fileEdit()->text()), backupFolder() + QStringLiteral("Tessary20260101.db"));
    shown.clear();
    // No answer is queued, so the restore question gets a no: one message and nothing restored.
    dialog.findChild<QPushButton *>(QStringLiteral("Btn_Restore"))->click();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(storages(), 2);
    answers = {true};
    dialog.restore();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The context must still be connected after the restore for storages() to query it.
    ASSERT_TRUE(ctx.isConnected());
    EXPECT_EQ(storages(), 1);
}

// From the menu: a restore logs the user out before saying so; compaction asks, then reports.
TEST_F(MaintenanceScreensTest, MenuEntriesRestoreThenLogOutAndCompact)
{
    LoginService(db()).loginUsers();
    // Admin with an empty password; the session must be logged in for EnableByRights to enable the
    // maintenance actions.
    ASSERT_EQ(LoginService(db()).login(QStringLiteral("Admin"), QString(), ctx.session), LoginService::Result::Ok);
    MainWindow main(ctx);
    main.setPrompter(recordingPrompter());
    // EnableByRights sets the actions' enabled state from the session, which is why it is called
    // again after each login.
    AttachMaintenanceScreens(main, ctx);
    main.EnableByRights();
    const QString backup = backupFolder() + QStringLiteral("Tessary20260101.db");
    DatabaseBackup::run(db(), ctx.session, backup, false);
    db().exec(QStringLiteral("INSERT INTO StorageInfo (StorageName) VALUES ('新库')"));

    answers = {true};
    // The handler fills the dialog that the menu action opens and restores; the one queued yes
    // answers the restore question.
    onModal<RestoreDialog>([backup](RestoreDialog *dialog) {
        dialog->fileEdit()->setText(backup);
        dialog->restore();
    });
    main.action(QStringLiteral("M_DBRestore"))->trigger();
    // Two messages: the restore question, then the notice that the user must log in again.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.last(), QStringLiteral("数据恢复完毕,请重新登录系统!"));
    // By the time the notice is checked the session is logged out, and the backup action is
    // disabled as a result.
    EXPECT_FALSE(ctx.session.LoggedIn);
    EXPECT_FALSE(main.action(QStringLiteral("M_DBBackup"))->isEnabled());
    EXPECT_EQ(storages(), 1);

    // Logging back in and re-applying rights enables the compaction entry N4.
    ASSERT_EQ(LoginService(db()).login(QStringLiteral("Admin"), QString(), ctx.session), LoginService::Result::Ok);
    main.EnableByRights();
    shown.clear();
    answers = {true};
    main.action(QStringLiteral("N4"))->trigger();
    // The compaction question, then its success report; the row count is unaffected.
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.last(), QStringLiteral("数据库压缩成功!"));
    EXPECT_EQ(storages(), 1);
}
