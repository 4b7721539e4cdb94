/*
 * Turns a plain Enter or Return in the given fields into a Tab key press sent to the same field,
 * with one filter object shared by all of them.
 */
#include "EnterMovesFocus.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

void EnterMovesFocus::install(QObject *owner, const QList<QWidget *> &fields)
{
    auto *filter = new EnterMovesFocus(owner);
    for (QWidget *field : fields)
        field->installEventFilter(filter);
}

bool EnterMovesFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only unmodified Enter is rewritten, so Ctrl+Enter and the like pass through unchanged.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(watched, &tab);
            // Swallowing the original key keeps the dialog's default button from firing.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
