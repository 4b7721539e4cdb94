#pragma once
#include "widgets/Prompter.h"
#include <QApplication>

// The desktop program's application object. An exception that no screen caught on its way out of
// an event handler is logged and shown in an error box; the program goes on instead of ending.
// Alt+letter works alike in every window (WindowLetters).
class ProgramApplication : public QApplication
{
    Q_OBJECT
public:
    ProgramApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // How such an error is shown (message boxes by default; tests record it).
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    const Prompter &prompter() const { return m_prompter; }

private:
    Prompter m_prompter = Prompter::messageBoxes();
};
