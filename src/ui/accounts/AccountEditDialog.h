#pragma once
#include "accounts/AccountService.h"
#include "reference/SelectPartner.h"
#include "widgets/Prompter.h"
#include <QDialog>
#include <functional>

class AppContext;
class NumberEdit;
class OptionalDateEdit;
class QComboBox;
class QLineEdit;
class QToolButton;

// 应收编辑 / 应付编辑: one record, new or stored. 确定 saves through the core (which checks the
// fields in order and refuses an audited record); the first problem is shown and its field
// takes the focus. The balance shows due − settled at once for a new record and is kept by the
// core for a stored one.
class AccountEditDialog : public QDialog
{
    Q_OBJECT
public:
    // id 0: a new record. Throws DbError when the stored record is gone.
    AccountEditDialog(AppContext &ctx, AccountSide side, int id, QWidget *parent = nullptr);

    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    // The "…" button's selection (tests choose without a window).
    void setPartnerPicker(std::function<PartnerChoice()> picker) { m_picker = std::move(picker); }
    int savedId() const { return m_savedId; }

public slots:
    void accept() override;
    void pickPartner();

private:
    void fillPartners(int selectId);
    void showNewBalance();
    QWidget *fieldOf(const QString &column) const;

    AppContext &m_ctx;
    AccountService m_service;
    AccountRecord m_record;
    Prompter m_prompter = Prompter::messageBoxes();
    std::function<PartnerChoice()> m_picker;
    int m_savedId = 0;
    OptionalDateEdit *m_happen;
    OptionalDateEdit *m_due;
    QLineEdit *m_billNo;
    QComboBox *m_partner;
    QToolButton *m_pick;
    NumberEdit *m_should;
    NumberEdit *m_real;
    NumberEdit *m_balance;
    QLineEdit *m_remark;
};
