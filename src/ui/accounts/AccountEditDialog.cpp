/*
 * Edits one receivable or payable record. The AccountService built for the side supplies the
 * column names and captions, and does the loading and saving. The constructor builds the date,
 * bill, partner, amount and remark fields and fills them from the record. Editing either amount of
 * a new record refreshes the shown balance. accept gathers the fields and reads the amounts, then
 * saves. On a validation error it shows the message and focuses the widget for the first problem's
 * column, so the dialog stays open until a save succeeds.
 */
#include "AccountEditDialog.h"
#include "app/AppContext.h"
#include "data/Lookups.h"
#include "reports/OkCancelButtons.h"
#include "reports/OptionalDateEdit.h"
#include "widgets/FillComboFromTable.h"
#include "widgets/NumberEdit.h"
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

AccountEditDialog::AccountEditDialog(AppContext &ctx, AccountSide side, int id, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_service(ctx.database(), ctx.session, side)
{
    const AccountTables &t = m_service.tables();
    // An id of zero or less starts from the service's defaults for a new record.
    m_record = id > 0 ? m_service.load(id) : m_service.newRecord();
    setObjectName(side == AccountSide::Receivable ? QStringLiteral("TFm_AcountReceivableEdit")
                                                  : QStringLiteral("TFm_AccountPayableEdit"));
    setWindowTitle(t.editCaption);

    const auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    m_happen = new OptionalDateEdit;
    m_due = new OptionalDateEdit;
    m_billNo = new QLineEdit;
    m_billNo->setMaxLength(50);
    m_partner = new QComboBox;
    m_partner->setMinimumWidth(220);
    m_pick = new QToolButton;
    m_pick->setText(QStringLiteral("…"));
    m_pick->setToolTip(QStringLiteral("从弹出窗口中选择"));
    const NumberRule money = NumberRule::money(-1, NumberRule::AnySign);
    m_should = new NumberEdit(money);
    m_real = new NumberEdit(money);
    m_balance = new NumberEdit(money);
    // The balance is shown but never typed; accept does not read it back.
    m_balance->setReadOnly(true);
    for (NumberEdit *e : {m_should, m_real, m_balance})
        e->setOptional(true);
    m_remark = new QLineEdit;
    m_remark->setMaxLength(255);
    named(m_happen, "Edt_HappenDate");
    named(m_due, "Edt_DueDate");
    named(m_billNo, "Edt_BillNo");
    named(m_partner, "CB_Partner");
    named(m_pick, "Btn_SelectPartner");
    named(m_should, "Edt_Should");
    named(m_real, "Edt_Real");
    named(m_balance, "Edt_Balance");
    named(m_remark, "Edt_Remark");

    auto *partnerRow = new QHBoxLayout;
    partnerRow->setContentsMargins(0, 0, 0, 0);
    partnerRow->addWidget(m_partner, 1);
    partnerRow->addWidget(m_pick);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("发生日期"), m_happen);
    form->addRow(t.dueCaption, m_due);
    form->addRow(QStringLiteral("单号"), m_billNo);
    form->addRow(t.partnerCaption, partnerRow);
    form->addRow(t.shouldCaption + QStringLiteral("金额"), m_should);
    form->addRow(t.realCaption + QStringLiteral("金额"), m_real);
    form->addRow(QStringLiteral("余额"), m_balance);
    form->addRow(QStringLiteral("备注"), m_remark);
    LayOutFormDialog(this, form);

    m_happen->setValue(m_record.happenDate);
    m_due->setValue(m_record.dueDate);
    m_billNo->setText(m_record.billNo);
    fillPartners(m_record.partnerId);
    m_should->setValue(m_record.shouldAmount);
    m_real->setValue(m_record.realAmount);
    if (m_record.id > 0)
        m_balance->setValue(m_record.balance);
    m_remark->setText(m_record.remark);

    connect(m_pick, &QToolButton::clicked, this, &AccountEditDialog::pickPartner);
    connect(m_should, &QLineEdit::editingFinished, this, &AccountEditDialog::showNewBalance);
    connect(m_real, &QLineEdit::editingFinished, this, &AccountEditDialog::showNewBalance);
}

void AccountEditDialog::fillPartners(int selectId)
{
    FillComboFromTable(m_partner, m_ctx.database(), QStringLiteral("CustomerInfo"), QStringLiteral("CustomerName"),
                       QStringLiteral("CustomerID"), {{QStringLiteral("CustomerKind"), {int(m_service.tables().partnerKind)}}});
    // The combo's data are compared as text, so the id is looked up by its decimal string; accept
    // reads it back the same way.
    const int index = m_partner->findData(QString::number(selectId));
    // Falls back to the first entry when the id is 0 or the partner is not among this side's
    // partner kind.
    m_partner->setCurrentIndex(selectId > 0 && index >= 0 ? index : 0);
}

void AccountEditDialog::pickPartner()
{
    // When set, m_picker is called instead of the SelectPartner popup for this side's partner
    // kind.
    const PartnerChoice choice = m_picker ? m_picker() : SelectPartner(m_ctx, m_service.tables().partnerKind, this, m_prompter);
    if (choice.chosen())
        fillPartners(choice.customerId);
}

void AccountEditDialog::showNewBalance()
{
    // Acts only for new records, and only when both amounts have text. For example, 100.00 and
    // 30.00 show a balance of 70.00.
    if (m_record.id > 0 || m_should->text().trimmed().isEmpty() || m_real->text().trimmed().isEmpty())
        return;
    const NumberEntry should = m_should->entry();
    const NumberEntry real = m_real->entry();
    // If either entry does not parse to a value, the previous balance stays.
    if (should.value && real.value)
        m_balance->setValue(roundMoney(*should.value - *real.value));
}

// Maps a column named in a validation problem to its widget. HappenDate is fixed, while the due,
// partner and amount column names come from this side's AccountTables. Any other column gives
// nullptr, and focus does not move.
QWidget *AccountEditDialog::fieldOf(const QString &column) const
{
    const AccountTables &t = m_service.tables();
    if (column == QLatin1String("HappenDate"))
        return m_happen;
    if (column == t.dueDate)
        return m_due;
    if (column == t.partner)
        return m_partner;
    if (column == t.shouldColumn)
        return m_should;
    if (column == t.realColumn)
        return m_real;
    return nullptr;
}

void AccountEditDialog::accept()
{
    const AccountTables &t = m_service.tables();
    AccountRecord r = m_record;
    r.happenDate = m_happen->value();
    r.dueDate = m_due->value();
    r.billNo = m_billNo->text().trimmed();
    const int key = m_partner->currentData().toString().toInt();
    // Any key of zero or less is stored as 0, meaning no partner.
    r.partnerId = key > 0 ? key : 0;
    r.remark = m_remark->text();
    // A false read stops accept and keeps the dialog open. The caption passed in names the amount
    // concerned.
    if (!m_should->read(t.shouldCaption + QStringLiteral("金额"), m_prompter, r.shouldAmount)
        || !m_real->read(t.realCaption + QStringLiteral("金额"), m_prompter, r.realAmount))
        return;
    try {
        m_savedId = m_service.save(r);
    } catch (const BillValidationError &e) {
        m_prompter.information(this, e.message());
        // Focus goes to the widget of the first listed problem only.
        if (QWidget *field = fieldOf(e.problems().first().field))
            field->setFocus();
        return;
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return;
    }
    // The dialog closes only after a successful save; m_savedId then holds the id the service
    // returned.
    QDialog::accept();
}
