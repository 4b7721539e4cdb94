#pragma once
#include <QKeySequence>
#include <QList>
#include <QObject>

class QAbstractButton;
class QAction;
class QWidget;

// The Alt+letter commands of a window: the buttons and tool-bar buttons whose caption carries
// "(&X)". An application-wide filter makes them work the same way on every screen:
// - a tool-bar action keeps its '&' on its button, so the letter is underlined and grabbed;
// - in an MDI child (or a dialog) the window's own letters win over the main menu bar's, which
//   would otherwise make the key ambiguous and do nothing;
// - a tool-bar button pushed into the bar's overflow still answers its letter;
// - an Alt+letter that no command takes never types the letter into a text box.
class WindowLetters : public QObject
{
    Q_OBJECT
public:
    struct Command
    {
        QKeySequence key;                  // Alt+letter
        QAbstractButton *button = nullptr;
    };

    explicit WindowLetters(QObject *parent = nullptr);
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The window a widget's letters belong to: its MDI sub-window, else its top-level window.
    static QWidget *scopeOf(QWidget *widget);
    // The shown commands of that window (a button in a visible tool bar's overflow counts);
    // none for a window that hosts MDI children, whose letters are the menu bar's.
    static QList<Command> commands(QWidget *scope);
    // Gives a tool-bar action's button its caption with the '&' (Qt strips it by default).
    static void keepLetterOnButton(QAction *action);

};
