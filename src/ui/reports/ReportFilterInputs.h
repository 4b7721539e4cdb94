#pragma once
#include "reports/ReportDefinition.h"
#include "widgets/Prompter.h"
#include <QLineEdit>
#include <QWidget>

class AppContext;
class QComboBox;

// The input of one declared filter kind in the report panel, named by the filter. The prompter
// (the screen's, kept by reference) shows what the partner picker reports.
QWidget *CreateFilterInput(const ReportFilter &filter, AppContext &ctx, const Prompter &prompter, QWidget *parent);
// Its value as ReportFilterValues holds it.
QVariant FilterInputValue(const QWidget *input);
// Shows a value as FilterInputValue gives it back.
void SetFilterInputValue(QWidget *input, const QVariant &value, AppContext &ctx);

// Year (2006 … this year) and month boxes; the value is the chosen month's first day.
class YearMonthInput : public QWidget
{
    Q_OBJECT
public:
    YearMonthInput(const QString &name, QWidget *parent);
    QDate value() const;
    void setValue(const QDate &month);
    QComboBox *yearBox() const { return m_year; }
    QComboBox *monthBox() const { return m_month; }

private:
    QComboBox *m_year, *m_month;
};

// A partner's name with … opening the partner picker (the partner window with its search); the
// clear button forgets the partner. The value is the CustomerID, 0 when none.
class PartnerPickerInput : public QLineEdit
{
    Q_OBJECT
public:
    PartnerPickerInput(AppContext &ctx, PartnerKind kind, const Prompter &prompter, QWidget *parent);
    int partnerId() const { return m_id; }
    void setPartner(int id, const QString &name);
    void pick();
    const Prompter &prompter() const { return m_prompter; }

private:
    AppContext &m_ctx;
    PartnerKind m_kind;
    const Prompter &m_prompter;
    int m_id = 0;
};
