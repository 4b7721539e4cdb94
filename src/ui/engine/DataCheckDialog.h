#pragma once
#include <QDialog>

class AppContext;
class QPlainTextEdit;
class QPushButton;

// "数据检查" (TFm_DataCheck): removes ledger rows whose bill line is gone and lists the goods
// it repaired in the memo M1, then lists the balances that differ from their ledger; 重算库存
// recomputes those.
class DataCheckDialog : public QDialog
{
    Q_OBJECT
public:
    DataCheckDialog(AppContext &ctx, QWidget *parent = nullptr);

private:
    void startCheck();
    void repairBalances();

    AppContext &m_ctx;
    QPlainTextEdit *m_memo;
    QPushButton *m_start;
    QPushButton *m_repair;
};
