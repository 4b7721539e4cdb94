#pragma once
#include <QHash>
#include <QWidget>
#include <functional>

class QAction;
class QToolButton;

// The side bar (工作栏): three open groups of shortcut items; each item runs its menu entry.
class SideBar : public QWidget
{
    Q_OBJECT
public:
    // actionFor gives the menu entry's action for an entry name.
    SideBar(const std::function<QAction *(const QString &)> &actionFor, QWidget *parent = nullptr);
    // The item that runs the given menu entry (nullptr when the bar has none).
    QToolButton *item(const QString &entry) const { return m_items.value(entry); }
    QStringList entries() const { return m_items.keys(); }
    // Shows the items whose entry passes, and a group only while it shows an item.
    void showItems(const std::function<bool(const QString &entry)> &shown);
private:
    QHash<QString, QToolButton *> m_items;
    QList<std::pair<QWidget *, QList<QToolButton *>>> m_groups;
};
