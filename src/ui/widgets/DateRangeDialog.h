#pragma once
#include "documents/RegisterPeriod.h"
#include <QDialog>
#include <optional>

class QDateEdit;

// 显示特定时间段记录: asks for a start and an end date (end not before start).
class DateRangeDialog : public QDialog
{
    Q_OBJECT
public:
    DateRangeDialog(const DateRange &initial, QWidget *parent = nullptr);
    DateRange range() const;
    QDateEdit *startEdit() const { return m_start; }
    QDateEdit *endEdit() const { return m_end; }
    // SelectDateRange: the chosen range, or nullopt when cancelled.
    static std::optional<DateRange> select(const DateRange &initial, QWidget *parent);
private:
    QDateEdit *m_start;
    QDateEdit *m_end;
};
