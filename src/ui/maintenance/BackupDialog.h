#pragma once
#include "widgets/Prompter.h"
#include <QDialog>

class AppContext;
class QLineEdit;

// 数据备份 (TFm_BackUp): the file the backup goes to, proposed as Backup/Tessary<yyyyMMdd>.db (.dump
// on PostgreSQL) in the data folder; 确定 asks before replacing an existing file and says
// "文件备份成功!" only once the copy has been checked.
class BackupDialog : public QDialog
{
    Q_OBJECT
public:
    BackupDialog(AppContext &ctx, QWidget *parent = nullptr);
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    QLineEdit *fileEdit() const { return m_file; }

public slots:
    void confirm();

private:
    void browse();

    AppContext &m_ctx;
    Prompter m_prompter = Prompter::messageBoxes();
    QLineEdit *m_file;
};
