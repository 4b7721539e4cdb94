/*
 * Edits one settlement entry. The constructor loads the stored entry for a positive regId, or
 * starts a new entry of recordId dated today, and copies it into four fields. accept copies the
 * fields back and saves through AccountService, and it keeps the dialog open on any refusal.
 */
#include "SettlementDialog.h"
#include "app/AppContext.h"
#include "reports/OkCancelButtons.h"
#include "reports/OptionalDateEdit.h"
#include "widgets/NumberEdit.h"
#include <QFormLayout>
#include <QLineEdit>

SettlementDialog::SettlementDialog(AppContext &ctx, AccountSide side, int recordId, int regId, QWidget *parent)
    : QDialog(parent), m_service(ctx.database(), ctx.session, side)
{
    const AccountTables &t = m_service.tables();
    // loadSettlement throws DbError when the stored entry is gone, which propagates out of the
    // constructor.
    m_entry = regId > 0 ? m_service.loadSettlement(regId) : m_service.newSettlement(recordId, QDate::currentDate());
    setObjectName(side == AccountSide::Receivable ? QStringLiteral("TFm_ReceiveReg") : QStringLiteral("TFm_PayReg"));
    setWindowTitle(t.regCaption);
    m_date = new OptionalDateEdit;
    m_date->setObjectName(QStringLiteral("Edt_RegDate"));
    m_money = new NumberEdit(NumberRule::money(-1));
    m_money->setObjectName(QStringLiteral("Edt_Money"));
    m_money->setOptional(true);
    m_man = new QLineEdit;
    m_man->setObjectName(QStringLiteral("Edt_Man"));
    m_man->setMaxLength(20);
    m_remark = new QLineEdit;
    m_remark->setObjectName(QStringLiteral("Edt_Remark"));
    m_remark->setMaxLength(255);
    auto *form = new QFormLayout;
    form->addRow(t.regDateCaption, m_date);
    form->addRow(t.regMoneyCaption, m_money);
    form->addRow(t.regManCaption, m_man);
    form->addRow(QStringLiteral("备注"), m_remark);
    LayOutFormDialog(this, form);
    m_date->setValue(m_entry.regDate);
    m_money->setValue(m_entry.money);
    m_man->setText(m_entry.man);
    m_remark->setText(m_entry.remark);
}

void SettlementDialog::accept()
{
    // Starting from m_entry keeps the values that are not on the form, such as the entry's ids.
    AccountSettlement s = m_entry;
    s.regDate = m_date->value();
    s.man = m_man->text().trimmed();
    s.remark = m_remark->text();
    // A false read of the amount leaves the dialog open without saving.
    if (!m_money->read(m_service.tables().regMoneyCaption, m_prompter, s.money))
        return;
    try {
        m_savedId = m_service.saveSettlement(s);
    } catch (const BillValidationError &e) {
        m_prompter.information(this, e.message());
        (e.problems().first().field == QLatin1String("RegDate") ? static_cast<QWidget *>(m_date) : m_money)->setFocus();
        return;
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return;
    }
    // The dialog closes only after a successful save, with m_savedId set.
    QDialog::accept();
}
