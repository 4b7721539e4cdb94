/*
 * Asks for a date range with two calendar date edits in a form. Moving the start past the end
 * drags the end along, but the end edit can still be set earlier by hand, so range() clamps as
 * well. select() runs the dialog modally and gives the range only on accept.
 */
#include "DateRangeDialog.h"
#include "data/TextHelpers.h"
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

DateRangeDialog::DateRangeDialog(const DateRange &initial, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFm_SelectDateRange"));
    setWindowTitle(QStringLiteral("选择时间段"));
    auto *form = new QFormLayout(this);
    auto makeEdit = [this](const QDate &date, const char *name) {
        // An invalid initial date, on either end, starts the edit at today.
        auto *edit = new QDateEdit(date.isValid() ? date : QDate::currentDate(), this);
        edit->setObjectName(QLatin1String(name));
        edit->setDisplayFormat(kDateFormat);
        edit->setCalendarPopup(true);
        return edit;
    };
    m_start = makeEdit(initial.start, "Date_Start");
    m_end = makeEdit(initial.end, "Date_End");
    form->addRow(QStringLiteral("开始日期"), m_start);
    form->addRow(QStringLiteral("结束日期"), m_end);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Only a change of the start pushes the end forward; lowering the end below the start is left
    // to range().
    connect(m_start, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (m_end->date() < d)
            m_end->setDate(d);
    });
}

DateRange DateRangeDialog::range() const
{
    // The end is never before the start: start 5th and end 3rd give the 5th to the 5th.
    return {m_start->date(), qMax(m_start->date(), m_end->date())};
}

std::optional<DateRange> DateRangeDialog::select(const DateRange &initial, QWidget *parent)
{
    DateRangeDialog dialog(initial, parent);
    // Closing the window counts as cancelling, the same as the cancel button.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.range();
}
