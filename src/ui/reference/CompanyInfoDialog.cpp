#include "CompanyInfoDialog.h"
#include "ReferenceForm.h"
#include "app/AppContext.h"
#include "reference/CompanyInfo.h"
#include "reference/TextWidths.h"
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct FormField
{
    const char *field;
    QString CompanyRecord::*member;
    const char *label;
    int row;
    int column;
    int span;
};

const FormField kFields[] = {
    {"ShortName", &CompanyRecord::shortName, "公司简称", 0, 0, 3},
    {"FullName", &CompanyRecord::fullName, "公司全称", 1, 0, 3},
    {"Address", &CompanyRecord::address, "公司地址", 2, 0, 3},
    {"ContactPhone", &CompanyRecord::contactPhone, "电话号码", 3, 0, 1},
    {"LegalMan", &CompanyRecord::legalMan, "法人代表", 3, 2, 1},
    {"FaxNum", &CompanyRecord::faxNum, "传真号码", 4, 0, 1},
    {"ZipCode", &CompanyRecord::zipCode, "邮政编码", 4, 2, 1},
    {"Remark", &CompanyRecord::remark, "备注", 5, 0, 3},
};

} // namespace

CompanyInfoDialog::CompanyInfoDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFm_CompanyInfo"));
    setWindowTitle(QStringLiteral("公司信息"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const CompanyRecord record = CompanyInfo(ctx.database(), ctx.session).load();
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->setColumnMinimumWidth(1, 180);
    grid->setColumnMinimumWidth(3, 180);
    for (const FormField &f : kFields) {
        const QString field = QString::fromLatin1(f.field);
        QLineEdit *edit = addFormEdit(grid, f.row, f.column, QString::fromUtf8(f.label), QStringLiteral("Edt_") + field,
                                      textColumnWidth(QStringLiteral("CompanyInfo"), field), f.span);
        edit->setText(record.*f.member);
        m_edits.insert(field, edit);
    }
    layout->addLayout(grid);
    connect(addOkCancelButtons(this, layout), &QPushButton::clicked, this, &CompanyInfoDialog::accept);
    m_edits.value(QStringLiteral("ShortName"))->setFocus();
}

void CompanyInfoDialog::accept()
{
    CompanyRecord record;
    for (const FormField &f : kFields)
        record.*f.member = m_edits.value(QString::fromLatin1(f.field))->text();
    try {
        CompanyInfo(m_ctx.database(), m_ctx.session).save(record);
    } catch (const RuleError &e) {
        m_prompter.information(this, e.message());
        if (e.message() == CompanyInfo::kBlankShortName)
            m_edits.value(QStringLiteral("ShortName"))->setFocus();
        return;
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return;
    }
    QDialog::accept();
}
