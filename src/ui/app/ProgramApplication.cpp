/*
 * Routes every event through notify, so an exception thrown by any handler is shown with the
 * application's prompter over the active window, and the event counts as not handled.
 */
#include "ProgramApplication.h"
#include "widgets/GuardedSlot.h"
#include "widgets/WindowLetters.h"

ProgramApplication::ProgramApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    installEventFilter(new WindowLetters(this));
}

bool ProgramApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportException(activeWindow(), m_prompter, std::current_exception());
        return false;
    }
}
