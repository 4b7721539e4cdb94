#pragma once
#include "Prompter.h"
#include <QString>
#include <exception>
#include <functional>
#include <type_traits>

class QWidget;

// The text shown for an exception: a DbError's own message, else a short internal-error text.
QString ExceptionMessage(const std::exception_ptr &error);

// Shows an exception in the error box of prompter over screen and writes it to the log (an
// exception that is no DbError is a fault of the program). Restores a wait cursor left behind.
void ReportException(QWidget *screen, const Prompter &prompter, const std::exception_ptr &error);

// Runs one action of a screen. An exception it throws is reported (ReportException) and the
// screen stays up: nothing escapes into the event loop. False when the action threw.
bool RunGuarded(QWidget *screen, const Prompter &prompter, const std::function<void()> &action);

// A slot for connect() that runs an action of screen through RunGuarded with the prompter the
// screen has at that moment (screen->prompter()). The action is a member function of the
// screen's class or any callable without arguments.
//     connect(button, &QPushButton::clicked, this, GuardedSlot(this, &StockInBillDialog::save));
template <class Screen, class Action>
auto GuardedSlot(Screen *screen, Action action)
{
    return [screen, action] {
        RunGuarded(screen, screen->prompter(), [&] {
            if constexpr (std::is_invocable_v<Action, Screen *>)
                std::invoke(action, screen);
            else
                action();
        });
    };
}
