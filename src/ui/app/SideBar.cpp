/*
 * Builds the side bar from the menu table's groups: one styled box per group, with a caption and
 * one tool button per item, all inside a scroll area. Each button triggers the menu action for its
 * entry, so a click runs the same handler as the menu. m_items maps entry names to buttons for
 * lookup and for showItems. m_groups keeps each box together with its buttons, so a group can hide
 * once all of its items are hidden.
 */
#include "SideBar.h"
#include "GlyphIcon.h"
#include "MainMenuTable.h"
#include <QAction>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

SideBar::SideBar(const std::function<QAction *(const QString &)> &actionFor, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SideBar"));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("SideBarContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(8);
    for (const MainMenuTable::SideGroup &group : MainMenuTable::sideBar()) {
        auto *box = new QWidget(content);
        // The group's objectName is what the style sheet below selects (#GroupDepot, #GroupReport,
        // #GroupBase).
        box->setObjectName(QString::fromLatin1(group.name));
        // A plain QWidget needs this attribute to paint the background that the style sheet gives
        // it.
        box->setAttribute(Qt::WA_StyledBackground);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 4);
        boxLayout->setSpacing(0);
        // The pair is appended before its buttons, so that last() below refers to this group.
        m_groups.append(std::pair<QWidget *, QList<QToolButton *>>(box, {}));
        auto *caption = new QLabel(QString::fromUtf8(group.caption), box);
        caption->setObjectName(QStringLiteral("GroupCaption"));
        boxLayout->addWidget(caption);
        for (const MainMenuTable::SideItem &entry : group.items) {
            const QString name = QString::fromLatin1(entry.entry);
            auto *button = new QToolButton(box);
            button->setObjectName(QStringLiteral("Side_") + name);
            button->setText(QString::fromUtf8(entry.caption));
            // The icon shows the first character of the caption in the highlight blue.
            button->setIcon(GlyphIcon(QString::fromUtf8(entry.caption).left(1), QColor(107, 133, 220)));
            button->setIconSize(QSize(18, 18));
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            button->setAutoRaise(true);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            QAction *action = actionFor(name);
            connect(button, &QToolButton::clicked, action, &QAction::trigger);
            boxLayout->addWidget(button);
            m_items.insert(name, button);
            m_groups.last().second.append(button);
        }
        column->addWidget(box);
    }
    column->addStretch();

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("SideBarScroll"));
    scroll->setWidget(content);
    // The content follows the bar's width, and the horizontal scroll bar is switched off, so the
    // items never scroll sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // The fixed colour scheme: bar background, group bodies, blue group captions.
    setStyleSheet(QStringLiteral(
        "#SideBarContent, #SideBarScroll { background: rgb(182,195,222); }"
        "#GroupDepot, #GroupReport, #GroupBase { background: rgb(227,238,253); border: 1px solid rgb(160,176,210); }"
        "#GroupCaption { color: rgb(61,149,255); font-weight: bold; padding: 4px;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 white, stop:1 rgb(213,222,242)); }"
        "QToolButton { padding: 1px 3px; }"));
}

void SideBar::showItems(const std::function<bool(const QString &entry)> &shown)
{
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        it.value()->setVisible(shown(it.key()));
    // This uses isHidden rather than isVisible. isVisible is false while the dock itself is
    // hidden, which would hide every group; isHidden reflects only each button's own setVisible
    // call from just above.
    for (const auto &[box, buttons] : std::as_const(m_groups))
        box->setVisible(std::any_of(buttons.cbegin(), buttons.cend(), [](QToolButton *b) { return !b->isHidden(); }));
}
