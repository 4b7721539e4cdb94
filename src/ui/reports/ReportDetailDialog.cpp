/*
 * A form dialog for a stored report's name, remark and print row count. The constructor builds the
 * fields and then fills them through setValues, and the getters read the widgets back. Only the
 * name is trimmed.
 */
#include "ReportDetailDialog.h"
#include "OkCancelButtons.h"
#include "reports/ReportLayoutStore.h"
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

ReportDetailDialog::ReportDetailDialog(const QString &name, const QString &remark, int printRowCount, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFm_ReportDetail"));
    setWindowTitle(QStringLiteral("报表详细"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Edt_ReportName"));
    m_name->setMaxLength(100);
    m_remark = new QPlainTextEdit(this);
    m_remark->setObjectName(QStringLiteral("Mem_Remark"));
    m_rows = new QSpinBox(this);
    m_rows->setObjectName(QStringLiteral("Spn_PrintRowCount"));
    // A count of 0 means no blank rows are added; a spin box clamps any value passed to setValue
    // into this range.
    m_rows->setRange(0, kMaxPrintRowCount);
    // This text replaces the number whenever the box is at its minimum of 0.
    m_rows->setSpecialValueText(QStringLiteral("不补空行"));
    m_rows->setToolTip(QStringLiteral("单据打印时用空行补足到这个行数；0 为不补空行"));
    m_name->setToolTip(QStringLiteral("打印菜单里显示的名称"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("报表名称"), m_name);
    form->addRow(QStringLiteral("报表备注"), m_remark);
    form->addRow(QStringLiteral("打印记录行数"), m_rows);
    LayOutFormDialog(this, form);
    // Called only after all three widgets exist, since setValues writes straight into them.
    setValues(name, remark, printRowCount);
}

void ReportDetailDialog::setValues(const QString &name, const QString &remark, int printRowCount)
{
    m_name->setText(name);
    m_remark->setPlainText(remark);
    m_rows->setValue(printRowCount);
}

// Trimming keeps stray spaces out of the name; the remark is returned exactly as typed.
QString ReportDetailDialog::name() const { return m_name->text().trimmed(); }
QString ReportDetailDialog::remark() const { return m_remark->toPlainText(); }
int ReportDetailDialog::printRowCount() const { return m_rows->value(); }
