#pragma once
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

// 报表详细: a stored layout's name, remark and printed rows per page.
class ReportDetailDialog : public QDialog
{
    Q_OBJECT
public:
    ReportDetailDialog(const QString &name, const QString &remark, int printRowCount, QWidget *parent = nullptr);
    QString name() const;
    QString remark() const;
    int printRowCount() const;
    void setValues(const QString &name, const QString &remark, int printRowCount);
private:
    QLineEdit *m_name;
    QPlainTextEdit *m_remark;
    QSpinBox *m_rows;
};
