/*
 * Shows modal progress for long work. The bar always runs from 0 to 1000 steps, or is a busy bar,
 * and setValue scales the real count into those steps. callback adapts this to services that
 * report (done, total) and stop when they get false. EventPump lets events run at most every 50 ms
 * while the window is visible, so a click on 取消 is seen: cancel sets m_cancelled, and from then on
 * callback returns false.
 */
#include "ProgressDialog.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kBarSteps = 1000;    // the bar counts in steps, so any amount of work fits an int
constexpr qint64 kPumpMs = 50;

} // namespace

void EventPump::pump(bool force)
{
    // force runs events at once, ignoring the 50 ms spacing.
    if (force || m_timer.elapsed() >= kPumpMs) {
        QCoreApplication::processEvents();
        m_timer.restart();
    }
}

ProgressDialog::ProgressDialog(QWidget *parent, const QString &title, const QString &tip, qint64 maximum, bool cancellable)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ProgressDialog"));
    setWindowTitle(title);
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_tip = new QLabel(tip, this);
    m_tip->setObjectName(QStringLiteral("TipLabel"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    m_bar->setMinimumWidth(320);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tip);
    layout->addWidget(m_bar);
    if (cancellable) {
        m_cancel = new QPushButton(QStringLiteral("取消"), this);
        m_cancel->setObjectName(QStringLiteral("Btn_Cancel"));
        connect(m_cancel, &QPushButton::clicked, this, &ProgressDialog::cancel);
        layout->addWidget(m_cancel, 0, Qt::AlignRight);
    }
    setMaximum(maximum);
}

void ProgressDialog::setMaximum(qint64 maximum)
{
    m_maximum = maximum;
    // A range of 0 to 0 makes QProgressBar show a busy bar.
    if (maximum < 0)
        m_bar->setRange(0, 0);
    else
        m_bar->setRange(0, kBarSteps);
    // The stored value is scaled again under the new maximum.
    setValue(m_value);
}

void ProgressDialog::setTip(const QString &tip)
{
    m_tip->setText(tip);
}

void ProgressDialog::setValue(qint64 value)
{
    m_value = value;
    if (m_maximum > 0)
        m_bar->setValue(int(std::clamp<qint64>(value * kBarSteps / m_maximum, 0, kBarSteps)));
    else if (m_maximum == 0)
        m_bar->setValue(kBarSteps);
    // Events run only while the window is visible, so a hidden dialog never pumps the event loop.
    if (isVisible())
        m_pump.pump();
}

std::function<bool(qint64, qint64)> ProgressDialog::callback()
{
    return [this](qint64 done, qint64 total) {
        // A negative total leaves the maximum as it is, and an unchanged total skips rescaling.
        if (total >= 0 && total != m_maximum)
            setMaximum(total);
        setValue(done);
        return !m_cancelled;
    };
}

void ProgressDialog::cancel()
{
    // Repeated requests, from the button, the close box or Esc, emit cancelled only once.
    if (m_cancelled)
        return;
    m_cancelled = true;
    if (m_cancel)
        m_cancel->setEnabled(false);
    emit cancelled();
}

void ProgressDialog::closeEvent(QCloseEvent *event)
{
    // Closing the window asks to stop where stopping is allowed; otherwise the work goes on.
    if (m_cancel)
        cancel();
    // The close event is always ignored, so the window cannot be closed while the work goes on.
    event->ignore();
}

void ProgressDialog::keyPressEvent(QKeyEvent *event)
{
    // Esc is not passed on to QDialog, which would otherwise reject and hide the window.
    if (event->key() == Qt::Key_Escape) {
        if (m_cancel)
            cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}
