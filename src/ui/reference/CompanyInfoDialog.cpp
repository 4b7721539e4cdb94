/*
 * Edits the company record in a grid form. formFields maps each CompanyRecord member to a field
 * key, a caption and a grid place; the constructor fills the edits from the record CompanyInfo
 * loads, and accept reads them back into a fresh record and saves it. The dialog closes only when
 * runFormSave reports success; its blank-short-name case is tied to the ShortName edit.
 */
#include "CompanyInfoDialog.h"
#include "ReferenceForm.h"
#include "app/AppContext.h"
#include "reference/CompanyInfo.h"
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QList<RecordFormField<CompanyRecord>> formFields()
{
    using C = CompanyRecord;
    // The numbers place each field by row and column. Entries with a third number stand alone on
    // their row, while phone and legal man, and fax and zip code, pair up at columns 0 and 2.
    return {{"ShortName", &C::shortName, QStringLiteral("公司简称"), 0, 0, 3},
            {"FullName", &C::fullName, QStringLiteral("公司全称"), 1, 0, 3},
            {"Address", &C::address, QStringLiteral("公司地址"), 2, 0, 3},
            {"ContactPhone", &C::contactPhone, QStringLiteral("电话号码"), 3, 0},
            {"LegalMan", &C::legalMan, QStringLiteral("法人代表"), 3, 2},
            {"FaxNum", &C::faxNum, QStringLiteral("传真号码"), 4, 0},
            {"ZipCode", &C::zipCode, QStringLiteral("邮政编码"), 4, 2},
            {"Remark", &C::remark, QStringLiteral("备注"), 5, 0, 3}};
}

} // namespace

CompanyInfoDialog::CompanyInfoDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFm_CompanyInfo"));
    setWindowTitle(QStringLiteral("公司信息"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->setColumnMinimumWidth(1, 180);
    grid->setColumnMinimumWidth(3, 180);
    m_edits = addRecordForm(grid, QStringLiteral("CompanyInfo"), formFields(), CompanyInfo(ctx.database(), ctx.session).load());
    layout->addLayout(grid);
    connect(addOkCancelButtons(this, layout), &QPushButton::clicked, this, &CompanyInfoDialog::accept);
    // The key must match formFields: QHash::value returns a null pointer for an unknown key, so
    // renaming ShortName there alone would crash here.
    m_edits.value(QStringLiteral("ShortName"))->setFocus();
}

void CompanyInfoDialog::accept()
{
    CompanyRecord record;
    // formFields() is built again here; it has to give the same keys the constructor used, because
    // m_edits is looked up by them.
    readRecordForm(m_edits, formFields(), record);
    if (runFormSave(this, m_prompter, [&] { CompanyInfo(m_ctx.database(), m_ctx.session).save(record); }, CompanyInfo::kBlankShortName,
                    m_edits.value(QStringLiteral("ShortName"))))
        QDialog::accept();
}
