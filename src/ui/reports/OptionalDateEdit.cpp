/*
 * Extends QDateEdit with an empty state. The minimum date acts as a sentinel that shows the
 * special text, value maps it to an invalid QDate, and setValue maps an invalid date back to it.
 */
#include "OptionalDateEdit.h"
#include <QKeyEvent>
#include <QLineEdit>

namespace {
const QDate kEmptyDate(1900, 1, 1);
}

OptionalDateEdit::OptionalDateEdit(DateDefault value, QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    // The special value text shows only at the minimum date, so the sentinel must be that minimum.
    setMinimumDate(kEmptyDate);
    setSpecialValueText(QStringLiteral("-  -"));
    setValue(defaultDate(value, QDate::currentDate()));
}

QDate OptionalDateEdit::value() const
{
    return date() == kEmptyDate ? QDate() : date();
}

void OptionalDateEdit::setValue(const QDate &date)
{
    setDate(date.isValid() ? date : kEmptyDate);
}

void OptionalDateEdit::keyPressEvent(QKeyEvent *event)
{
    // The edit empties only when the whole text is selected. Otherwise Delete and Backspace edit
    // normally.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        (lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text())) {
        setValue(QDate());
        return;
    }
    QDateEdit::keyPressEvent(event);
}
