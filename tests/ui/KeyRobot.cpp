#include "KeyRobot.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <cstdio>

QWidget *KeyRobot::target(QWidget *root)
{
    QWidget *window = QApplication::activePopupWidget();
    if (!window)
        window = QApplication::activeModalWidget();
    if (!window)
        window = root;
    if (!window)
        return nullptr;
    QWidget *focus = window->focusWidget();
    return focus ? focus : window;
}

bool KeyRobot::buttonHeldDown()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            if (button->isDown() && button->isVisible())
                return true;
        }
    }
    return false;
}

void KeyRobot::key(int key, Qt::KeyboardModifiers modifiers, Kind kind)
{
    m_steps.append({[this, key, modifiers] {
                        if (QWidget *w = target(m_root))
                            QTest::keyClick(w, Qt::Key(key), modifiers);
                    },
                    kind, true});
}

void KeyRobot::type(const QString &text, Kind kind)
{
    for (const QChar c : text) {
        m_steps.append({[this, c] {
                            if (QWidget *w = target(m_root))
                                QTest::keyClick(w, c.toLatin1());
                        },
                        kind, true});
    }
}

void KeyRobot::scan(const QString &code)
{
    type(code, Kind::Scan);
    key(Qt::Key_Return, Qt::NoModifier, Kind::Scan);
}

void KeyRobot::then(std::function<void(QWidget *focus)> check)
{
    m_steps.append({[this, check] { check(target(m_root)); }, Kind::Command, false});
}

void KeyRobot::playNext(int settle)
{
    if (m_finished)
        return;
    // A few turns of the event loop first: what the last key posted (a pop-up about to open, a
    // focus change after a dialog closed) happens before the next key.
    if (settle > 0) {
        QTimer::singleShot(0, this, [this, settle] { playNext(settle - 1); });
        return;
    }
    // A button pressed by its letter clicks once its press has been shown.
    if (buttonHeldDown()) {
        QTimer::singleShot(20, this, [this] { playNext(1); });
        return;
    }
    if (m_next >= m_steps.size()) {
        m_finished = true;
        return;
    }
    const Step step = m_steps.at(m_next++);
    if (step.counted)
        ++m_counts[int(step.kind)];
    if (qEnvironmentVariableIsSet("TESSARY_KEYROBOT_TRACE")) {
        QWidget *w = target(m_root);
        std::fprintf(stderr, "step %d -> %s (%s in %s)\n", m_next - 1, w ? w->metaObject()->className() : "-",
                     w ? qPrintable(w->objectName()) : "", w && w->window() ? qPrintable(w->window()->objectName()) : "");
    }
    // Scheduled before the step runs: a key that opens a modal dialog returns only when it closes.
    QTimer::singleShot(0, this, [this] { playNext(3); });
    // The window the key goes to is the active one, as on a desktop (the offscreen platform does
    // not always activate a dialog it shows).
    if (!QApplication::activePopupWidget()) {
        QWidget *window = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_root.data();
        if (window && QApplication::activeWindow() != window)
            QApplication::setActiveWindow(window);
    }
    step.run();
}

bool KeyRobot::run(int timeoutMs)
{
    // A key that went astray leaves a dialog waiting: it is closed (without its questions) so the
    // loops unwind and the test reports the failure.
    bool timedOut = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, this, [this, &timedOut] {
        timedOut = true;
        m_finished = true;
        while (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            modal->done(QDialog::Rejected);
    });
    watchdog.start(timeoutMs);
    playNext(0);
    while (!m_finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !timedOut;
}
