#include "PartnerEditDialog.h"
#include "ReferenceForm.h"
#include "app/AppContext.h"
#include "reference/TextWidths.h"
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The fields in the order the form shows them (row by row, left to right; tab order follows).
struct FormField
{
    const char *field;
    QString PartnerRecord::*member;
    const char *label;    // nullptr: the kind's name label
    int row;
    int column;           // 0 or 2
    int span;
};

const FormField kFields[] = {
    {"CustomerName", &PartnerRecord::customerName, nullptr, 0, 0, 3},
    {"ContactMan", &PartnerRecord::contactMan, "联系人", 1, 0, 1},
    {"ContactPhone", &PartnerRecord::contactPhone, "联系电话", 1, 2, 1},
    {"MobilePhone", &PartnerRecord::mobilePhone, "手机", 2, 0, 1},
    {"FaxNum", &PartnerRecord::faxNum, "传真号码", 2, 2, 1},
    {"Address", &PartnerRecord::address, "地址", 3, 0, 3},
    {"ZipCode", &PartnerRecord::zipCode, "邮编", 4, 0, 1},
    {"Url", &PartnerRecord::url, "网址", 4, 2, 1},
    {"Email", &PartnerRecord::email, "邮箱", 5, 0, 1},
    {"OICQ", &PartnerRecord::oicq, "QQ", 5, 2, 1},
    {"MSN", &PartnerRecord::msn, "MSN", 6, 0, 1},
    {"AccountBank", &PartnerRecord::accountBank, "开户银行", 6, 2, 1},
    {"AccountNo", &PartnerRecord::accountNo, "银行帐户", 7, 0, 3},
    {"Remark", &PartnerRecord::remark, "备注", 8, 0, 3},
};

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
    for (const FormField &f : kFields) {
        const QString field = QString::fromLatin1(f.field);
        const QString label = f.label ? QString::fromUtf8(f.label) : texts.editNameLabel;
        QLineEdit *edit = addFormEdit(grid, f.row, f.column, label, QStringLiteral("Edt_") + field,
                                      textColumnWidth(QStringLiteral("CustomerInfo"), field), f.span);
        edit->setText(record.*f.member);
        m_edits.insert(field, edit);
    }
    layout->addLayout(grid);
    connect(addOkCancelButtons(this, layout), &QPushButton::clicked, this, &PartnerEditDialog::accept);
    m_edits.value(QStringLiteral("CustomerName"))->setFocus();
}

void PartnerEditDialog::accept()
{
    PartnerRecord edited = m_record;
    for (const FormField &f : kFields)
        edited.*f.member = m_edits.value(QString::fromLatin1(f.field))->text();
    try {
        Partners(m_ctx.database(), m_ctx.session).save(edited);
    } catch (const RuleError &e) {
        m_prompter.information(this, e.message());
        if (e.message() == Partners::kBlankName)
            m_edits.value(QStringLiteral("CustomerName"))->setFocus();
        return;
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return;
    }
    m_record = edited;
    QDialog::accept();
}
