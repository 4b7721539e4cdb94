/*
 * Gathers five search texts for one partner kind: the kind's name caption, then contact person,
 * contact phone, mobile phone and fax. The dialog runs no search itself. conditions copies the
 * edits' text as typed, without trimming, into a PartnerSearch for the caller to use.
 */
#include "PartnerSearchDialog.h"
#include "ReferenceForm.h"
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PartnerSearchDialog::PartnerSearchDialog(PartnerKind kind, QWidget *parent) : QDialog(parent)
{
    const PartnerKindTexts &texts = partnerKindTexts(kind);
    setObjectName(QStringLiteral("TFm_Customersearch"));
    setWindowTitle(texts.searchCaption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->setColumnMinimumWidth(1, 240);
    // The name edit takes the kind's caption, so the same dialog serves suppliers, customers and
    // related companies.
    m_name = addFormEdit(grid, 0, 0, texts.nameCaption, QStringLiteral("Edt_CustomerName"), 120);
    m_contactMan = addFormEdit(grid, 1, 0, QStringLiteral("联系人"), QStringLiteral("Edt_ContactMan"), 50);
    m_contactPhone = addFormEdit(grid, 2, 0, QStringLiteral("联系电话"), QStringLiteral("Edt_ContactPhone"), 50);
    m_mobilePhone = addFormEdit(grid, 3, 0, QStringLiteral("移动电话"), QStringLiteral("Edt_MobilePhone"), 50);
    m_faxNum = addFormEdit(grid, 4, 0, QStringLiteral("传真号码"), QStringLiteral("Edt_FaxNum"), 50);
    layout->addLayout(grid);
    connect(addOkCancelButtons(this, layout), &QPushButton::clicked, this, &QDialog::accept);
    m_name->setFocus();
}

PartnerSearch PartnerSearchDialog::conditions() const
{
    // Brace initialisation fills PartnerSearch in member order, so the order of these texts must
    // match that struct's declaration.
    return {m_name->text(), m_contactMan->text(), m_contactPhone->text(), m_mobilePhone->text(), m_faxNum->text()};
}
