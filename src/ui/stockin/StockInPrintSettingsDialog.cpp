#include "StockInPrintSettingsDialog.h"
#include "app/AppContext.h"
#include "reports/BillPrintSettings.h"
#include "reports/OkCancelButtons.h"
#include <QComboBox>
#include <QFormLayout>

StockInPrintSettingsDialog::StockInPrintSettingsDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFm_StockBillSet"));
    setWindowTitle(QStringLiteral("入库单设置"));
    m_sort = new QComboBox(this);
    m_sort->setObjectName(QStringLiteral("Cmb_SortIndex"));
    m_sort->addItems(BillPrintSettings::sortOrderNames());
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("报表打印排序字段"), m_sort);
    LayOutFormDialog(this, form);
    setMinimumWidth(320);
    try {
        m_sort->setCurrentIndex(BillPrintSettings(ctx.database()).stockInSortIndex());
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
    }
}

void StockInPrintSettingsDialog::accept()
{
    try {
        BillPrintSettings(m_ctx.database()).setStockInSortIndex(m_sort->currentIndex());
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return;
    }
    QDialog::accept();
}
