#pragma once
#include "accounts/AccountService.h"
#include "widgets/Prompter.h"
#include <QDialog>

class AppContext;
class NumberEdit;
class OptionalDateEdit;
class QLineEdit;

// 收款登记 / 付款登记: one settlement entry of a record, new (dated today) or stored. 确定 saves
// through the core, which refuses an amount beyond the open balance and an audited record.
class SettlementDialog : public QDialog
{
    Q_OBJECT
public:
    // regId 0: a new entry of recordId. Throws DbError when the stored entry is gone.
    SettlementDialog(AppContext &ctx, AccountSide side, int recordId, int regId, QWidget *parent = nullptr);

    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    int savedId() const { return m_savedId; }

public slots:
    void accept() override;

private:
    AccountService m_service;
    AccountSettlement m_entry;
    Prompter m_prompter = Prompter::messageBoxes();
    int m_savedId = 0;
    OptionalDateEdit *m_date;
    NumberEdit *m_money;
    QLineEdit *m_man;
    QLineEdit *m_remark;
};
