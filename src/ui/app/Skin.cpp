/*
 * Switches the whole application between the skinned Fusion look with a blue palette and the
 * platform style it started with. The platform style's name is recorded on the first apply, and
 * the current state is kept in s_on.
 */
#include "Skin.h"
#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace {
bool s_on = false;

// The platform's style before the skin replaced it, remembered once.
const QString &platformStyleName()
{
    // A function-local static, set on the first call only; later calls return that same name even
    // after the style has changed.
    static const QString name = QApplication::style() ? QApplication::style()->name() : QString();
    return name;
}

QPalette skinPalette()
{
    QPalette p;
    const QColor body(227, 238, 253);
    const QColor button(213, 222, 242);
    const QColor highlight(107, 133, 220);
    p.setColor(QPalette::Window, body);
    p.setColor(QPalette::WindowText, QColor(20, 30, 60));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(240, 245, 253));
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, QColor(20, 30, 60));
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    p.setColor(QPalette::ToolTipText, Qt::black);
    p.setColor(QPalette::Link, QColor(61, 149, 255));
    p.setColor(QPalette::Mid, QColor(182, 195, 222));
    p.setColor(QPalette::Dark, QColor(140, 155, 190));
    // Greyed-out entries and controls must look disabled.
    const QColor disabledText(150, 158, 175);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Light, body);
    return p;
}
}

void Skin::apply(bool on)
{
    // Called before any setStyle, so the name recorded is the platform's style and not Fusion.
    platformStyleName();
    if (on) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(skinPalette());
    } else {
        QStyle *style = QStyleFactory::create(platformStyleName());
        // If the remembered name yields no style, Fusion is used instead, so setStyle and
        // standardPalette always get an object.
        if (!style)
            style = QStyleFactory::create(QStringLiteral("Fusion"));
        QApplication::setStyle(style);
        // The style's own palette replaces the skin colours that the on branch set.
        QApplication::setPalette(style->standardPalette());
    }
    s_on = on;
}

bool Skin::isOn()
{
    return s_on;
}
