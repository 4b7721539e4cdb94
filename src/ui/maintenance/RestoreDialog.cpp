/*
 * Lists the backups in the program's Backup folder and lets the user take one into the file box or
 * browse for any file. 恢复 first checks the chosen file under the progress window and shows the
 * core's error if the file is refused. Only after the user confirms does it run the restore, again
 * under the progress window. An error from either step keeps the dialog open; it closes with
 * accept only when the restore finishes.
 */
#include "RestoreDialog.h"
#include "DialogParts.h"
#include "ProgressRun.h"
#include "app/AppContext.h"
#include "maintenance/DatabaseBackup.h"
#include "maintenance/DatabaseRestore.h"
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

RestoreDialog::RestoreDialog(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_list(new QListWidget(this)), m_file(new QLineEdit(this))
{
    setObjectName(QStringLiteral("TFm_Restore"));
    setWindowTitle(QStringLiteral("数据恢复"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The same folder browse() starts in, so both ways of choosing a file begin at the listed
    // backups.
    const QString folder = ctx.paths.ProgramDir + QStringLiteral("Backup");
    auto *listLabel = new QLabel(QLatin1Char('"') + QDir::toNativeSeparators(folder) + QStringLiteral("\"下的备份文件:"), this);
    listLabel->setWordWrap(true);
    listLabel->setBuddy(m_list);
    m_list->setObjectName(QStringLiteral("List_Backups"));
    // The listing depends on the kind of the connected database, so only backups for that kind
    // appear.
    const bool postgres = ctx.database().dialect().isPostgres();
    for (const QString &path : DatabaseRestore::backupFiles(folder, postgres)) {
        auto *item = new QListWidgetItem(QFileInfo(path).fileName(), m_list);
        // The item shows just the file name, while the full path rides in UserRole for
        // takeCurrentFile to read back.
        item->setData(Qt::UserRole, path);
        item->setToolTip(QDir::toNativeSeparators(path));
    }
    // Filtered so that Enter in the list is handled by eventFilter below.
    m_list->installEventFilter(this);

    auto *fileLabel = new QLabel(QStringLiteral("选择备份文件"), this);
    fileLabel->setBuddy(m_file);
    QPushButton *restoreButton = MakeButton(this, QStringLiteral("恢复(&R)"), QStringLiteral("Btn_Restore"));
    QPushButton *cancel = MakeButton(this, QStringLiteral("取消(&C)"), QStringLiteral("Btn_Cancel"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(listLabel);
    layout->addWidget(m_list, 1);
    layout->addWidget(fileLabel);
    layout->addLayout(MakeFileRow(this, m_file, [this] { browse(); }));
    layout->addSpacing(12);
    layout->addLayout(MakeButtonRow(restoreButton, cancel));
    resize(480, 360);

    connect(m_list, &QListWidget::itemDoubleClicked, this, &RestoreDialog::takeCurrentFile);
    connect(restoreButton, &QPushButton::clicked, this, &RestoreDialog::restore);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The first backup is preselected when there is one; otherwise typing or browsing a path is
    // the only way, so the file box takes focus.
    if (m_list->count() > 0) {
        m_list->setCurrentRow(0);
        m_list->setFocus();
    } else {
        m_file->setFocus();
    }
}

bool RestoreDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the list chooses the file instead of pressing 恢复 at once.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            takeCurrentFile();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RestoreDialog::takeCurrentFile()
{
    // With no current item this does nothing and the file box keeps its text.
    if (const QListWidgetItem *item = m_list->currentItem()) {
        m_file->setText(QDir::toNativeSeparators(item->data(Qt::UserRole).toString()));
        m_file->setFocus();
    }
}

void RestoreDialog::browse()
{
    const QString suffix = DatabaseBackup::suffix(m_ctx.database().config());
    const QString path = QFileDialog::getOpenFileName(this, windowTitle(), m_ctx.paths.ProgramDir + QStringLiteral("Backup"),
                                                      QStringLiteral("数据库备份(*.%1)").arg(suffix));
    if (!path.isEmpty())
        m_file->setText(QDir::toNativeSeparators(path));
}

void RestoreDialog::restore()
{
    // The path is used as typed, with only the surrounding spaces trimmed; an empty or wrong path
    // is left to the core's check to refuse.
    const QString file = m_file->text().trimmed();
    try {
        // Reading every page of a large backup takes a while: under the progress window too.
        RunWithProgress(this, windowTitle(), [&](const MaintenanceProgress &progress) {
            progress(QStringLiteral("正在检查备份文件..."));
            DatabaseRestore::check(m_ctx.database(), m_ctx.session, file);
        });
    } catch (const DbError &e) {
        // Focus returns to the file box so the path can be corrected at once, and the dialog stays
        // open.
        m_prompter.error(this, e.message());
        m_file->setFocus();
        return;
    }
    // The question names the file that will replace the current data; declining leaves the dialog
    // open and nothing restored.
    if (!m_prompter.question(this, QStringLiteral("恢复后当前数据将被备份文件\"%1\"中的数据替换，您确认要恢复吗?").arg(file)))
        return;
    try {
        RunWithProgress(this, windowTitle(), [&](const MaintenanceProgress &progress) {
            // The core's own progress steps feed the window's tips during the restore.
            DatabaseRestore::run(m_ctx.database(), m_ctx.session, file, progress);
        });
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return;
    }
    // Reached only when the restore threw no DbError.
    accept();
}
