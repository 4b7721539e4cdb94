#pragma once
#include <QProxyStyle>

// A style that lets Alt pressed and released alone open the menu bar (Fusion does not): the main
// menu stays reachable from the keyboard while a child window's letters take Alt+letter.
class AltKeyStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit AltKeyStyle(QStyle *base) : QProxyStyle(base) {}
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};
