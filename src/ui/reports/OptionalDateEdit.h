#pragma once
#include "reports/ReportDefinition.h"
#include <QDateEdit>

// A date edit with an empty state: its lowest date shows "-  -" and reads as an invalid QDate;
// Delete or Backspace on the whole text empties it.
class OptionalDateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit OptionalDateEdit(DateDefault value = DateDefault::Empty, QWidget *parent = nullptr);
    QDate value() const;                 // invalid when empty
    void setValue(const QDate &date);    // invalid empties it
protected:
    void keyPressEvent(QKeyEvent *event) override;
};
