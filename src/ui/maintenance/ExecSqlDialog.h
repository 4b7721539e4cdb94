#pragma once
#include "widgets/Prompter.h"
#include <QDialog>
#include <QStringList>

class AppContext;
class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// 执行SQL (TFm_ExecSQL), for the built-in administrator: 执行 shows a query's first rows, 执行命令
// runs a statement after a confirmation and lets the user keep (提交) or undo (回滚) it. The
// statements of this run are kept in a drop-down and under Ctrl+Up / Ctrl+Down. 计算 repairs the
// batches of the goods and storage typed in, 修复全部批次 (BitBtn5) those of every goods.
class ExecSqlDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ExecSqlDialog(AppContext &ctx, QWidget *parent = nullptr);
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }

    void runQuery();
    void runCommand();
    void repairPair();
    void repairAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString statement() const;
    void remember(const QString &sql);
    void stepHistory(int step);

    AppContext &m_ctx;
    Prompter m_prompter = Prompter::messageBoxes();
    QComboBox *m_history;
    QPlainTextEdit *m_sql;
    DataGrid *m_grid;
    QLabel *m_status;
    QLineEdit *m_goodsId;
    QLineEdit *m_storageId;
    QStringList m_statements;    // newest first
    int m_historyPos = -1;
};
