/*
 * Asks for the file a database backup goes to and then runs DatabaseBackup under a progress
 * display. browse lets the user choose the file, and confirm checks whether it exists, asks before
 * replacing it, runs the backup and reports either the error or success. A DbError leaves the
 * dialog open with focus on the file box.
 */
#include "BackupDialog.h"
#include "DialogParts.h"
#include "ProgressRun.h"
#include "app/AppContext.h"
#include "maintenance/DatabaseBackup.h"
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

BackupDialog::BackupDialog(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_file(new QLineEdit(this))
{
    setObjectName(QStringLiteral("TFm_BackUp"));
    setWindowTitle(QStringLiteral("数据备份"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *label = new QLabel(QStringLiteral("当前数据库备份为"), this);
    label->setBuddy(m_file);
    // The proposed path depends on the database configuration, the program directory and today's
    // date, and is shown with native separators.
    m_file->setText(QDir::toNativeSeparators(
        DatabaseBackup::defaultPath(ctx.database().config(), ctx.paths.ProgramDir, QDate::currentDate())));
    QPushButton *ok = MakeButton(this, QStringLiteral("确定(&O)"), QStringLiteral("Btn_OK"));
    QPushButton *cancel = MakeButton(this, QStringLiteral("取消(&C)"), QStringLiteral("Btn_Cancel"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(MakeFileRow(this, m_file, [this] { browse(); }));
    layout->addSpacing(12);
    layout->addLayout(MakeButtonRow(ok, cancel));
    setMinimumWidth(460);

    connect(ok, &QPushButton::clicked, this, &BackupDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_file->setFocus();
    m_file->selectAll();
}

void BackupDialog::browse()
{
    // The filter's extension follows the database configuration.
    const QString suffix = DatabaseBackup::suffix(m_ctx.database().config());
    // The overwrite question is ours (with 否 as its default), not the file dialog's.
    const QString path = QFileDialog::getSaveFileName(this, windowTitle(), m_file->text(),
                                                      QStringLiteral("数据库备份(*.%1)").arg(suffix), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty())
        m_file->setText(QDir::toNativeSeparators(path));
}

void BackupDialog::confirm()
{
    const QString file = m_file->text().trimmed();
    // The text is converted back from native separators before checking; an empty name counts as
    // not existing, so no question is asked.
    const bool exists = !file.isEmpty() && QFileInfo::exists(QDir::fromNativeSeparators(file));
    // Declining the overwrite keeps the dialog open.
    if (exists && !m_prompter.question(this, DatabaseBackup::overwriteQuestion(file))) {
        m_file->setFocus();
        return;
    }
    try {
        RunWithProgress(this, windowTitle(), [&](const MaintenanceProgress &progress) {
            // Whether the file already exists is passed on to the backup run.
            DatabaseBackup::run(m_ctx.database(), m_ctx.session, file, exists, progress);
        });
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        m_file->setFocus();
        return;
    }
    // Success is reported only after the run returns without throwing.
    m_prompter.information(this, DatabaseBackup::successMessage());
    accept();
}
