#pragma once
#include "widgets/Prompter.h"
#include <QDialog>

class AppContext;
class QLineEdit;
class QListWidget;

// 数据恢复 (TFm_Restore): the backup files of the data folder's Backup folder, newest first;
// double-click or Enter on one puts it into the "选择备份文件" box (or "…" opens any file).
// 恢复 refuses what cannot be restored, asks, then puts the backup in place; the dialog is then
// accepted and the caller logs the user out.
class RestoreDialog : public QDialog
{
    Q_OBJECT
public:
    RestoreDialog(AppContext &ctx, QWidget *parent = nullptr);
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    QLineEdit *fileEdit() const { return m_file; }
    QListWidget *fileList() const { return m_list; }

public slots:
    void restore();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void browse();
    void takeCurrentFile();

    AppContext &m_ctx;
    Prompter m_prompter = Prompter::messageBoxes();
    QListWidget *m_list;
    QLineEdit *m_file;
};
