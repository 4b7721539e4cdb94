#pragma once
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

// Plays key presses the way a keyboard does: each goes to the widget with the focus (the open
// pop-up's, else the top modal dialog's, else the root window's), one at a time from the event
// loop, so dialogs opened by a key receive the keys that follow. Counts what it pressed by kind.
class KeyRobot : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Command, Text, Digit, Scan };

    explicit KeyRobot(QWidget *root) : m_root(root) {}

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Kind kind = Kind::Command);
    // Each character one key press (ASCII).
    void type(const QString &text, Kind kind = Kind::Text);
    void digits(const QString &text) { type(text, Kind::Digit); }
    // A bar-code scanner: the code and Enter.
    void scan(const QString &code);
    // Runs check with the focused widget between two key presses (it may fail the test).
    void then(std::function<void(QWidget *focus)> check);

    // Plays every step; false when they did not finish within timeoutMs (open dialogs are then
    // closed so the test can end).
    bool run(int timeoutMs = 60000);
    int count(Kind kind) const { return m_counts[int(kind)]; }
    int total() const { return m_counts[0] + m_counts[1] + m_counts[2] + m_counts[3]; }
    // The widget the next key would go to.
    static QWidget *target(QWidget *root);

private:
    struct Step
    {
        std::function<void()> run;
        Kind kind = Kind::Command;
        bool counted = false;
    };
    void playNext(int settle);
    static bool buttonHeldDown();

    QPointer<QWidget> m_root;
    QList<Step> m_steps;
    int m_next = 0;
    int m_counts[4] = {0, 0, 0, 0};
    bool m_finished = false;
};
