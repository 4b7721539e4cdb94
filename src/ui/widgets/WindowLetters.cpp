/*
 * Gives a window's Alt+letter buttons priority, acting as an event filter. On ShortcutOverride it
 * claims a key that a button in the watched widget's window owns, so the menu bar does not take
 * it; the KeyPress that follows clicks that button. A key's owner is found by walking up to the
 * MDI sub-window or top-level window and collecting visible buttons whose caption has a mnemonic,
 * plus tool-bar buttons hidden in the overflow. Tool-bar action events copy the '&' caption onto
 * the button's icon text, and an action property records the value set here.
 */
#include "WindowLetters.h"
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QActionEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <optional>

namespace {
// Property on an action that holds the icon text set here, so it can be told apart from one the
// screen set itself.
const char *const kOwnIconText = "windowLettersIconText";

// Alt+letter or Alt+digit, nothing else held; empty for any other key.
QKeySequence altLetter(const QKeyEvent *event)
{
    // The keypad flag is masked out, so Alt with a keypad digit still counts; Shift or Ctrl
    // together with Alt does not.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return {};
    const int key = event->key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key)));
    return {};
}

// The command that owns key in target's window; an enabled one before a disabled one.
std::optional<WindowLetters::Command> owner(QObject *target, const QKeySequence &key)
{
    auto *widget = qobject_cast<QWidget *>(target);
    if (!widget)
        return std::nullopt;
    std::optional<WindowLetters::Command> found;
    // The first enabled match is returned at once; a disabled match is returned only when no
    // enabled one exists, so a greyed button still takes its key.
    for (const WindowLetters::Command &c : WindowLetters::commands(WindowLetters::scopeOf(widget))) {
        if (c.key != key)
            continue;
        if (c.button->isEnabled())
            return c;
        if (!found)
            found = c;
    }
    return found;
}

bool isTextInput(QObject *object)
{
    // Widgets where an Alt+letter that no command takes would otherwise be typed as text.
    if (qobject_cast<QLineEdit *>(object) || qobject_cast<QAbstractSpinBox *>(object)
        || qobject_cast<QTextEdit *>(object) || qobject_cast<QPlainTextEdit *>(object))
        return true;
    if (auto *combo = qobject_cast<QComboBox *>(object))
        return combo->isEditable();
    return false;
}

// What Qt shows on a tool button when the action's icon text was never set.
QString strippedText(QString text)
{
    text.remove(QStringLiteral("..."));
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}
}

WindowLetters::WindowLetters(QObject *parent) : QObject(parent) {}

QWidget *WindowLetters::scopeOf(QWidget *widget)
{
    QWidget *w = widget;
    // Stops at the first sub-window or window; a widget without a parent is a window, so the
    // result is null only when widget is null.
    while (w && w->windowType() != Qt::SubWindow && !w->isWindow())
        w = w->parentWidget();
    return w;
}

QList<WindowLetters::Command> WindowLetters::commands(QWidget *scope)
{
    QList<Command> found;
    // A window that contains an MDI area yields no commands, so the main menu bar keeps its
    // letters there.
    if (!scope || scope->findChild<QMdiArea *>())
        return found;
    const auto add = [&](QAbstractButton *button) {
        // mnemonic gives Alt+X for a caption with "&X" and an empty sequence for a caption without
        // one.
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        if (!key.isEmpty())
            found.append({key, button});
    };
    for (QAbstractButton *button : scope->findChildren<QAbstractButton *>()) {
        // The scopeOf check keeps the buttons of a nested sub-window or dialog out of the outer
        // window's list.
        if (button->isVisible() && scopeOf(button) == scope)
            add(button);
    }
    // A bar too narrow for its buttons hides the last ones behind its extension arrow.
    for (QToolBar *bar : scope->findChildren<QToolBar *>()) {
        if (!bar->isVisible() || scopeOf(bar) != scope)
            continue;
        for (QAction *action : bar->actions()) {
            auto *button = qobject_cast<QAbstractButton *>(bar->widgetForAction(action));
            // A button the bar has pushed into its overflow still exists but is invisible; visible
            // buttons were already added above, so only the hidden ones of visible actions are
            // added here.
            if (button && action->isVisible() && !button->isVisible())
                add(button);
        }
    }
    return found;
}

void WindowLetters::keepLetterOnButton(QAction *action)
{
    const QString text = action->text();
    // An icon text of the screen's own stays; the one given here follows later caption changes.
    const QVariant given = action->property(kOwnIconText);
    // ours means the icon text is still the one set here. Otherwise the function goes on only when
    // the icon text equals Qt's default derived from the text, so an icon text the screen set is
    // left alone.
    const bool ours = given.isValid() && given.toString() == action->iconText();
    if (!ours && action->iconText() != strippedText(text))
        return;
    // Only a caption with a mnemonic is copied; for example, "保存(&S)" becomes the icon text as it
    // is. A caption without one yields an empty icon text, so Qt derives it again.
    const QString wanted = QKeySequence::mnemonic(text).isEmpty() ? QString() : text;
    // Returns when the stored value already matches, or when nothing was set here and nothing is
    // wanted. This also ends the extra ActionChanged that setIconText triggers.
    if (ours ? given.toString() == wanted : wanted.isEmpty())
        return;
    action->setProperty(kOwnIconText, wanted.isEmpty() ? QVariant() : QVariant(wanted));
    action->setIconText(wanted);
}

bool WindowLetters::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
        // Only actions added to or changed on a tool bar are handled.
        if (qobject_cast<QToolBar *>(watched))
            keepLetterOnButton(static_cast<QActionEvent *>(event)->action());
        break;
    case QEvent::ShortcutOverride: {
        auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence letter = altLetter(key);
        // Taking the override keeps the menu bar's letter out; the key press then comes here.
        if (!letter.isEmpty() && owner(watched, letter)) {
            key->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence letter = altLetter(key);
        if (letter.isEmpty())
            break;
        if (const std::optional<Command> command = owner(watched, letter)) {
            key->accept();
            // A disabled owner still takes the key, so nothing else reacts to it.
            if (command->button->isEnabled())
                command->button->click();
            return true;
        }
        // When no command owns the key, a text input swallows it so the letter is not typed; other
        // widgets pass it on to normal handling.
        if (isTextInput(watched)) {
            key->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
