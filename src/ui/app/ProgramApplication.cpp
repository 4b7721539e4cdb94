#include "ProgramApplication.h"
#include "widgets/GuardedSlot.h"

ProgramApplication::ProgramApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool ProgramApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportException(activeWindow(), m_prompter, std::current_exception());
        return false;
    }
}
