/*
 * Shows the shared progress window as a busy bar, paints it before the work starts, then runs the
 * work with a callback that sets the tip when one is given and pulses the bar.
 */
#include "ProgressRun.h"
#include "widgets/ProgressDialog.h"
#include <QApplication>

void RunWithProgress(QWidget *parent, const QString &title, const std::function<void(const MaintenanceProgress &)> &work)
{
    ProgressDialog progress(parent, title, QStringLiteral("正在处理，请稍候。。。"), -1);
    progress.show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    work([&progress](const QString &tip) {
        if (!tip.isEmpty())
            progress.setTip(tip);
        progress.setValue(0);
    });
}
