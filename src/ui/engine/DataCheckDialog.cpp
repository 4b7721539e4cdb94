/*
 * A dialog that runs the data check and then the balance comparison, writes their findings into a
 * read-only memo, and enables 重算库存 only while differences remain. startCheck does both steps under
 * a busy cursor. repairBalances recomputes the balances and lists what it repaired and what still
 * differs. A database error in either step shows a warning and appends nothing to the memo.
 */
#include "DataCheckDialog.h"
#include "BusyCursor.h"
#include "app/AppContext.h"
#include "engine/BalanceCheck.h"
#include "engine/StockRebuild.h"
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

DataCheckDialog::DataCheckDialog(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_memo(new QPlainTextEdit(this)), m_start(new QPushButton(QStringLiteral("开始检查"), this))
{
    setObjectName(QStringLiteral("TFm_DataCheck"));
    setWindowTitle(QStringLiteral("数据检查"));
    m_memo->setObjectName(QStringLiteral("M1"));
    m_memo->setReadOnly(true);
    m_start->setObjectName(QStringLiteral("Btn_Start"));
    m_repair = new QPushButton(QStringLiteral("重算库存"), this);
    m_repair->setObjectName(QStringLiteral("Btn_Repair"));
    // Stays disabled until a check has found at least one balance difference.
    m_repair->setEnabled(false);
    auto *exit = new QPushButton(QStringLiteral("退出检查"), this);
    exit->setObjectName(QStringLiteral("Btn_Exit"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(m_repair);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_memo);
    layout->addLayout(buttons);
    resize(420, 320);

    connect(m_start, &QPushButton::clicked, this, &DataCheckDialog::startCheck);
    connect(m_repair, &QPushButton::clicked, this, &DataCheckDialog::repairBalances);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void DataCheckDialog::startCheck()
{
    DataCheckReport report;
    QList<BalanceDifference> differences;
    try {
        BusyCursor busy;
        // Disabled during the work so the check cannot start twice; it is enabled again on both
        // the error path and the success path.
        m_start->setEnabled(false);
        // The data check runs first, so the balance comparison sees the ledger as the check left
        // it.
        report = StockRebuild(m_ctx.database(), m_ctx.session, &m_ctx.notifier).RunDataCheck();
        differences = BalanceCheck(m_ctx.database()).differences();
    } catch (const DbError &e) {
        m_start->setEnabled(true);
        QMessageBox::warning(this, windowTitle(), e.message());
        return;
    }
    m_start->setEnabled(true);
    for (const QString &line : report.lines)
        m_memo->appendPlainText(line);
    for (const BalanceDifference &d : differences)
        m_memo->appendPlainText(QStringLiteral("库存与流水不符: ") + d.text());
    m_repair->setEnabled(!differences.isEmpty());
    // The all-clear box appears only when this run found nothing and the memo is still empty.
    // Because the memo is never cleared, output from an earlier run suppresses it.
    if (report.clean() && differences.isEmpty() && m_memo->toPlainText().isEmpty())
        QMessageBox::information(this, windowTitle(), DataCheckReport::cleanMessage());
}

void DataCheckDialog::repairBalances()
{
    BalanceRepairReport report;
    try {
        BusyCursor busy;
        report = BalanceCheck(m_ctx.database(), &m_ctx.notifier).repair();
    } catch (const DbError &e) {
        QMessageBox::warning(this, windowTitle(), e.message());
        return;
    }
    for (const BalanceDifference &d : report.repaired)
        m_memo->appendPlainText(QStringLiteral("已重算: ") + d.text());
    for (const BalanceDifference &d : report.remaining)
        m_memo->appendPlainText(QStringLiteral("库存与流水不符: ") + d.text());
    // The agreement line is appended only when no difference is left after the repair.
    if (report.remaining.isEmpty())
        m_memo->appendPlainText(BalanceCheck::agreeMessage());
    // Stays enabled while some differences remain unrepaired, so the user can run the repair
    // again.
    m_repair->setEnabled(!report.remaining.isEmpty());
}
