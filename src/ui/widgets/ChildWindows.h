#pragma once
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>

// Closes a child screen: its MDI frame when it has one (the 退出 of every child screen), else the
// screen itself.
void CloseChildWindow(QWidget *screen);

// Looks through the open child windows from the last to the first for one whose widget is a T
// (or derived from it) and, when caption is not empty, has exactly that caption. When found and
// activate is true, it is shown and brought to the front. Keeps each child window open once.
template <typename T>
bool ShowExistingChild(QMdiArea *area, const QString &caption = {}, bool activate = true)
{
    if (!area)
        return false;
    const QList<QMdiSubWindow *> windows = area->subWindowList(QMdiArea::CreationOrder);
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QMdiSubWindow *sub = *it;
        if (!qobject_cast<T *>(sub->widget()))
            continue;
        if (!caption.isEmpty() && sub->windowTitle() != caption && sub->widget()->windowTitle() != caption)
            continue;
        if (activate) {
            if (sub->isMinimized())
                sub->showNormal();
            sub->show();
            area->setActiveSubWindow(sub);
            sub->raise();
        }
        return true;
    }
    return false;
}
