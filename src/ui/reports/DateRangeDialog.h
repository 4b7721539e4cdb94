#pragma once
#include "widgets/Prompter.h"
#include <QDate>
#include <QDialog>

class OptionalDateEdit;

// 选择时间: a start and an end date, both required.
class DateRangeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DateRangeDialog(QWidget *parent = nullptr, Prompter prompter = Prompter::messageBoxes());
    QDate startDate() const;
    QDate endDate() const;
    void accept() override;
private:
    Prompter m_prompter;
    OptionalDateEdit *m_start;
    OptionalDateEdit *m_end;
};

// SelectDateRange: true when confirmed, with the two dates filled in.
bool SelectDateRange(QWidget *parent, QDate &start, QDate &end);
