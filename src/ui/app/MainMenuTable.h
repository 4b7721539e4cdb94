#pragma once
#include <QList>
#include <QString>

// The main window's menu, tool bar, side bar and rights gating as data, so the window is built
// from one description and the rules can be read in one place.
namespace MainMenuTable {

enum class Kind { Menu, Submenu, EndSubmenu, Item, Separator };
enum Flag : int { None = 0, Hidden = 1, Checkable = 2, Checked = 4 };

struct Entry
{
    Kind kind;
    const char *name = nullptr;      // objectName of the action (or of the submenu)
    const char *caption = nullptr;
    const char *shortcut = nullptr;
    int flags = None;
};
const QList<Entry> &menu();

struct ToolButton
{
    const char *name;       // objectName (TB_...); nullptr for a separator
    const char *caption;
    const char *hint;
    const char *entry;      // the menu entry whose action the button runs
    const char *glyph;      // the character on the button's icon
    unsigned colour;        // the icon's colour, 0xRRGGBB
};
const QList<ToolButton> &toolBar();

struct SideItem
{
    const char *caption;
    const char *entry;      // the menu entry whose action the item runs
};
struct SideGroup
{
    const char *name;       // objectName (GroupDepot, ...)
    const char *caption;
    QList<SideItem> items;
};
const QList<SideGroup> &sideBar();

// The right that gates a menu entry or a submenu (0 when none gates it).
int rightFor(const QString &entry);
// Every entry or submenu the rights table gates.
QStringList gatedEntries();

}
