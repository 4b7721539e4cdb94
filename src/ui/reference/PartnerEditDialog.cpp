/*
 * Edits one partner record in a dialog whose captions come from the partner's kind. formFields
 * describes one line edit per column and is built twice: once with the kind's name label to lay
 * out the form, and once in accept with an empty label, where only the mapping from column to
 * member matters. accept reads the edits into a copy and saves it through Partners. The copy
 * becomes the stored record only when the save goes through.
 */
#include "PartnerEditDialog.h"
#include "ReferenceForm.h"
#include "app/AppContext.h"
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Row by row, left to right (the tab order follows).
QList<RecordFormField<PartnerRecord>> formFields(const QString &nameLabel)
{
    using P = PartnerRecord;
    // Each entry gives the column, the PartnerRecord member, the label, then the grid row and
    // column. Rows 0, 3, 7 and 8 hold a single field with a trailing 3; every other row pairs a
    // field at column 0 with one at column 2.
    return {{"CustomerName", &P::customerName, nameLabel, 0, 0, 3},
            {"ContactMan", &P::contactMan, QStringLiteral("联系人"), 1, 0},
            {"ContactPhone", &P::contactPhone, QStringLiteral("联系电话"), 1, 2},
            {"MobilePhone", &P::mobilePhone, QStringLiteral("手机"), 2, 0},
            {"FaxNum", &P::faxNum, QStringLiteral("传真号码"), 2, 2},
            {"Address", &P::address, QStringLiteral("地址"), 3, 0, 3},
            {"ZipCode", &P::zipCode, QStringLiteral("邮编"), 4, 0},
            {"Url", &P::url, QStringLiteral("网址"), 4, 2},
            {"Email", &P::email, QStringLiteral("邮箱"), 5, 0},
            {"OICQ", &P::oicq, QStringLiteral("QQ"), 5, 2},
            {"MSN", &P::msn, QStringLiteral("MSN"), 6, 0},
            {"AccountBank", &P::accountBank, QStringLiteral("开户银行"), 6, 2},
            {"AccountNo", &P::accountNo, QStringLiteral("银行帐户"), 7, 0, 3},
            {"Remark", &P::remark, QStringLiteral("备注"), 8, 0, 3}};
}

} // namespace

PartnerEditDialog::PartnerEditDialog(AppContext &ctx, const PartnerRecord &record, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_record(record)
{
    const PartnerKindTexts &texts = partnerKindTexts(record.kind);
    setObjectName(QStringLiteral("TFm_CustomerEdit"));
    setWindowTitle(texts.editCaption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->setColumnMinimumWidth(1, 200);
    grid->setColumnMinimumWidth(3, 200);
    m_edits = addRecordForm(grid, QStringLiteral("CustomerInfo"), formFields(texts.editNameLabel), record);
    layout->addLayout(grid);
    connect(addOkCancelButtons(this, layout), &QPushButton::clicked, this, &PartnerEditDialog::accept);
    // The lookup by column name relies on formFields keeping a CustomerName entry, since value()
    // returns nullptr for a missing key.
    m_edits.value(QStringLiteral("CustomerName"))->setFocus();
}

void PartnerEditDialog::accept()
{
    // Working on a copy leaves m_record untouched when the save is refused.
    PartnerRecord edited = m_record;
    readRecordForm(m_edits, formFields({}), edited);
    // On a false result the dialog stays open, with the user's input still in the edits.
    if (!runFormSave(this, m_prompter, [&] { Partners(m_ctx.database(), m_ctx.session).save(edited); }, Partners::kBlankName,
                     m_edits.value(QStringLiteral("CustomerName"))))
        return;
    // record() reflects the edit only from here, after a successful save.
    m_record = edited;
    QDialog::accept();
}
