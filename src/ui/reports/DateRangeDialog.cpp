/*
 * Provides the 选择时间 dialog. It has two OptionalDateEdits laid out by LayOutFormDialog, and its
 * accept override refuses to close while either date is empty. SelectDateRange runs the dialog
 * modally and copies both dates out only when it is accepted.
 */
#include "DateRangeDialog.h"
#include "OkCancelButtons.h"
#include "OptionalDateEdit.h"
#include <QFormLayout>

DateRangeDialog::DateRangeDialog(QWidget *parent, Prompter prompter) : QDialog(parent), m_prompter(std::move(prompter))
{
    setObjectName(QStringLiteral("TFm_SelectDate"));
    setWindowTitle(QStringLiteral("选择时间"));
    // The start date begins empty and the end date begins at today, so at first only the start
    // date needs to be picked.
    m_start = new OptionalDateEdit(DateDefault::Empty, this);
    m_start->setObjectName(QStringLiteral("Edt_StartDate"));
    m_end = new OptionalDateEdit(DateDefault::Today, this);
    m_end->setObjectName(QStringLiteral("Edt_EndDate"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("开始时间"), m_start);
    form->addRow(QStringLiteral("结束时间"), m_end);
    LayOutFormDialog(this, form);
}

QDate DateRangeDialog::startDate() const { return m_start->value(); }
QDate DateRangeDialog::endDate() const { return m_end->value(); }

void DateRangeDialog::accept()
{
    // An empty date reads as an invalid QDate. The message appears and the dialog stays open.
    if (!startDate().isValid()) {
        m_prompter.information(this, QStringLiteral("请选择开始时间！"));
        return;
    }
    if (!endDate().isValid()) {
        m_prompter.information(this, QStringLiteral("请选择结束时间！"));
        return;
    }
    QDialog::accept();
}

bool SelectDateRange(QWidget *parent, QDate &start, QDate &end)
{
    // The dialog uses its default message-box prompter.
    DateRangeDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // If the dialog is cancelled, start and end keep the values the caller passed in.
    start = dialog.startDate();
    end = dialog.endDate();
    return true;
}
