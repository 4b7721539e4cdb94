#include "ChildWindows.h"

void CloseChildWindow(QWidget *screen)
{
    if (!screen)
        return;
    // Inside the main window the MDI frame closes (and frees) the screen with it; closing only
    // the screen would leave an empty frame behind.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(screen->parentWidget()))
        frame->close();
    else
        screen->close();
}
